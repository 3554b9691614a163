#include "SimInterface.h"

#include "SimHotPlug.h"
#include "SimText.h"

#include <chrono>
#include <thread>

SimInterface::SimInterface(ZK_HANDLE system, std::shared_ptr<SimProducer> producer,
                           const SimProducer::InterfaceDescription& description)
    : SimModule(SimKind::Interface, system)
    , m_producer(std::move(producer))
    , m_description(description)
{
}

void SimInterface::fillInfo(ZK_INTERFACE_INFO* info) const
{
    fillInfo(*m_producer, m_description, info);
}

void SimInterface::fillInfo(const SimProducer& producer, const SimProducer::InterfaceDescription& d,
                            ZK_INTERFACE_INFO* info)
{
    SimText::copyField(info->id, sizeof info->id, d.id);
    SimText::copyField(info->displayName, sizeof info->displayName, d.displayName);
    SimText::copyField(info->tlType, sizeof info->tlType, producer.tlType());
    SimText::copyField(info->ipAddress, sizeof info->ipAddress, d.ipAddress);
    SimText::copyField(info->subnet, sizeof info->subnet, d.subnet);
    SimText::copyField(info->gateway, sizeof info->gateway, d.gateway);
}

int SimInterface::updateDeviceList(bool* changed, uint32_t timeoutMs)
{
    const uint32_t latency = SimHotPlug::updateLatencyMs(m_description.id, m_producer->updateLatencyMs());
    if (latency > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(latency < timeoutMs ? latency : timeoutMs));
        if (latency > timeoutMs)
            return ZK_ERR_TIMEOUT;
    }
    std::vector<std::string> ids;
    for (const auto& c : m_producer->camerasOn(m_description.id))
        ids.push_back(c->id());
    std::lock_guard<std::mutex> lock(m_mutex);
    bool diff = !m_updated || ids != m_deviceIds;
    m_updated = true;
    m_deviceIds = ids;
    if (changed != nullptr)
        *changed = diff;
    return ZK_SUCCESS;
}

uint32_t SimInterface::deviceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<uint32_t>(m_deviceIds.size());
}

bool SimInterface::deviceId(uint32_t index, std::string* id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index >= m_deviceIds.size())
        return false;
    *id = m_deviceIds[index];
    return true;
}

std::shared_ptr<SimCamera> SimInterface::findCamera(const std::string& deviceId) const
{
    return m_producer->findCamera(m_description.id, deviceId);
}
