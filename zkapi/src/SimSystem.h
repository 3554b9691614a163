#pragma once

#include "SimModule.h"
#include "SimProducer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// An opened transport layer (system handle).
class SimSystem : public SimModule
{
public:
    SimSystem(std::shared_ptr<SimProducer> producer, uint32_t index);

    const std::shared_ptr<SimProducer>& producer() const { return m_producer; }
    uint32_t index() const { return m_index; }

    int updateInterfaceList(bool* changed, uint32_t timeoutMs);
    uint32_t interfaceCount() const;
    bool interfaceId(uint32_t index, std::string* id) const;

    // The interface handle opened on this system for an ID, or 0.
    ZK_HANDLE openedInterface(const std::string& id) const;
    void setOpenedInterface(const std::string& id, ZK_HANDLE handle);
    void forgetInterface(ZK_HANDLE handle);
    // Held around look-up and creation of an interface handle.
    std::mutex& openMutex() { return m_openMutex; }

private:
    const std::shared_ptr<SimProducer> m_producer;
    const uint32_t m_index;
    mutable std::mutex m_mutex;
    std::mutex m_openMutex;
    bool m_updated = false;
    std::vector<std::string> m_interfaceIds;
    std::map<std::string, ZK_HANDLE> m_opened;
};
