// Run-time controls for tests (zksim.h).

#include "SimFaultTable.h"
#include "SimRemoteDevice.h"
#include "ZkApiCommon.h"
#include "zksim.h"

#include <string>

using zkapi::lookup;

extern "C" {

int ZKSimReset(void)
{
    SimFaultTable::runtime().clearAll();
    return ZK_SUCCESS;
}

int ZKSimSetFault(const char* function, int code)
{
    return ZKSimSetFaultEx(function, nullptr, code, 0);
}

int ZKSimSetFaultEx(const char* function, const char* key, int code, int count)
{
    if (function == nullptr || *function == '\0')
        return ZK_ERR_INVALID_PARAMETER;
    std::string name = function;
    if (name == "init")
        name = "ZKLibInit";
    SimFaultTable::runtime().set(name, key != nullptr ? key : "", code, count);
    return ZK_SUCCESS;
}

int ZKSimClearFault(const char* function)
{
    if (function == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    SimFaultTable::runtime().clear(function);
    return ZK_SUCCESS;
}

int ZKSimClearFaults(void)
{
    SimFaultTable::runtime().clearAll();
    return ZK_SUCCESS;
}

int ZKSimSetValue(ZK_HANDLE remoteDevice, const char* name, const char* value)
{
    std::shared_ptr<SimRemoteDevice> r = lookup<SimRemoteDevice>(remoteDevice, SimKind::RemoteDevice, nullptr);
    if (!r)
        return ZK_ERR_INVALID_HANDLE;
    if (name == nullptr || value == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return r->nodeMap()->setValue(name, value);
}

int ZKSimGetValue(ZK_HANDLE remoteDevice, const char* name, char* buffer, size_t size)
{
    std::shared_ptr<SimRemoteDevice> r = lookup<SimRemoteDevice>(remoteDevice, SimKind::RemoteDevice, nullptr);
    if (!r)
        return ZK_ERR_INVALID_HANDLE;
    if (name == nullptr || buffer == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::optional<std::string> v = r->nodeMap()->value(name);
    if (!v)
        return ZK_ERR_INVALID_ID;
    return zkapi::copyId(*v, buffer, &size);
}

} // extern "C"
