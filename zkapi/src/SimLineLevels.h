#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

// Line levels pinned by tests (ZKSimSetLineLevels), per remote-device node
// map: bit i is what line i reads. Process-wide; cleared by ZKSimReset.
class SimLineLevels
{
public:
    static SimLineLevels& instance();

    // levels < 0 returns the map to its simulated levels.
    void pin(uint64_t mapSerial, int64_t levels);
    std::optional<int64_t> pinned(uint64_t mapSerial) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::unordered_map<uint64_t, int64_t> m_levels;
};
