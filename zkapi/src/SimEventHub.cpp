#include "SimEventHub.h"

#include <algorithm>

SimEventHub& SimEventHub::instance()
{
    static SimEventHub* hub = new SimEventHub; // never destroyed: waits may outlive exit handlers
    return *hub;
}

void SimEventHub::add(const std::shared_ptr<SimEventChannel>& channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [](const std::weak_ptr<SimEventChannel>& w) { return w.expired(); }),
                     m_channels.end());
    m_channels.push_back(channel);
}

void SimEventHub::remove(const SimEventChannel* channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [channel](const std::weak_ptr<SimEventChannel>& w) {
                                        std::shared_ptr<SimEventChannel> c = w.lock();
                                        return !c || c.get() == channel;
                                    }),
                     m_channels.end());
}

std::vector<std::shared_ptr<SimEventChannel>> SimEventHub::live()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<SimEventChannel>> out;
    for (const auto& w : m_channels)
        if (std::shared_ptr<SimEventChannel> c = w.lock())
            out.push_back(c);
    return out;
}

std::vector<std::shared_ptr<SimEventChannel>> SimEventHub::channels(ZK_HANDLE module, int32_t type)
{
    std::vector<std::shared_ptr<SimEventChannel>> out;
    for (const auto& c : live())
        if (c->module() == module && c->type() == type)
            out.push_back(c);
    return out;
}

int SimEventHub::raise(ZK_HANDLE module, int32_t type, const void* record, size_t size)
{
    int reached = 0;
    for (const auto& c : channels(module, type)) {
        c->push(record, size);
        ++reached;
    }
    return reached;
}

void SimEventHub::wakeAll()
{
    for (const auto& c : live())
        c->wake();
}
