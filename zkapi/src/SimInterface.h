#pragma once

#include "SimModule.h"
#include "SimProducer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// An opened interface (interface handle) of a system.
class SimInterface : public SimModule
{
public:
    SimInterface(ZK_HANDLE system, std::shared_ptr<SimProducer> producer,
                 const SimProducer::InterfaceDescription& description);

    const std::shared_ptr<SimProducer>& producer() const { return m_producer; }
    const SimProducer::InterfaceDescription& description() const { return m_description; }
    void fillInfo(ZK_INTERFACE_INFO* info) const;
    static void fillInfo(const SimProducer& producer, const SimProducer::InterfaceDescription& description,
                         ZK_INTERFACE_INFO* info);

    int updateDeviceList(bool* changed, uint32_t timeoutMs);
    uint32_t deviceCount() const;
    bool deviceId(uint32_t index, std::string* id) const;
    std::shared_ptr<SimCamera> findCamera(const std::string& deviceId) const;

private:
    const std::shared_ptr<SimProducer> m_producer;
    const SimProducer::InterfaceDescription m_description;
    mutable std::mutex m_mutex;
    bool m_updated = false;
    std::vector<std::string> m_deviceIds;
};
