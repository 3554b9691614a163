// Device functions: information, stream IDs and opening, settings, close.

#include "SimDevice.h"
#include "SimSettingsFile.h"
#include "SimStream.h"
#include "ZkApiCommon.h"

#include <cstring>
#include <string>

using zkapi::lookup;

extern "C" {

int ZKDeviceGetInfo(ZK_HANDLE device, ZK_DEVICE_INFO* info)
{
    ZKAPI_CALL("ZKDeviceGetInfo device=0x%llx", ZKAPI_HANDLE_ARG(device));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    if (info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKDeviceGetInfo", dev->camera()->id(), dev->producer().get()))
        if (*f != ZK_SUCCESS)
            return *f;
    dev->camera()->fillInfo(info);
    return ZK_SUCCESS;
}

int ZKDeviceGetNumStreams(ZK_HANDLE device, uint32_t* count)
{
    ZKAPI_CALL("ZKDeviceGetNumStreams device=0x%llx", ZKAPI_HANDLE_ARG(device));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    if (count == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKDeviceGetNumStreams", dev->camera()->id(), dev->producer().get())) {
        if (*f == ZK_SUCCESS)
            *count = 0;
        return *f;
    }
    *count = 1;
    return ZK_SUCCESS;
}

int ZKDeviceGetStreamId(ZK_HANDLE device, uint32_t index, char* id, size_t* size)
{
    ZKAPI_CALL("ZKDeviceGetStreamId index=%u device=0x%llx", index, ZKAPI_HANDLE_ARG(device));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    if (size == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKDeviceGetStreamId", dev->camera()->id(), dev->producer().get()))
        if (*f != ZK_SUCCESS)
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
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    if (streamId == nullptr || stream == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::strcmp(streamId, SimDevice::streamId()) != 0)
        return ZK_ERR_INVALID_ID;
    if (std::optional<int> f = lib->fault("ZKDeviceStreamOpen", dev->camera()->id(), dev->producer().get()))
        return *f;
    // A read-only open has no stream channel.
    if (!dev->canWrite())
        return ZK_ERR_ACCESS_DENIED;
    if (!dev->camera()->acquireStream())
        return ZK_ERR_RESOURCE_IN_USE;
    ZK_HANDLE h = lib->addModule(std::make_shared<SimStream>(device, dev->camera(), streamId));
    if (h == 0)
        return ZK_ERR_INVALID_HANDLE;
    *stream = h;
    return ZK_SUCCESS;
}

int ZKDeviceClose(ZK_HANDLE device)
{
    ZKAPI_CALL("ZKDeviceClose device=0x%llx", ZKAPI_HANDLE_ARG(device));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    lib->closeModule(device);
    return ZK_SUCCESS;
}

int ZKDeviceSaveSettings(ZK_HANDLE device, const char* path)
{
    ZKAPI_CALL("ZKDeviceSaveSettings path=%s device=0x%llx", zkapi::text(path), ZKAPI_HANDLE_ARG(device));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = lib->fault("ZKDeviceSaveSettings", dev->camera()->id(), dev->producer().get()))
        return *f;
    return SimSettingsFile::save(*dev->camera(), path);
}

int ZKDeviceLoadSettings(ZK_HANDLE device, const char* path)
{
    ZKAPI_CALL("ZKDeviceLoadSettings path=%s device=0x%llx", zkapi::text(path), ZKAPI_HANDLE_ARG(device));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = lib->fault("ZKDeviceLoadSettings", dev->camera()->id(), dev->producer().get()))
        return *f;
    if (!dev->canWrite())
        return ZK_ERR_ACCESS_DENIED;
    return SimSettingsFile::load(*dev->camera(), path);
}

int ZKDeviceSaveSettingsToString(ZK_HANDLE device, char* buffer, uint64_t* size)
{
    ZKAPI_CALL("ZKDeviceSaveSettingsToString device=0x%llx", ZKAPI_HANDLE_ARG(device));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    if (size == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    const std::string text = SimSettingsFile::compose(*dev->camera());
    const uint64_t needed = text.size() + 1;
    if (buffer == nullptr) {
        *size = needed;
        return ZK_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ZK_ERR_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, text.c_str(), needed);
    *size = needed;
    return ZK_SUCCESS;
}

int ZKDeviceLoadSettingsFromString(ZK_HANDLE device, const char* text)
{
    ZKAPI_CALL("ZKDeviceLoadSettingsFromString device=0x%llx", ZKAPI_HANDLE_ARG(device));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimDevice> dev = lookup<SimDevice>(device, SimKind::Device, &lib);
    if (!dev)
        return ZK_ERR_INVALID_HANDLE;
    if (text == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (!dev->canWrite())
        return ZK_ERR_ACCESS_DENIED;
    return SimSettingsFile::apply(*dev->camera(), text);
}

} // extern "C"
