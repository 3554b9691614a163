/*
 * Builds one simulated camera from its description and then decides who may open it. The
 * constructor creates the optional memories and the file store first, then the feature map that
 * reads them, then the registers. acquire() and release() keep one count per access mode under
 * m_mutex, and the single stream is a flag under the same lock. Events of the acquisition come
 * back through raiseRemoteDeviceEvent(), which passes them to the open device handles of this
 * camera.
 */
#include "SimCamera.h"

#include "SimCameraProfile.h"
#include "SimDevice.h"
#include "SimEventHub.h"
#include "SimLibrary.h"
#include "SimLogger.h"
#include "SimText.h"

SimCamera::SimCamera(const Description& description)
    : m_description(description)
    , m_accessStatus(description.accessStatus)
    , m_registers(description.bigEndian)
    , m_acquisition(description.sensorWidth, description.sensorHeight, description.colour)
{
    const SimCameraProfile::Options options = SimCameraProfile::options(*this);
    // The memories and the file store have to exist before buildRemoteValues(), since the profile
    // takes sizes from them and its handlers keep shared pointers to them.
    if (options.defectPixelRevision > 0)
        m_defectPixels = std::make_shared<SimDefectPixelMemory>(*this, options.defectPixelRevision);
    // Revision 4 needs 2 bytes per pixel, so 1280 x 1024 takes 2621440 bytes; other positive
    // revisions use a block map. Negative sensor sizes count as 0 before the cast, which would
    // otherwise turn them into huge unsigned numbers.
    m_shadingRevision = options.shadingRevision;
    // Block shading: a map of 16 x 16 pixel blocks.
    if (m_shadingRevision > 0 && m_shadingRevision != 4)
        m_shading = std::make_shared<SimShadingMemory>(
            SimShadingMemory::blockMapBytes(description.sensorWidth, description.sensorHeight));
    // Non-uniform shading: a 16-bit word per pixel.
    if (m_shadingRevision == 4)
        m_shading = std::make_shared<SimShadingMemory>(
            2 * uint64_t(std::max<int64_t>(description.sensorWidth, 0))
            * uint64_t(std::max<int64_t>(description.sensorHeight, 0)));
    if (m_shading && m_shadingRevision == 5) {
        m_shading->setAlignment(0, uint32_t(descriptionKey("shadingAlignX", 0)));
        m_shading->setAlignment(1, uint32_t(descriptionKey("shadingAlignY", 0)));
    }
    if (options.fileAccess) {
        std::vector<std::string> warnings;
        m_files = std::make_shared<SimFileStore>(SimFileStore::describe(description.keys, &warnings));
        for (const std::string& w : warnings)
            SimLogger::instance().sdk(ZK_LOG_WARNING, "Camera " + description.id + ": " + w);
    }
    buildRemoteValues();
    buildRegisters();
    // The sink keeps a bare this, so the camera must stay at its address while the acquisition can
    // raise events.
    m_acquisition.setEventSink([this](uint16_t eventId, uint64_t blockId, uint64_t timestamp) {
        raiseRemoteDeviceEvent(eventId, blockId, timestamp);
    });
}

void SimCamera::raiseRemoteDeviceEvent(uint16_t eventId, uint64_t blockId, uint64_t timestamp)
{
    const std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return;
    // Several device handles may have this camera open, so the whole registry is searched. The
    // block ID is cut to 16 bits: 65537 arrives as 1.
    for (const auto& object : lib->registry().snapshot()) {
        if (object->kind() != SimKind::Device)
            continue;
        const auto device = std::static_pointer_cast<SimDevice>(object);
        if (device->camera().get() == this && !device->isClosed())
            SimEventHub::instance().raiseRemoteDeviceEvent(device->handle(), eventId, 0,
                                                           static_cast<uint16_t>(blockId), timestamp);
    }
}

bool SimCamera::validAccessMode(int accessMode)
{
    return accessMode == ZK_ACCESS_READONLY || accessMode == ZK_ACCESS_CONTROL || accessMode == ZK_ACCESS_EXCLUSIVE;
}

void SimCamera::buildRemoteValues()
{
    SimCameraProfile::build(*this, m_remote);
}

void SimCamera::buildRegisters()
{
    // Runs after buildRemoteValues(), because install() is given the filled feature map and the
    // alias below asks it for Shading_MapBuffer.
    if (m_defectPixels)
        SimDefectPixelMemory::install(m_defectPixels, m_registers, m_remote);
    if (m_shading)
        SimShadingMemory::install(m_shading, m_registers, m_remote, m_shadingRevision == 5);
    if (m_shading && m_remote.has("Shading_MapBuffer"))
        aliasRegisterFeature("Shading_MapBuffer", SimShadingMemory::kMapData, m_shading->mapBytes());
}

