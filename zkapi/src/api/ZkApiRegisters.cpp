// Register access of the device module, and its test plants (zksim.h).

#include "HandleCall.h"
#include "SimText.h"
#include "zksim.h"

using zkapi::DeviceCall;

namespace {

// Fault key of a register call: its start address, "0x" + 8 hex digits.
std::string addressKey(uint64_t address)
{
    return SimText::format("0x%08llx", static_cast<unsigned long long>(address));
}


// The shared start of ZKDeviceRead and ZKDeviceWrite: handle, length,
// fault switch, nothing to move, buffer; then the access itself.
template <class Access>
int registerCall(const char* function, ZK_HANDLE device, uint64_t address, const void* buffer,
                 const uint64_t* length, Access access)
{
    DeviceCall c(device);
    if (int rc = c.check(length != nullptr))
        return rc;
    if (std::optional<int> f = c.failure(function, addressKey(address)))
        return *f;
    if (*length == 0)
        return ZK_SUCCESS;
    if (buffer == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return access(*c->camera(), c->canWrite());
}

// The shared start of the raw test access by device ID.
template <class Access>
int rawCall(const char* deviceId, const void* buffer, uint64_t length, Access access)
{
    if (buffer == nullptr && length > 0)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimCamera> camera;
    if (int rc = zkapi::cameraById(deviceId, &camera))
        return rc;
    access(camera->registers());
    return ZK_SUCCESS;
}

} // namespace

extern "C" {

int ZKDeviceRead(ZK_HANDLE device, uint64_t address, void* buffer, uint64_t* length)
{
    ZKAPI_CALL("ZKDeviceRead address=0x%08llx length=%llu device=0x%llx", static_cast<unsigned long long>(address),
               static_cast<unsigned long long>(length ? *length : 0), ZKAPI_HANDLE_ARG(device));
    return registerCall("ZKDeviceRead", device, address, buffer, length, [&](const SimCamera& camera, bool) {
        return camera.registers().read(address, static_cast<uint8_t*>(buffer), *length);
    });
}

int ZKDeviceWrite(ZK_HANDLE device, uint64_t address, const void* buffer, uint64_t* length)
{
    ZKAPI_CALL("ZKDeviceWrite address=0x%08llx length=%llu device=0x%llx", static_cast<unsigned long long>(address),
               static_cast<unsigned long long>(length ? *length : 0), ZKAPI_HANDLE_ARG(device));
    return registerCall("ZKDeviceWrite", device, address, buffer, length, [&](const SimCamera& camera, bool writable) {
        return camera.registers().write(address, static_cast<const uint8_t*>(buffer), *length, writable);
    });
}

int ZKSimReadRegisters(const char* deviceId, uint64_t address, void* buffer, uint64_t length)
{
    return rawCall(deviceId, buffer, length, [&](const SimRegisterMap& registers) {
        registers.rawRead(address, static_cast<uint8_t*>(buffer), length);
    });
}

int ZKSimWriteRegisters(const char* deviceId, uint64_t address, const void* buffer, uint64_t length)
{
    return rawCall(deviceId, buffer, length, [&](const SimRegisterMap& registers) {
        registers.rawWrite(address, static_cast<const uint8_t*>(buffer), length);
    });
}

} // extern "C"
