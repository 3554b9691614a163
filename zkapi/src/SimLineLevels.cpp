#include "SimLineLevels.h"

SimLineLevels& SimLineLevels::instance()
{
    static SimLineLevels levels;
    return levels;
}

void SimLineLevels::pin(uint64_t mapSerial, int64_t levels)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (levels < 0)
        m_levels.erase(mapSerial);
    else
        m_levels[mapSerial] = levels;
}

std::optional<int64_t> SimLineLevels::pinned(uint64_t mapSerial) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_levels.find(mapSerial);
    if (it == m_levels.end())
        return std::nullopt;
    return it->second;
}

void SimLineLevels::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_levels.clear();
}
