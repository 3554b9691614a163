#pragma once

#include "zkapi.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// The SDK log: a level mask, an optional file, optional mirroring to stderr
// and an optional callback. Process-wide, safe from any thread.
class SimLogger
{
public:
    static SimLogger& instance();

    void setMask(uint32_t mask);
    uint32_t mask() const;
    int enableFile(bool enable, const char* path);
    void enableStderr(bool enable);
    void setCallback(void* context, ZK_LOG_CB callback);

    // Writes one line when (level & mask) != 0.
    void write(const char* module, uint32_t level, const std::string& text);
    // The SDK's own lines, module "Zkapi".
    void sdk(uint32_t level, const std::string& text);

private:
    SimLogger() = default;

    mutable std::mutex m_mutex;
    uint32_t m_mask = ZK_LOG_ERROR | ZK_LOG_WARNING;
    FILE* m_file = nullptr;
    bool m_stderr = false;
    void* m_cbContext = nullptr;
    ZK_LOG_CB m_callback = nullptr;
};
