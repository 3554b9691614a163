/*
 * Holds the frame faults in one list, at most one entry per key and kind, guarded by a mutex.
 * takeFrame uses up counted entries, while valueOf just looks. m_any repeats whether the list has
 * entries, so a frame without faults costs an atomic read and no lock; each change of the list
 * must update it.
 */
#include "SimFrameFaults.h"

#include "zkapi.h"

#include <algorithm>

SimFrameFaults& SimFrameFaults::instance()
{
    static SimFrameFaults* faults = new SimFrameFaults; // never destroyed: generator threads may outlive exit
    return *faults;
}

int SimFrameFaults::set(const std::string& key, int kind, int64_t value, int count)
{
    if (kind < IdGap || kind >= Count_ || count < 0)
        return ZK_ERR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.key == key && e.kind == kind; }),
                    m_entries.end());
    // The old entry is gone by now, so a negative value ends as a plain removal. A count of 0 is
    // stored as -1, which takeFrame never counts down.
    if (value >= 0)
        m_entries.push_back(Entry {key, kind, value, count > 0 ? count : -1});
    m_any = !m_entries.empty();
    return ZK_SUCCESS;
}

void SimFrameFaults::clearAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_any = false;
}

SimFrameFaults::Frame SimFrameFaults::takeFrame(const std::string& deviceId)
{
    Frame f;
    if (!m_any)
        return f;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Per kind, an entry naming the camera wins over a keyless one.
    for (int kind : {int(IdGap), int(Incomplete), int(PixelType), int(Empty), int(SetId)}) {
        // The entry that loses keeps its count: a camera with its own IdGap does not use up the
        // keyless one.
        auto best = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->kind == kind && (it->key.empty() || it->key == deviceId)
                && (best == m_entries.end() || (best->key.empty() && !it->key.empty())))
                best = it;
        if (best == m_entries.end())
            continue;
        switch (kind) {
        case IdGap: f.idGap = static_cast<uint64_t>(best->value); break;
        case Incomplete: f.incomplete = best->value != 0; break;
        case PixelType: f.pixelType = static_cast<uint64_t>(best->value); break;
        case Empty: f.empty = best->value != 0; break;
        case SetId: f.setId = static_cast<uint64_t>(best->value); break;
        default: break;
        }
        // A count of 2 goes to 1, then to 0 and the entry disappears. Erasing invalidates best,
        // but the next kind searches afresh.
        if (best->remaining > 0 && --best->remaining == 0)
            m_entries.erase(best);
    }
    m_any = !m_entries.empty();
    return f;
}

int64_t SimFrameFaults::valueOf(const std::string& deviceId, int kind) const
{
    if (!m_any)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t v = 0;
    bool named = false;
    // A named entry wins in either order, even with value 0, which exempts one camera from a
    // keyless 1.
    for (const Entry& e : m_entries)
        if (e.kind == kind && (e.key == deviceId || (e.key.empty() && !named))) {
            v = e.value;
            named = named || !e.key.empty();
        }
    return v;
}

bool SimFrameFaults::flatOut(const std::string& deviceId) const
{
    return valueOf(deviceId, FlatOut) != 0;
}

bool SimFrameFaults::pfncCodes(const std::string& deviceId) const
{
    return valueOf(deviceId, PfncCodes) != 0;
}
