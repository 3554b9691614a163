/*
 * Keeps a snapshot of the producer's interface IDs and a map from ID to opened interface handle,
 * both under m_mutex. Count and index look-ups see the snapshot of the last successful
 * updateInterfaceList, not the producer's present state.
 */
#include "SimSystem.h"

#include "SimHotPlug.h"

#include <chrono>
#include <thread>

SimSystem::SimSystem(std::shared_ptr<SimProducer> producer, uint32_t index)
    : SimModule(SimKind::System, 0)
    , m_producer(std::move(producer))
    , m_index(index)
{
}

int SimSystem::updateInterfaceList(bool* changed, uint32_t timeoutMs)
{
    const uint32_t latency = SimHotPlug::updateLatencyMs(std::string(), m_producer->updateLatencyMs());
    if (latency > 0) {
        // Sleeps before locking, so other calls go on meanwhile. Latency 300 with time-out 100
        // sleeps 100 ms and fails, leaving snapshot and changed alone; 100 with 100 succeeds.
        std::this_thread::sleep_for(std::chrono::milliseconds(latency < timeoutMs ? latency : timeoutMs));
        if (latency > timeoutMs)
            return ZK_ERR_TIMEOUT;
    }
    std::vector<std::string> ids;
    for (const auto& i : m_producer->interfaces())
        ids.push_back(i.id);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first update reports a change even for an empty list; later, a different order of the
    // same IDs counts too.
    bool diff = !m_updated || ids != m_interfaceIds;
    m_updated = true;
    m_interfaceIds = ids;
    if (changed != nullptr)
        *changed = diff;
    return ZK_SUCCESS;
}

uint32_t SimSystem::interfaceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<uint32_t>(m_interfaceIds.size());
}

bool SimSystem::interfaceId(uint32_t index, std::string* id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index >= m_interfaceIds.size())
        return false;
    *id = m_interfaceIds[index];
    return true;
}

ZK_HANDLE SimSystem::openedInterface(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_opened.find(id);
    return it != m_opened.end() ? it->second : 0;
}

void SimSystem::setOpenedInterface(const std::string& id, ZK_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opened[id] = handle;
}

void SimSystem::forgetInterface(ZK_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The map is keyed by ID, so finding a handle takes a full pass.
    for (auto it = m_opened.begin(); it != m_opened.end();) {
        if (it->second == handle)
            it = m_opened.erase(it);
        else
            ++it;
    }
}
