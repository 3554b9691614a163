// Run-time controls of events and connections (zksim.h).

#include "SimConnection.h"
#include "SimDevice.h"
#include "SimEventHub.h"
#include "SimStream.h"
#include "ZkApiCommon.h"
#include "zksim.h"

using zkapi::lookup;

extern "C" {

int ZKSimRaiseRemoteDeviceEvent(ZK_HANDLE device, uint16_t eventId, uint16_t streamChannel, uint16_t blockId,
                                uint64_t timestamp)
{
    if (!lookup<SimDevice>(device, SimKind::Device, nullptr))
        return ZK_ERR_INVALID_HANDLE;
    SimEventHub::instance().raiseRemoteDeviceEvent(device, eventId, streamChannel, blockId, timestamp);
    return ZK_SUCCESS;
}

int ZKSimRaiseStreamEvent(ZK_HANDLE stream, int32_t signalType, uint32_t imageId, uint64_t timestamp)
{
    if (!lookup<SimStream>(stream, SimKind::Stream, nullptr))
        return ZK_ERR_INVALID_HANDLE;
    ZK_EVENT_DS_ACQUISITION_DATA record {};
    record.signalType = signalType;
    record.imageId = imageId;
    record.timestamp = timestamp;
    SimEventHub::instance().raise(stream, ZK_EVENT_DS_ACQUISITION, &record, sizeof record);
    return ZK_SUCCESS;
}

int ZKSimUnplugCamera(const char* deviceId)
{
    return SimConnection::unplug(deviceId);
}

int ZKSimReplugCamera(const char* deviceId)
{
    return SimConnection::replug(deviceId);
}

} // extern "C"
