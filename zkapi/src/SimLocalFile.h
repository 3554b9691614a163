#pragma once

#include <cstddef>
#include <string>

// A local file written under a temporary name beside its target and renamed
// over the target only when complete: a failed or abandoned write leaves
// the target as it was and no temporary behind.
class SimLocalFile
{
public:
    explicit SimLocalFile(std::string target);
    ~SimLocalFile(); // discards what was not committed
    SimLocalFile(const SimLocalFile&) = delete;
    SimLocalFile& operator=(const SimLocalFile&) = delete;

    bool open();
    bool write(const void* data, size_t size);
    // Flushes, closes and renames; false (and nothing left behind) on any failure.
    bool commit();
    void discard();

private:
    const std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_ok = true;
};
