// Library and system functions.

#include "SimLogger.h"
#include "SimSystem.h"
#include "SimInterface.h"
#include "SimText.h"
#include "ZkApiCommon.h"

#include <string>

using zkapi::lookup;

extern "C" {

int ZKLibInit(const char* genTLPath, const char* genicamRoot, const char* genicamCache, const char* clProtocolDir)
{
    SimCallLog::instance().configureFromEnvironment();
    ZKAPI_CALL("ZKLibInit path=%s root=%s cache=%s clprotocol=%s", zkapi::text(genTLPath),
               zkapi::text(genicamRoot), zkapi::text(genicamCache), zkapi::text(clProtocolDir));
    return SimLibrary::init(genTLPath, genicamRoot, genicamCache, clProtocolDir);
}

int ZKLibClose(void)
{
    ZKAPI_CALL("ZKLibClose");
    return SimLibrary::close();
}

int ZKLibIsVersionCompliant(uint32_t major, uint32_t minor, bool* compliant)
{
    ZKAPI_CALL("ZKLibIsVersionCompliant major=%u minor=%u", major, minor);
    if (compliant == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    *compliant = major == 1 && minor <= 5;
    return ZK_SUCCESS;
}

int ZKLibSystemGetCount(uint32_t* count)
{
    ZKAPI_CALL("ZKLibSystemGetCount");
    if (count == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    if (std::optional<int> f = lib->fault("ZKLibSystemGetCount", "")) {
        if (*f == ZK_SUCCESS)
            *count = 0;
        return *f;
    }
    *count = static_cast<uint32_t>(lib->producers().size());
    return ZK_SUCCESS;
}

int ZKLibSystemGetInfo(uint32_t index, ZK_TL_INFO* info)
{
    ZKAPI_CALL("ZKLibSystemGetInfo index=%u", index);
    if (info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    if (index >= lib->producers().size())
        return ZK_ERR_INVALID_INDEX;
    const std::shared_ptr<SimProducer>& p = lib->producers()[index];
    if (std::optional<int> f = lib->fault("ZKLibSystemGetInfo", std::to_string(index), p.get()))
        if (*f != ZK_SUCCESS)
            return *f;
    p->fillInfo(info);
    return ZK_SUCCESS;
}

int ZKLibSystemOpen(uint32_t index, ZK_HANDLE* system)
{
    ZKAPI_CALL("ZKLibSystemOpen index=%u", index);
    if (system == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    *system = 0;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    if (index >= lib->producers().size())
        return ZK_ERR_INVALID_INDEX;
    const std::shared_ptr<SimProducer>& p = lib->producers()[index];
    if (std::optional<int> f = lib->fault("ZKLibSystemOpen", std::to_string(index), p.get()))
        return *f;
    *system = lib->addModule(std::make_shared<SimSystem>(p, index));
    return *system != 0 ? ZK_SUCCESS : ZK_ERR_ERROR;
}

int ZKSystemGetInfo(ZK_HANDLE system, ZK_TL_INFO* info)
{
    ZKAPI_CALL("ZKSystemGetInfo system=0x%llx", ZKAPI_HANDLE_ARG(system));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimSystem> sys = lookup<SimSystem>(system, SimKind::System, &lib);
    if (!sys)
        return ZK_ERR_INVALID_HANDLE;
    if (info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKSystemGetInfo", std::to_string(sys->index()), sys->producer().get()))
        if (*f != ZK_SUCCESS)
            return *f;
    sys->producer()->fillInfo(info);
    return ZK_SUCCESS;
}

int ZKSystemUpdateInterfaceList(ZK_HANDLE system, bool* changed, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKSystemUpdateInterfaceList timeout=%u system=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(system));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimSystem> sys = lookup<SimSystem>(system, SimKind::System, &lib);
    if (!sys)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = lib->fault("ZKSystemUpdateInterfaceList", "", sys->producer().get()))
        return *f;
    return sys->updateInterfaceList(changed, timeoutMs);
}

int ZKSystemGetNumInterfaces(ZK_HANDLE system, uint32_t* count)
{
    ZKAPI_CALL("ZKSystemGetNumInterfaces system=0x%llx", ZKAPI_HANDLE_ARG(system));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimSystem> sys = lookup<SimSystem>(system, SimKind::System, &lib);
    if (!sys)
        return ZK_ERR_INVALID_HANDLE;
    if (count == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKSystemGetNumInterfaces", "", sys->producer().get())) {
        if (*f == ZK_SUCCESS)
            *count = 0;
        return *f;
    }
    *count = sys->interfaceCount();
    return ZK_SUCCESS;
}

int ZKSystemGetInterfaceId(ZK_HANDLE system, uint32_t index, char* id, size_t* size)
{
    ZKAPI_CALL("ZKSystemGetInterfaceId index=%u system=0x%llx", index, ZKAPI_HANDLE_ARG(system));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimSystem> sys = lookup<SimSystem>(system, SimKind::System, &lib);
    if (!sys)
        return ZK_ERR_INVALID_HANDLE;
    if (size == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKSystemGetInterfaceId", std::to_string(index), sys->producer().get()))
        if (*f != ZK_SUCCESS)
            return *f;
    std::string ifaceId;
    if (!sys->interfaceId(index, &ifaceId))
        return ZK_ERR_INVALID_INDEX;
    return zkapi::copyId(ifaceId, id, size);
}

int ZKSystemInterfaceGetInfo(ZK_HANDLE system, const char* interfaceId, ZK_INTERFACE_INFO* info)
{
    ZKAPI_CALL("ZKSystemInterfaceGetInfo id=%s system=0x%llx", zkapi::text(interfaceId), ZKAPI_HANDLE_ARG(system));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimSystem> sys = lookup<SimSystem>(system, SimKind::System, &lib);
    if (!sys)
        return ZK_ERR_INVALID_HANDLE;
    if (interfaceId == nullptr || info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    const SimProducer::InterfaceDescription* d = sys->producer()->findInterface(interfaceId);
    if (d == nullptr)
        return ZK_ERR_INVALID_ID;
    if (std::optional<int> f = lib->fault("ZKSystemInterfaceGetInfo", interfaceId, sys->producer().get()))
        if (*f != ZK_SUCCESS)
            return *f;
    SimInterface::fillInfo(*sys->producer(), *d, info);
    return ZK_SUCCESS;
}

int ZKSystemInterfaceOpen(ZK_HANDLE system, const char* interfaceId, ZK_HANDLE* iface)
{
    ZKAPI_CALL("ZKSystemInterfaceOpen id=%s system=0x%llx", zkapi::text(interfaceId), ZKAPI_HANDLE_ARG(system));
    if (iface != nullptr)
        *iface = 0;
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimSystem> sys = lookup<SimSystem>(system, SimKind::System, &lib);
    if (!sys)
        return ZK_ERR_INVALID_HANDLE;
    if (interfaceId == nullptr || iface == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    const SimProducer::InterfaceDescription* d = sys->producer()->findInterface(interfaceId);
    if (d == nullptr)
        return ZK_ERR_INVALID_ID;
    if (std::optional<int> f = lib->fault("ZKSystemInterfaceOpen", interfaceId, sys->producer().get()))
        return *f;
    // Opening an interface that is open on this system gives the same handle.
    std::lock_guard<std::mutex> lock(sys->openMutex());
    if (ZK_HANDLE open = sys->openedInterface(interfaceId)) {
        if (lib->find<SimInterface>(open, SimKind::Interface)) {
            *iface = open;
            return ZK_SUCCESS;
        }
    }
    ZK_HANDLE h = lib->addModule(std::make_shared<SimInterface>(system, sys->producer(), *d));
    if (h == 0)
        return ZK_ERR_INVALID_HANDLE;
    sys->setOpenedInterface(interfaceId, h);
    *iface = h;
    return ZK_SUCCESS;
}

int ZKSystemClose(ZK_HANDLE system)
{
    ZKAPI_CALL("ZKSystemClose system=0x%llx", ZKAPI_HANDLE_ARG(system));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimSystem> sys = lookup<SimSystem>(system, SimKind::System, &lib);
    if (!sys)
        return ZK_ERR_INVALID_HANDLE;
    lib->closeModule(system);
    return ZK_SUCCESS;
}

} // extern "C"
