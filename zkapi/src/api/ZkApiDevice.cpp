// Device functions: information, stream IDs and opening, settings, close.

#include "HandleCall.h"
#include "SimSettingsFile.h"

#include <cstring>
#include <string>

using zkapi::DeviceCall;

extern "C" {

int ZKDeviceGetInfo(ZK_HANDLE device, ZK_DEVICE_INFO* info)
{
    ZKAPI_CALL("ZKDeviceGetInfo device=0x%llx", ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(info != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKDeviceGetInfo"))
        return *f;
    c->camera()->fillInfo(info);
    return ZK_SUCCESS;
}

int ZKDeviceGetNumStreams(ZK_HANDLE device, uint32_t* count)
{
    ZKAPI_CALL("ZKDeviceGetNumStreams device=0x%llx", ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(count != nullptr))
        return rc;
    if (std::optional<int> f = c.fault("ZKDeviceGetNumStreams"))
        return zkapi::countOnFault(*f, count);
    *count = 1;
    return ZK_SUCCESS;
}

int ZKDeviceGetStreamId(ZK_HANDLE device, uint32_t index, char* id, size_t* size)
{
    ZKAPI_CALL("ZKDeviceGetStreamId index=%u device=0x%llx", index, ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(size != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKDeviceGetStreamId"))
        return *f;
    if (index != 0)
        return ZK_ERR_INVALID_INDEX;
    return zkapi::copyId(SimDevice::streamId(), id, size);
}

int ZKDeviceStreamOpen(ZK_HANDLE device, const char* streamId, ZK_HANDLE* stream)
{
    ZKAPI_CALL("ZKDeviceStreamOpen id=%s device=0x%llx", zkapi::text(streamId), ZKAPI_HANDLE_ARG(device));
    if (stream != nullptr)
        *stream = 0;
    DeviceCall c(device);
    if (int rc = c.check(streamId != nullptr && stream != nullptr))
        return rc;
    if (std::strcmp(streamId, SimDevice::streamId()) != 0)
        return ZK_ERR_INVALID_ID;
    if (std::optional<int> f = c.fault("ZKDeviceStreamOpen"))
        return *f;
    // A read-only open has no stream channel.
    if (!c->canWrite())
        return ZK_ERR_ACCESS_DENIED;
    if (!c->camera()->acquireStream())
        return ZK_ERR_RESOURCE_IN_USE;
    ZK_HANDLE h = c.library().addModule(std::make_shared<SimStream>(device, c->camera(), streamId));
    if (h == 0)
        return ZK_ERR_INVALID_HANDLE;
    *stream = h;
    return ZK_SUCCESS;
}

int ZKDeviceClose(ZK_HANDLE device)
{
    ZKAPI_CALL("ZKDeviceClose device=0x%llx", ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check())
        return rc;
    c.library().closeModule(device);
    return ZK_SUCCESS;
}

int ZKDeviceSaveSettings(ZK_HANDLE device, const char* path)
{
    ZKAPI_CALL("ZKDeviceSaveSettings path=%s device=0x%llx", zkapi::text(path), ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKDeviceSaveSettings"))
        return *f;
    return SimSettingsFile::save(*c->camera(), path);
}

int ZKDeviceLoadSettings(ZK_HANDLE device, const char* path)
{
    ZKAPI_CALL("ZKDeviceLoadSettings path=%s device=0x%llx", zkapi::text(path), ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKDeviceLoadSettings"))
        return *f;
    if (!c->canWrite())
        return ZK_ERR_ACCESS_DENIED;
    return SimSettingsFile::load(*c->camera(), path);
}

int ZKDeviceSaveSettingsToString(ZK_HANDLE device, char* buffer, uint64_t* size)
{
    ZKAPI_CALL("ZKDeviceSaveSettingsToString device=0x%llx", ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(size != nullptr))
        return rc;
    const std::string text = SimSettingsFile::compose(*c->camera());
    return zkapi::copyOut(text.c_str(), uint64_t(text.size() + 1), buffer, size);
}

int ZKDeviceLoadSettingsFromString(ZK_HANDLE device, const char* text)
{
    ZKAPI_CALL("ZKDeviceLoadSettingsFromString device=0x%llx", ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(text != nullptr))
        return rc;
    if (!c->canWrite())
        return ZK_ERR_ACCESS_DENIED;
    return SimSettingsFile::apply(*c->camera(), text);
}

} // extern "C"
