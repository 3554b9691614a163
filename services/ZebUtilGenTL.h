#pragma once

#include "zkapi.h"

#include <QList>

// Discovery list builders over the SDK's interface and device lists.
class ZebUtilGenTL
{
public:
    // Updates the system's interface list and appends the record of every
    // interface whose ID and record could be read. An update or count
    // failure ends with what is in the list.
    static void DiscoverInterfaces(ZK_HANDLE systemHandle, QList<ZK_INTERFACE_INFO>& interfaces,
                                   uint32_t timeoutMs);
    // The same for the devices of one interface.
    static void DiscoverDevices(ZK_HANDLE interfaceHandle, QList<ZK_DEVICE_INFO>& devices,
                                uint32_t timeoutMs);
};
