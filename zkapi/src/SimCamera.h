#pragma once

#include "SimAcquisition.h"
#include "SimDefectPixelMemory.h"
#include "SimFileStore.h"
#include "SimNodeMap.h"
#include "SimRegisterMap.h"
#include "SimShadingMemory.h"
#include "zkapi.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One simulated camera of a producer: what the description says about it,
// who holds it open, the values of its remote-device module and the
// register space of its device module.
class SimCamera
{
public:
    struct Description {
        std::string interfaceId;
        std::string id;
        std::string vendor = "Korvane";
        std::string model = "ZK-Sim";
        std::string serial;
        std::string version = "1.2.0";
        std::string displayName;
        std::string userName;
        std::string tlType;
        int accessStatus = ZK_DEVICE_STATUS_READY;
        bool bigEndian = true;
        bool colour = false;
        int64_t sensorWidth = 1280;
        int64_t sensorHeight = 1024;
        std::vector<std::string> pixelFormats;
        std::string ipAddress;
        std::string subnet;
        std::string macAddress;
        // Every key of the description's device section (feature profile keys).
        std::vector<std::pair<std::string, std::string>> keys;
    };

    explicit SimCamera(const Description& description);

    const Description& description() const { return m_description; }
    const std::string& id() const { return m_description.id; }
    const std::string& interfaceId() const { return m_description.interfaceId; }

    void fillInfo(ZK_DEVICE_INFO* info) const;

    // Starts as described; hot-plug may change it at run time.
    int accessStatus() const { return m_accessStatus.load(); }
    void setAccessStatus(int status) { m_accessStatus.store(status); }

    // Opening in an access mode: 0 or the refusal code.
    int acquire(int accessMode);
    void release(int accessMode);
    bool acquireStream();
    void releaseStream();

    SimNodeMap& remoteValues() { return m_remote; }
    const SimRegisterMap& registers() const { return m_registers; }
    // Null when the camera has no defect-pixel correction.
    const std::shared_ptr<SimDefectPixelMemory>& defectPixels() const { return m_defectPixels; }
    // Null when the camera has no shading map memory.
    const std::shared_ptr<SimShadingMemory>& shading() const { return m_shading; }
    // Null when the camera has no file access.
    const std::shared_ptr<SimFileStore>& files() const { return m_files; }
    SimAcquisition& acquisition() { return m_acquisition; }
    // A register feature of the remote device that shows a register block:
    // ZKRegisterDeviceWrite on it lands in the block (building only).
    void aliasRegisterFeature(const std::string& feature, uint64_t address, uint64_t length);
    // The block a register feature shows; false when it has none.
    bool registerFeatureBlock(const std::string& feature, uint64_t* address, uint64_t* length) const;
    // Queues a remote-device event on every open device handle of this camera.
    void raiseRemoteDeviceEvent(uint16_t eventId, uint64_t blockId, uint64_t timestamp);

    static bool validAccessMode(int accessMode);

private:
    void buildRemoteValues();
    void buildRegisters();
    // A number of the description's device section.
    int64_t descriptionKey(const char* name, int64_t fallback) const;

    const Description m_description;
    std::atomic<int> m_accessStatus;
    mutable std::mutex m_mutex;
    int m_readers = 0;
    int m_controllers = 0;
    int m_exclusive = 0;
    bool m_streamOpen = false;
    std::shared_ptr<SimDefectPixelMemory> m_defectPixels;
    std::shared_ptr<SimShadingMemory> m_shading;
    int64_t m_shadingRevision = 0;
    std::shared_ptr<SimFileStore> m_files;
    SimNodeMap m_remote;
    SimRegisterMap m_registers;
    struct RegisterAlias {
        std::string feature;
        uint64_t address = 0;
        uint64_t length = 0;
    };
    std::vector<RegisterAlias> m_registerAliases; // fixed once built
    SimAcquisition m_acquisition;
};
