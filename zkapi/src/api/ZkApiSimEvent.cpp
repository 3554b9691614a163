// Run-time controls of events and connections (zksim.h).

#include "SimConnection.h"
#include "SimDevice.h"
#include "SimEventHub.h"
#include "SimStream.h"
#include "ZkApiCommon.h"
#include "zksim.h"

using zkapi::lookup;

namespace {

void putBigEndian(uint8_t* out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

} // namespace

extern "C" {

int ZKSimRaiseRemoteDeviceEvent(ZK_HANDLE device, uint16_t eventId, uint16_t streamChannel, uint16_t blockId,
                                uint64_t timestamp)
{
    if (!lookup<SimDevice>(device, SimKind::Device, nullptr))
        return ZK_ERR_INVALID_HANDLE;
    ZK_EVENT_REMOTE_DEVICE_DATA record {};
    putBigEndian(record.eventId, eventId, 2);
    putBigEndian(record.streamChannel, streamChannel, 2);
    putBigEndian(record.blockId, blockId, 2);
    putBigEndian(record.timestampHigh, timestamp >> 32, 4);
    putBigEndian(record.timestampLow, timestamp & 0xFFFFFFFFu, 4);
    SimEventHub::instance().raise(device, ZK_EVENT_REMOTE_DEVICE, &record, sizeof record);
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
