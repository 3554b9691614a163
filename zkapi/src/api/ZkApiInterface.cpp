// Interface functions and opening a device.

#include "HandleCall.h"
#include "SimRemoteDevice.h"

#include <string>

using zkapi::InterfaceCall;

extern "C" {

int ZKInterfaceGetInfo(ZK_HANDLE iface, ZK_INTERFACE_INFO* info)
{
    ZKAPI_CALL("ZKInterfaceGetInfo iface=0x%llx", ZKAPI_HANDLE_ARG(iface));
    InterfaceCall c(iface);
    if (int rc = c.check(info != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKInterfaceGetInfo"))
        return *f;
    c->fillInfo(info);
    return ZK_SUCCESS;
}

int ZKInterfaceUpdateDeviceList(ZK_HANDLE iface, bool* changed, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKInterfaceUpdateDeviceList timeout=%u iface=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(iface));
    InterfaceCall c(iface);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKInterfaceUpdateDeviceList"))
        return *f;
    return c->updateDeviceList(changed, timeoutMs);
}

int ZKInterfaceGetNumDevices(ZK_HANDLE iface, uint32_t* count)
{
    ZKAPI_CALL("ZKInterfaceGetNumDevices iface=0x%llx", ZKAPI_HANDLE_ARG(iface));
    InterfaceCall c(iface);
    if (int rc = c.check(count != nullptr))
        return rc;
    if (std::optional<int> f = c.fault("ZKInterfaceGetNumDevices"))
        return zkapi::countOnFault(*f, count);
    *count = c->deviceCount();
    return ZK_SUCCESS;
}

int ZKInterfaceGetDeviceId(ZK_HANDLE iface, uint32_t index, char* id, size_t* size)
{
    ZKAPI_CALL("ZKInterfaceGetDeviceId index=%u iface=0x%llx", index, ZKAPI_HANDLE_ARG(iface));
    InterfaceCall c(iface);
    if (int rc = c.check(size != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKInterfaceGetDeviceId"))
        return *f;
    std::string devId;
    if (!c->deviceId(index, &devId))
        return ZK_ERR_INVALID_INDEX;
    return zkapi::copyId(devId, id, size);
}

int ZKInterfaceDeviceGetInfo(ZK_HANDLE iface, const char* deviceId, ZK_DEVICE_INFO* info)
{
    ZKAPI_CALL("ZKInterfaceDeviceGetInfo id=%s iface=0x%llx", zkapi::text(deviceId), ZKAPI_HANDLE_ARG(iface));
    InterfaceCall c(iface);
    if (int rc = c.check(deviceId != nullptr && info != nullptr))
        return rc;
    std::shared_ptr<SimCamera> camera = c->findCamera(deviceId);
    if (!camera)
        return ZK_ERR_INVALID_ID;
    if (std::optional<int> f = c.failure("ZKInterfaceDeviceGetInfo", deviceId))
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
    InterfaceCall c(iface);
    if (int rc = c.check(deviceId != nullptr && device != nullptr && remoteDevice != nullptr))
        return rc;
    std::shared_ptr<SimCamera> camera = c->findCamera(deviceId);
    if (!camera)
        return ZK_ERR_INVALID_ID;
    if (!SimCamera::validAccessMode(accessMode))
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = c.fault("ZKInterfaceDeviceOpen", deviceId))
        return *f;
    int rc = camera->acquire(accessMode);
    if (rc != ZK_SUCCESS)
        return rc;
    SimLibrary& lib = c.library();
    auto dev = std::make_shared<SimDevice>(iface, c->producer(), camera, accessMode);
    ZK_HANDLE dh = lib.addModule(dev); // on failure the slot is released by onClose
    if (dh == 0)
        return ZK_ERR_INVALID_HANDLE;
    ZK_HANDLE rh = lib.addModule(std::make_shared<SimRemoteDevice>(dh, camera));
    if (rh == 0) {
        lib.closeModule(dh);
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
    InterfaceCall c(iface);
    if (int rc = c.check())
        return rc;
    c.library().closeModule(iface);
    if (std::shared_ptr<SimSystem> sys = c.library().find<SimSystem>(c->parent(), SimKind::System))
        sys->forgetInterface(iface);
    return ZK_SUCCESS;
}

} // extern "C"
