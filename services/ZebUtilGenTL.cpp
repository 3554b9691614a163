#include "ZebUtilGenTL.h"

#include "ZebLogTrace.h"
#include "ZebSdk.h"

#include <cstring>

namespace {

constexpr size_t kIdSize = 512;

} // namespace

void ZebUtilGenTL::DiscoverInterfaces(ZK_HANDLE systemHandle, QList<ZK_INTERFACE_INFO>& interfaces,
                                      uint32_t timeoutMs)
{
    static const char* const kMethod = "ZebUtilGenTL::DiscoverInterfaces";
    int result = ZKSystemUpdateInterfaceList(systemHandle, nullptr, timeoutMs);
    if (result != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKSystemUpdateInterfaceList:%d", kMethod, result);
        return;
    }
    uint32_t count = 0;
    result = ZKSystemGetNumInterfaces(systemHandle, &count);
    if (result != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKSystemGetNumInterfaces:%d", kMethod, result);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char id[kIdSize];
        std::memset(id, 0, sizeof id);
        size_t size = sizeof id;
        result = ZKSystemGetInterfaceId(systemHandle, i, id, &size);
        if (result != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKSystemGetInterfaceId[%d]:%d", kMethod,
                        static_cast<int>(i), result);
            continue;
        }
        id[sizeof id - 1] = '\0';
        ZK_INTERFACE_INFO info;
        std::memset(&info, 0, sizeof info);
        result = ZKSystemInterfaceGetInfo(systemHandle, id, &info);
        if (result != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKSystemInterfaceGetInfo[%s]:%d", kMethod, id,
                        result);
            continue;
        }
        interfaces.append(info);
    }
}

void ZebUtilGenTL::DiscoverDevices(ZK_HANDLE interfaceHandle, QList<ZK_DEVICE_INFO>& devices,
                                   uint32_t timeoutMs)
{
    static const char* const kMethod = "ZebUtilGenTL::DiscoverDevices";
    int result = ZKInterfaceUpdateDeviceList(interfaceHandle, nullptr, timeoutMs);
    if (result != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKInterfaceUpdateDeviceList:%d", kMethod, result);
        return;
    }
    uint32_t count = 0;
    result = ZKInterfaceGetNumDevices(interfaceHandle, &count);
    if (result != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKInterfaceGetNumDevices:%d", kMethod, result);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char id[kIdSize];
        std::memset(id, 0, sizeof id);
        size_t size = sizeof id;
        result = ZKInterfaceGetDeviceId(interfaceHandle, i, id, &size);
        if (result != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKInterfaceGetDeviceId[%d]:%d", kMethod,
                        static_cast<int>(i), result);
            continue;
        }
        id[sizeof id - 1] = '\0';
        ZK_DEVICE_INFO info;
        std::memset(&info, 0, sizeof info);
        result = ZKInterfaceDeviceGetInfo(interfaceHandle, id, &info);
        if (result != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKInterfaceDeviceGetInfo[%s]:%d", kMethod, id,
                        result);
            continue;
        }
        devices.append(info);
    }
}
