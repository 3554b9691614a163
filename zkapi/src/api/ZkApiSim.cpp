// Run-time controls for tests (zksim.h).

#include "SimCallDelay.h"
#include "SimConnection.h"
#include "SimNotifier.h"
#include "SimFaultTable.h"
#include "SimFrameFaults.h"
#include "SimHotPlug.h"
#include "SimLineLevels.h"
#include "SimRemoteDevice.h"
#include "ZkApiCommon.h"
#include "zksim.h"

#include <string>

using zkapi::lookup;

extern "C" {

int ZKSimReset(void)
{
    SimFaultTable::runtime().clearAll();
    SimNotifier::instance().setRuntimeMode(-1);
    SimConnection::reset();
    SimHotPlug::reset();
    SimFrameFaults::instance().clearAll();
    SimCallDelay::instance().clearAll();
    SimLineLevels::instance().clear();
    zkapi::restoreCameraFiles();
    return ZK_SUCCESS;
}

int ZKSimSetCallDelay(const char* function, uint32_t milliseconds)
{
    if (function == nullptr || *function == '\0')
        return ZK_ERR_INVALID_PARAMETER;
    SimCallDelay::instance().set(function, milliseconds);
    return ZK_SUCCESS;
}

int ZKSimGetDelayedCalls(const char* function, uint32_t* count)
{
    if (function == nullptr || count == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    *count = SimCallDelay::instance().inFlight(function);
    return ZK_SUCCESS;
}

int ZKSimSetFault(const char* function, int code)
{
    return ZKSimSetFaultEx(function, nullptr, code, 0);
}

int ZKSimSetFaultEx(const char* function, const char* key, int code, int count)
{
    return ZKSimSetFaultAfter(function, key, code, 0, count);
}

int ZKSimSetFaultAfter(const char* function, const char* key, int code, int skip, int count)
{
    if (function == nullptr || *function == '\0' || skip < 0 || count < 0)
        return ZK_ERR_INVALID_PARAMETER;
    std::string name = function;
    if (name == "init")
        name = "ZKLibInit";
    SimFaultTable::runtime().set(name, key != nullptr ? key : "", code, count, skip);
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

int ZKSimSetLineLevels(ZK_HANDLE remoteDevice, int64_t levels)
{
    std::shared_ptr<SimRemoteDevice> r = lookup<SimRemoteDevice>(remoteDevice, SimKind::RemoteDevice, nullptr);
    if (!r)
        return ZK_ERR_INVALID_HANDLE;
    SimLineLevels::instance().pin(r->nodeMap()->serial(), levels);
    // Readers of the line status see the new levels at once.
    r->nodeMap()->invalidate("LineStatusAll");
    r->nodeMap()->invalidate("LineStatus");
    return ZK_SUCCESS;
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

int ZKSimAddCamera(const char* interfaceId, const char* description)
{
    return SimHotPlug::addCamera(interfaceId, description);
}

int ZKSimRemoveCamera(const char* interfaceId, const char* deviceId)
{
    return SimHotPlug::removeCamera(interfaceId, deviceId);
}

int ZKSimSetAccessStatus(const char* interfaceId, const char* deviceId, int status)
{
    return SimHotPlug::setAccessStatus(interfaceId, deviceId, status);
}

int ZKSimSetUpdateLatency(const char* key, int latencyMs)
{
    SimHotPlug::setUpdateLatency(key != nullptr ? key : "", latencyMs);
    return ZK_SUCCESS;
}

} // extern "C"