int64_t SimCamera::descriptionKey(const char* name, int64_t fallback) const
{
    // The first matching key decides; if its text is no number, the fallback is returned without
    // looking further.
    for (const auto& kv : m_description.keys) {
        if (SimText::equalsIgnoreCase(kv.first, name))
            return SimText::toInt(kv.second).value_or(fallback);
    }
    return fallback;
}

void SimCamera::aliasRegisterFeature(const std::string& feature, uint64_t address, uint64_t length)
{
    m_registerAliases.push_back({feature, address, length});
}

bool SimCamera::registerFeatureBlock(const std::string& feature, uint64_t* address, uint64_t* length) const
{
    for (const RegisterAlias& alias : m_registerAliases) {
        if (alias.feature == feature) {
            *address = alias.address;
            *length = alias.length;
            return true;
        }
    }
    return false;
}

void SimCamera::fillInfo(ZK_DEVICE_INFO* info) const
{
    const Description& d = m_description;
    SimText::copyField(info->id, sizeof info->id, d.id);
    SimText::copyField(info->vendor, sizeof info->vendor, d.vendor);
    SimText::copyField(info->model, sizeof info->model, d.model);
    SimText::copyField(info->displayName, sizeof info->displayName, d.displayName);
    SimText::copyField(info->tlType, sizeof info->tlType, d.tlType);
    info->accessStatus = accessStatus();
    // Taken from the feature map and not from the description, so a name written at run time shows
    // up here.
    SimText::copyField(info->userName, sizeof info->userName, m_remote.value("DeviceUserID").value_or(""));
    SimText::copyField(info->serial, sizeof info->serial, d.serial);
    SimText::copyField(info->version, sizeof info->version, d.version);
    SimText::copyField(info->ipAddress, sizeof info->ipAddress, d.ipAddress);
    SimText::copyField(info->subnet, sizeof info->subnet, d.subnet);
    SimText::copyField(info->macAddress, sizeof info->macAddress, d.macAddress);
}

// Status 3 (used by another application) admits nobody, status 2 only
// read-only opens; other statuses open like status 1. Exclusive excludes everyone else; control excludes other
// control; read-only coexists with control.
int SimCamera::acquire(int accessMode)
{
    if (!validAccessMode(accessMode))
        return ZK_ERR_INVALID_PARAMETER;
    // The status counts only at the moment of opening: a later setAccessStatus() does not take
    // back an access already granted.
    const int status = accessStatus();
    if (status == ZK_DEVICE_STATUS_NOACCESS)
        return ZK_ERR_ACCESS_DENIED;
    if (status == ZK_DEVICE_STATUS_READONLY && accessMode != ZK_ACCESS_READONLY)
        return ZK_ERR_ACCESS_DENIED;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A refusal leaves the counts alone, so only a call that returned ZK_SUCCESS is paired with
    // release(). With one controller open, read-only succeeds while control and exclusive get
    // ZK_ERR_RESOURCE_IN_USE.
    if (m_exclusive > 0)
        return ZK_ERR_RESOURCE_IN_USE;
    switch (accessMode) {
    case ZK_ACCESS_EXCLUSIVE:
        if (m_readers > 0 || m_controllers > 0)
            return ZK_ERR_RESOURCE_IN_USE;
        ++m_exclusive;
        break;
    case ZK_ACCESS_CONTROL:
        if (m_controllers > 0)
            return ZK_ERR_RESOURCE_IN_USE;
        ++m_controllers;
        break;
    default:
        ++m_readers;
        break;
    }
    return ZK_SUCCESS;
}

void SimCamera::release(int accessMode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The mode must be the one given to acquire(), since it picks the count to lower. A count
    // stops at 0, so a surplus release cannot drive it negative.
    switch (accessMode) {
    case ZK_ACCESS_EXCLUSIVE:
        if (m_exclusive > 0)
            --m_exclusive;
        break;
    case ZK_ACCESS_CONTROL:
        if (m_controllers > 0)
            --m_controllers;
        break;
    default:
        if (m_readers > 0)
            --m_readers;
        break;
    }
}

bool SimCamera::acquireStream()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_streamOpen)
        return false;
    m_streamOpen = true;
    return true;
}

void SimCamera::releaseStream()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streamOpen = false;
}
