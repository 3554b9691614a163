#pragma once

#include "SimCamera.h"
#include "SimFaultTable.h"
#include "zkapi.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One simulated transport layer, read from a description file (INI text
// whose first section is [TransportLayer]). See zkapi/README.md.
class SimProducer
{
public:
    struct InterfaceDescription {
        std::string id;
        std::string displayName;
        std::string ipAddress;
        std::string subnet;
        std::string gateway;
    };

    // Whether a text is a description at all (first section [TransportLayer]).
    static bool looksLikeDescription(const std::string& text);
    // Null with a message when the text is not a usable description.
    static std::shared_ptr<SimProducer> parse(const std::string& text, const std::string& folder,
                                              const std::string& fileName, std::string* error);
    static std::string canonicalType(const std::string& type);

    const std::string& fullPath() const { return m_fullPath; }
    const std::string& fileName() const { return m_fileName; }
    const std::string& tlType() const { return m_type; }
    void fillInfo(ZK_TL_INFO* info) const;

    const std::vector<InterfaceDescription>& interfaces() const { return m_interfaces; }
    const InterfaceDescription* findInterface(const std::string& id) const;
    std::vector<std::shared_ptr<SimCamera>> camerasOn(const std::string& interfaceId) const;
    std::shared_ptr<SimCamera> findCamera(const std::string& interfaceId, const std::string& deviceId) const;
    // Hot-plug: false when the interface is unknown or the camera is already there.
    bool addCamera(const std::shared_ptr<SimCamera>& camera);
    bool removeCamera(const std::string& interfaceId, const std::string& deviceId);
    // Back to the described cameras with their described access status.
    void restoreDescribedCameras();

    SimFaultTable& faults() { return m_faults; }
    uint32_t updateLatencyMs() const { return m_updateLatencyMs; }

    // Non-fatal remarks collected while parsing (skipped devices, bad switches).
    const std::vector<std::string>& warnings() const { return m_warnings; }

private:
    bool parseFaults(const std::vector<std::pair<std::string, std::string>>& entries);

    std::string m_folder;
    std::string m_fileName;
    std::string m_fullPath;
    std::string m_id;
    std::string m_vendor;
    std::string m_model;
    std::string m_version;
    std::string m_type;
    std::string m_displayName;
    std::vector<InterfaceDescription> m_interfaces;
    mutable std::mutex m_camerasMutex; // m_cameras changes at run time (hot-plug)
    std::vector<std::shared_ptr<SimCamera>> m_cameras;
    std::vector<std::shared_ptr<SimCamera>> m_describedCameras;
    SimFaultTable m_faults;
    uint32_t m_updateLatencyMs = 0;
    std::vector<std::string> m_warnings;
};
