// Library and system functions.

#include "HandleCall.h"
#include "SimLogger.h"
#include "SimText.h"

#include <string>

using zkapi::SystemCall;

namespace {

// The library and the producer that a system index names:
// ZK_ERR_NOT_INITIALIZED before ZKLibInit, ZK_ERR_INVALID_INDEX past the last.
int producerAt(uint32_t index, std::shared_ptr<SimLibrary>* lib, std::shared_ptr<SimProducer>* producer)
{
    *lib = SimLibrary::current();
    if (!*lib)
        return ZK_ERR_NOT_INITIALIZED;
    if (index >= (*lib)->producers().size())
        return ZK_ERR_INVALID_INDEX;
    *producer = (*lib)->producers()[index];
    return ZK_SUCCESS;
}

} // namespace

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
    if (std::optional<int> f = lib->fault("ZKLibSystemGetCount", ""))
        return zkapi::countOnFault(*f, count);
    *count = static_cast<uint32_t>(lib->producers().size());
    return ZK_SUCCESS;
}

int ZKLibSystemGetInfo(uint32_t index, ZK_TL_INFO* info)
{
    ZKAPI_CALL("ZKLibSystemGetInfo index=%u", index);
    if (info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimProducer> p;
    if (int rc = producerAt(index, &lib, &p))
        return rc;
    if (std::optional<int> f = zkapi::failure(lib->fault("ZKLibSystemGetInfo", std::to_string(index), p.get())))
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
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimProducer> p;
    if (int rc = producerAt(index, &lib, &p))
        return rc;
    if (std::optional<int> f = lib->fault("ZKLibSystemOpen", std::to_string(index), p.get()))
        return *f;
    *system = lib->addModule(std::make_shared<SimSystem>(p, index));
    return *system != 0 ? ZK_SUCCESS : ZK_ERR_ERROR;
}

int ZKSystemGetInfo(ZK_HANDLE system, ZK_TL_INFO* info)
{
    ZKAPI_CALL("ZKSystemGetInfo system=0x%llx", ZKAPI_HANDLE_ARG(system));
    SystemCall c(system);
    if (int rc = c.check(info != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKSystemGetInfo", std::to_string(c->index())))
        return *f;
    c->producer()->fillInfo(info);
    return ZK_SUCCESS;
}

int ZKSystemUpdateInterfaceList(ZK_HANDLE system, bool* changed, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKSystemUpdateInterfaceList timeout=%u system=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(system));
    SystemCall c(system);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKSystemUpdateInterfaceList"))
        return *f;
    return c->updateInterfaceList(changed, timeoutMs);
}

int ZKSystemGetNumInterfaces(ZK_HANDLE system, uint32_t* count)
{
    ZKAPI_CALL("ZKSystemGetNumInterfaces system=0x%llx", ZKAPI_HANDLE_ARG(system));
    SystemCall c(system);
    if (int rc = c.check(count != nullptr))
        return rc;
    if (std::optional<int> f = c.fault("ZKSystemGetNumInterfaces"))
        return zkapi::countOnFault(*f, count);
    *count = c->interfaceCount();
    return ZK_SUCCESS;
}

int ZKSystemGetInterfaceId(ZK_HANDLE system, uint32_t index, char* id, size_t* size)
{
    ZKAPI_CALL("ZKSystemGetInterfaceId index=%u system=0x%llx", index, ZKAPI_HANDLE_ARG(system));
    SystemCall c(system);
    if (int rc = c.check(size != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKSystemGetInterfaceId", std::to_string(index)))
        return *f;
    std::string ifaceId;
    if (!c->interfaceId(index, &ifaceId))
        return ZK_ERR_INVALID_INDEX;
    return zkapi::copyId(ifaceId, id, size);
}

int ZKSystemInterfaceGetInfo(ZK_HANDLE system, const char* interfaceId, ZK_INTERFACE_INFO* info)
{
    ZKAPI_CALL("ZKSystemInterfaceGetInfo id=%s system=0x%llx", zkapi::text(interfaceId), ZKAPI_HANDLE_ARG(system));
    SystemCall c(system);
    if (int rc = c.check(interfaceId != nullptr && info != nullptr))
        return rc;
    const SimProducer::InterfaceDescription* d = c->producer()->findInterface(interfaceId);
    if (d == nullptr)
        return ZK_ERR_INVALID_ID;
    if (std::optional<int> f = c.failure("ZKSystemInterfaceGetInfo", interfaceId))
        return *f;
    SimInterface::fillInfo(*c->producer(), *d, info);
    return ZK_SUCCESS;
}

int ZKSystemInterfaceOpen(ZK_HANDLE system, const char* interfaceId, ZK_HANDLE* iface)
{
    ZKAPI_CALL("ZKSystemInterfaceOpen id=%s system=0x%llx", zkapi::text(interfaceId), ZKAPI_HANDLE_ARG(system));
    if (iface != nullptr)
        *iface = 0;
    SystemCall c(system);
    if (int rc = c.check(interfaceId != nullptr && iface != nullptr))
        return rc;
    const SimProducer::InterfaceDescription* d = c->producer()->findInterface(interfaceId);
    if (d == nullptr)
        return ZK_ERR_INVALID_ID;
    if (std::optional<int> f = c.fault("ZKSystemInterfaceOpen", interfaceId))
        return *f;
    // Opening an interface that is open on this system gives the same handle.
    std::lock_guard<std::mutex> lock(c->openMutex());
    if (ZK_HANDLE open = c->openedInterface(interfaceId)) {
        if (c.library().find<SimInterface>(open, SimKind::Interface)) {
            *iface = open;
            return ZK_SUCCESS;
        }
    }
    ZK_HANDLE h = c.library().addModule(std::make_shared<SimInterface>(system, c->producer(), *d));
    if (h == 0)
        return ZK_ERR_INVALID_HANDLE;
    c->setOpenedInterface(interfaceId, h);
    *iface = h;
    return ZK_SUCCESS;
}

int ZKSystemClose(ZK_HANDLE system)
{
    ZKAPI_CALL("ZKSystemClose system=0x%llx", ZKAPI_HANDLE_ARG(system));
    SystemCall c(system);
    if (int rc = c.check())
        return rc;
    c.library().closeModule(system);
    return ZK_SUCCESS;
}

} // extern "C"
