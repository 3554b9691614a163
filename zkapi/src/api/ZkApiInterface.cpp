// Interface functions and opening a device.

#include "SimDevice.h"
#include "SimInterface.h"
#include "SimRemoteDevice.h"
#include "SimSystem.h"
#include "ZkApiCommon.h"

#include <string>

using zkapi::lookup;

extern "C" {

int ZKInterfaceGetInfo(ZK_HANDLE iface, ZK_INTERFACE_INFO* info)
{
    ZKAPI_CALL("ZKInterfaceGetInfo iface=0x%llx", ZKAPI_HANDLE_ARG(iface));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimInterface> i = lookup<SimInterface>(iface, SimKind::Interface, &lib);
    if (!i)
        return ZK_ERR_INVALID_HANDLE;
    if (info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKInterfaceGetInfo", i->description().id, i->producer().get()))
        if (*f != ZK_SUCCESS)
            return *f;
    i->fillInfo(info);
    return ZK_SUCCESS;
}

int ZKInterfaceUpdateDeviceList(ZK_HANDLE iface, bool* changed, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKInterfaceUpdateDeviceList timeout=%u iface=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(iface));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimInterface> i = lookup<SimInterface>(iface, SimKind::Interface, &lib);
    if (!i)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = lib->fault("ZKInterfaceUpdateDeviceList", i->description().id, i->producer().get()))
        return *f;
    return i->updateDeviceList(changed, timeoutMs);
}

int ZKInterfaceGetNumDevices(ZK_HANDLE iface, uint32_t* count)
{
    ZKAPI_CALL("ZKInterfaceGetNumDevices iface=0x%llx", ZKAPI_HANDLE_ARG(iface));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimInterface> i = lookup<SimInterface>(iface, SimKind::Interface, &lib);
    if (!i)
        return ZK_ERR_INVALID_HANDLE;
    if (count == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKInterfaceGetNumDevices", i->description().id, i->producer().get())) {
        if (*f == ZK_SUCCESS)
            *count = 0;
        return *f;
    }
    *count = i->deviceCount();
    return ZK_SUCCESS;
}

int ZKInterfaceGetDeviceId(ZK_HANDLE iface, uint32_t index, char* id, size_t* size)
{
    ZKAPI_CALL("ZKInterfaceGetDeviceId index=%u iface=0x%llx", index, ZKAPI_HANDLE_ARG(iface));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimInterface> i = lookup<SimInterface>(iface, SimKind::Interface, &lib);
    if (!i)
        return ZK_ERR_INVALID_HANDLE;
    if (size == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKInterfaceGetDeviceId", i->description().id, i->producer().get()))
        if (*f != ZK_SUCCESS)
            return *f;
    std::string devId;
    if (!i->deviceId(index, &devId))
        return ZK_ERR_INVALID_INDEX;
    return zkapi::copyId(devId, id, size);
}

int ZKInterfaceDeviceGetInfo(ZK_HANDLE iface, const char* deviceId, ZK_DEVICE_INFO* info)
{
    ZKAPI_CALL("ZKInterfaceDeviceGetInfo id=%s iface=0x%llx", zkapi::text(deviceId), ZKAPI_HANDLE_ARG(iface));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimInterface> i = lookup<SimInterface>(iface, SimKind::Interface, &lib);
    if (!i)
        return ZK_ERR_INVALID_HANDLE;
    if (deviceId == nullptr || info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimCamera> camera = i->findCamera(deviceId);
    if (!camera)
        return ZK_ERR_INVALID_ID;
    if (std::optional<int> f = lib->fault("ZKInterfaceDeviceGetInfo", deviceId, i->producer().get()))
        if (*f != ZK_SUCCESS)
            return *f;
    camera->fillInfo(info);
    return ZK_SUCCESS;
}

int ZKInterfaceDeviceOpen(ZK_HANDLE iface, const char* deviceId, int32_t accessMode, ZK_HANDLE* device,
                          ZK_HANDLE* remoteDevice)
{
    ZKAPI_CALL("ZKInterfaceDeviceOpen id=%s mode=%d iface=0x%llx", zkapi::text(deviceId), accessMode,
               ZKAPI_HANDLE_ARG(iface));
    if (device != nullptr)
        *device = 0;
    if (remoteDevice != nullptr)
        *remoteDevice = 0;
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimInterface> i = lookup<SimInterface>(iface, SimKind::Interface, &lib);
    if (!i)
        return ZK_ERR_INVALID_HANDLE;
    if (deviceId == nullptr || device == nullptr || remoteDevice == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimCamera> camera = i->findCamera(deviceId);
    if (!camera)
        return ZK_ERR_INVALID_ID;
    if (!SimCamera::validAccessMode(accessMode))
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKInterfaceDeviceOpen", deviceId, i->producer().get()))
        return *f;
    int rc = camera->acquire(accessMode);
    if (rc != ZK_SUCCESS)
        return rc;
    auto dev = std::make_shared<SimDevice>(iface, i->producer(), camera, accessMode);
    ZK_HANDLE dh = lib->addModule(dev); // on failure the slot is released by onClose
    if (dh == 0)
        return ZK_ERR_INVALID_HANDLE;
    ZK_HANDLE rh = lib->addModule(std::make_shared<SimRemoteDevice>(dh, camera));
    if (rh == 0) {
        lib->closeModule(dh);
        return ZK_ERR_INVALID_HANDLE;
    }
    dev->setRemoteDevice(rh);
    *device = dh;
    *remoteDevice = rh;
    return ZK_SUCCESS;
}

int ZKInterfaceClose(ZK_HANDLE iface)
{
    ZKAPI_CALL("ZKInterfaceClose iface=0x%llx", ZKAPI_HANDLE_ARG(iface));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimInterface> i = lookup<SimInterface>(iface, SimKind::Interface, &lib);
    if (!i)
        return ZK_ERR_INVALID_HANDLE;
    lib->closeModule(iface);
    if (std::shared_ptr<SimSystem> sys = lib->find<SimSystem>(i->parent(), SimKind::System))
        sys->forgetInterface(iface);
    return ZK_SUCCESS;
}

} // extern "C"
