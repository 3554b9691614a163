#include "SimFileProgress.h"

#include <algorithm>

SimFileProgress& SimFileProgress::instance()
{
    static SimFileProgress progress;
    return progress;
}

void SimFileProgress::add(ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Registration& r : m_registrations)
        if (r.device == device && r.context == context && r.callback == callback)
            return;
    m_registrations.push_back({device, context, callback, m_nextSerial++});
}

template <class Match>
void SimFileProgress::waitIdle(std::unique_lock<std::mutex>& lock, Match match)
{
    const std::thread::id self = std::this_thread::get_id();
    m_done.wait(lock, [&] {
        return std::none_of(m_inFlight.begin(), m_inFlight.end(),
                            [&](const InFlight& f) { return f.thread != self && match(f); });
    });
}

bool SimFileProgress::remove(ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_registrations.begin(), m_registrations.end(), [&](const Registration& r) {
        return r.device == device && r.context == context && r.callback == callback;
    });
    if (it == m_registrations.end())
        return false;
    const uint64_t serial = it->serial;
    m_registrations.erase(it);
    waitIdle(lock, [serial](const InFlight& f) { return f.serial == serial; });
    return true;
}

void SimFileProgress::removeDevice(ZK_HANDLE device)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [device](const Registration& r) { return r.device == device; }),
                          m_registrations.end());
    waitIdle(lock, [device](const InFlight& f) { return f.device == device; });
}

size_t SimFileProgress::count(ZK_HANDLE device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return size_t(std::count_if(m_registrations.begin(), m_registrations.end(),
                                [device](const Registration& r) { return r.device == device; }));
}

bool SimFileProgress::registered(uint64_t serial) const
{
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [serial](const Registration& r) { return r.serial == serial; });
}

void SimFileProgress::report(ZK_HANDLE device, int64_t remaining, const std::string& fileName, const char* operation)
{
    std::vector<Registration> regs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Registration& r : m_registrations)
            if (r.device == device)
                regs.push_back(r);
    }
    const std::thread::id self = std::this_thread::get_id();
    for (const Registration& r : regs) {
        {
            // Still registered? (a callback before this one may have removed it)
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!registered(r.serial))
                continue;
            m_inFlight.push_back({r.serial, r.device, self});
        }
        int64_t left = remaining;
        r.callback(r.context, &left, fileName.c_str(), operation);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                               [&](const InFlight& f) { return f.serial == r.serial && f.thread == self; });
        if (it != m_inFlight.end())
            m_inFlight.erase(it);
        m_done.notify_all();
    }
}
