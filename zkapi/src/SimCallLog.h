#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

// ZKSIM_CALL_LOG: one line per exported call, appended and flushed at once.
class SimCallLog
{
public:
    static SimCallLog& instance();

    // Re-reads ZKSIM_CALL_LOG (at each ZKLibInit).
    void configureFromEnvironment();
    bool enabled() const { return m_enabled.load(std::memory_order_relaxed); }
    void write(const std::string& line);

private:
    SimCallLog() = default;

    std::mutex m_mutex;
    std::atomic<bool> m_enabled {false};
    FILE* m_file = nullptr;
    std::string m_path;
};
