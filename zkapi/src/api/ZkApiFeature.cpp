// Feature functions: look-up, information, typed access, enumerations,
// commands and invalidation callbacks, on any module handle. Also the
// feature run-time controls of zksim.h.

#include "SimDevice.h"
#include "SimNotifier.h"
#include "SimRemoteDevice.h"
#include "ZkApiCommon.h"
#include "zksim.h"

#include <cstring>
#include <string>

namespace {

// What one feature call works on; keeps the module alive for the call.
struct Target {
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimModule> module;
    SimNodeMap* map = nullptr;
    int node = -1;
    std::string name;
};

bool isModuleKind(SimKind k)
{
    return k == SimKind::System || k == SimKind::Interface || k == SimKind::Device || k == SimKind::RemoteDevice
        || k == SimKind::Stream;
}

int resolveModule(ZK_HANDLE module, Target* t)
{
    if (module == 0 || !isModuleKind(SimObject::kindOf(module)))
        return ZK_ERR_INVALID_HANDLE;
    t->lib = SimLibrary::current();
    if (!t->lib)
        return ZK_ERR_INVALID_HANDLE;
    t->module = t->lib->findModule(module);
    if (!t->module || t->module->isClosed())
        return ZK_ERR_INVALID_HANDLE;
    t->map = t->module->nodeMap();
    return ZK_SUCCESS;
}

int resolve(ZK_HANDLE module, ZK_HANDLE feature, Target* t)
{
    int rc = resolveModule(module, t);
    if (rc != ZK_SUCCESS)
        return rc;
    t->node = t->map->nodeOf(feature);
    if (t->node < 0)
        return ZK_ERR_INVALID_HANDLE;
    t->name = t->map->name(t->node);
    return ZK_SUCCESS;
}

// A remote device or device opened read-only writes nothing.
bool writable(const Target& t)
{
    ZK_HANDLE deviceHandle = 0;
    if (t.module->kind() == SimKind::RemoteDevice)
        deviceHandle = t.module->parent();
    else if (t.module->kind() == SimKind::Device)
        deviceHandle = t.module->handle();
    if (deviceHandle == 0)
        return true;
    std::shared_ptr<SimDevice> dev = t.lib->find<SimDevice>(deviceHandle, SimKind::Device);
    return !dev || dev->canWrite();
}

std::optional<int> fault(const Target& t, const char* function)
{
    return t.lib->fault(function, t.name);
}

int copyText(const std::string& text, char* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return ZK_ERR_INVALID_PARAMETER;
    if (text.size() + 1 > size)
        return ZK_ERR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return ZK_SUCCESS;
}

template <class Fn>
int typedGet(const char* function, ZK_HANDLE module, ZK_HANDLE feature, SimFeature::Type type, bool ignoreCache,
             Fn&& out)
{
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    std::optional<int> f = fault(t, function);
    if (f && *f != ZK_ERR_ACCESS_DENIED)
        return *f;
    SimFeature::Value v;
    rc = t.map->get(t.node, type, &v, ignoreCache);
    if (rc != ZK_SUCCESS)
        return rc;
    rc = out(t, v);
    return f ? *f : rc; // an access-denied fault still delivers the value
}

int typedSet(const char* function, ZK_HANDLE module, ZK_HANDLE feature, SimFeature::Type type,
             const SimFeature::Value& v)
{
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (std::optional<int> f = fault(t, function))
        return *f;
    return t.map->set(t.node, type, v, writable(t));
}

} // namespace

extern "C" {

int ZKFeatureGetByName(ZK_HANDLE module, const char* name, ZK_HANDLE* feature)
{
    ZKAPI_CALL("ZKFeatureGetByName name=%s module=0x%llx", zkapi::text(name), ZKAPI_HANDLE_ARG(module));
    if (feature != nullptr)
        *feature = 0;
    Target t;
    int rc = resolveModule(module, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (name == nullptr || feature == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = t.lib->fault("ZKFeatureGetByName", name))
        return *f;
    const int node = t.map->indexOf(name);
    if (node < 0)
        return ZK_ERR_INVALID_ID;
    *feature = t.map->handleOf(node);
    return ZK_SUCCESS;
}

int ZKFeatureGetByIndex(ZK_HANDLE module, uint32_t index, ZK_HANDLE* feature)
{
    ZKAPI_CALL("ZKFeatureGetByIndex index=%u module=0x%llx", index, ZKAPI_HANDLE_ARG(module));
    if (feature != nullptr)
        *feature = 0;
    Target t;
    int rc = resolveModule(module, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (feature == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = t.lib->fault("ZKFeatureGetByIndex", std::to_string(index)))
        return *f;
    const int node = t.map->byPosition(index);
    if (node < 0)
        return ZK_ERR_NO_DATA;
    *feature = t.map->handleOf(node);
    return ZK_SUCCESS;
}

int ZKFeatureGetInfo(ZK_HANDLE module, ZK_HANDLE feature, ZK_FEATURE_INFO* info)
{
    ZKAPI_CALL("ZKFeatureGetInfo module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = fault(t, "ZKFeatureGetInfo"))
        return *f;
    return t.map->info(t.node, info, writable(t));
}

int ZKFeatureGetDescription(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize)
{
    ZKAPI_CALL("ZKFeatureGetDescription module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (std::optional<int> f = fault(t, "ZKFeatureGetDescription"))
        return *f;
    std::string text;
    rc = t.map->description(t.node, &text);
    if (rc != ZK_SUCCESS)
        return rc;
    if (text.size() >= bufferSize && buffer != nullptr && bufferSize > 0)
        text.resize(bufferSize - 1); // descriptions are cut, not refused
    return copyText(text, buffer, bufferSize);
}

int ZKFeatureGetValueBool(ZK_HANDLE module, ZK_HANDLE feature, bool* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueBool module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (value == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return typedGet("ZKFeatureGetValueBool", module, feature, SimFeature::Boolean, ignoreCache,
                    [value](const Target&, const SimFeature::Value& v) { *value = v.i != 0; return 0; });
}

int ZKFeatureGetValueInt64(ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueInt64 module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (value == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return typedGet("ZKFeatureGetValueInt64", module, feature, SimFeature::Integer, ignoreCache,
                    [value](const Target&, const SimFeature::Value& v) { *value = v.i; return 0; });
}

int ZKFeatureGetValueFloat(ZK_HANDLE module, ZK_HANDLE feature, double* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueFloat module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (value == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return typedGet("ZKFeatureGetValueFloat", module, feature, SimFeature::Float, ignoreCache,
                    [value](const Target&, const SimFeature::Value& v) { *value = v.f; return 0; });
}

int ZKFeatureGetValueString(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize, bool verify,
                            bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueString module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (buffer == nullptr || bufferSize == 0)
        return ZK_ERR_INVALID_PARAMETER;
    return typedGet("ZKFeatureGetValueString", module, feature, SimFeature::String, ignoreCache,
                    [buffer, bufferSize](const Target&, const SimFeature::Value& v) {
                        return copyText(v.s, buffer, bufferSize);
                    });
}

int ZKFeatureGetRegister(ZK_HANDLE module, ZK_HANDLE feature, void* buffer, uint64_t* length, bool verify,
                         bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetRegister module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (length == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return typedGet("ZKFeatureGetRegister", module, feature, SimFeature::Register, ignoreCache,
                    [buffer, length](const Target&, const SimFeature::Value& v) {
                        const uint64_t n = v.s.size();
                        if (buffer == nullptr) {
                            *length = n;
                            return int(ZK_SUCCESS);
                        }
                        if (*length < n) {
                            *length = n;
                            return int(ZK_ERR_BUFFER_TOO_SMALL);
                        }
                        std::memcpy(buffer, v.s.data(), size_t(n));
                        *length = n;
                        return int(ZK_SUCCESS);
                    });
}

int ZKFeatureGetValueInt64Enum(ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueInt64Enum module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (value == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return typedGet("ZKFeatureGetValueInt64Enum", module, feature, SimFeature::Enumeration, ignoreCache,
                    [value](const Target& t, const SimFeature::Value& v) {
                        SimFeature::Entry e;
                        int rc = t.map->entry(t.node, uint32_t(v.i), &e);
                        if (rc == ZK_SUCCESS)
                            *value = e.value;
                        return rc == ZK_SUCCESS ? int(ZK_SUCCESS) : int(ZK_ERR_ERROR);
                    });
}

int ZKFeatureGetValueEnum(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize, bool verify,
                          bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueEnum module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (buffer == nullptr || bufferSize == 0)
        return ZK_ERR_INVALID_PARAMETER;
    return typedGet("ZKFeatureGetValueEnum", module, feature, SimFeature::Enumeration, ignoreCache,
                    [buffer, bufferSize](const Target& t, const SimFeature::Value& v) {
                        SimFeature::Entry e;
                        int rc = t.map->entry(t.node, uint32_t(v.i), &e);
                        return rc == ZK_SUCCESS ? copyText(e.name, buffer, bufferSize) : int(ZK_ERR_ERROR);
                    });
}

int ZKFeatureSetValueBool(ZK_HANDLE module, ZK_HANDLE feature, bool value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueBool value=%d module=0x%llx feature=0x%llx", int(value), ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    SimFeature::Value v;
    v.i = value ? 1 : 0;
    return typedSet("ZKFeatureSetValueBool", module, feature, SimFeature::Boolean, v);
}

int ZKFeatureSetValueInt64(ZK_HANDLE module, ZK_HANDLE feature, int64_t value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueInt64 value=%lld module=0x%llx feature=0x%llx", static_cast<long long>(value),
               ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    SimFeature::Value v;
    v.i = value;
    return typedSet("ZKFeatureSetValueInt64", module, feature, SimFeature::Integer, v);
}

int ZKFeatureSetValueFloat(ZK_HANDLE module, ZK_HANDLE feature, double value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueFloat value=%.17g module=0x%llx feature=0x%llx", value, ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    SimFeature::Value v;
    v.f = value;
    return typedSet("ZKFeatureSetValueFloat", module, feature, SimFeature::Float, v);
}

int ZKFeatureSetValueString(ZK_HANDLE module, ZK_HANDLE feature, const char* value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueString value=%s module=0x%llx feature=0x%llx", zkapi::text(value),
               ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (value == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    SimFeature::Value v;
    v.s = value;
    return typedSet("ZKFeatureSetValueString", module, feature, SimFeature::String, v);
}

int ZKFeatureSetRegister(ZK_HANDLE module, ZK_HANDLE feature, const void* buffer, uint64_t length, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetRegister length=%llu module=0x%llx feature=0x%llx", static_cast<unsigned long long>(length),
               ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    if (buffer == nullptr && length > 0)
        return ZK_ERR_INVALID_PARAMETER;
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (std::optional<int> f = fault(t, "ZKFeatureSetRegister"))
        return *f;
    SimFeature::Value v;
    rc = t.map->get(t.node, SimFeature::Register, &v, true);
    if (rc != ZK_SUCCESS)
        return rc;
    if (length > v.s.size())
        return ZK_ERR_INVALID_PARAMETER;
    if (length > 0)
        std::memcpy(&v.s[0], buffer, size_t(length));
    return t.map->set(t.node, SimFeature::Register, v, writable(t));
}

int ZKFeatureSetValueInt64Enum(ZK_HANDLE module, ZK_HANDLE feature, int64_t value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueInt64Enum value=%lld module=0x%llx feature=0x%llx", static_cast<long long>(value),
               ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (std::optional<int> f = fault(t, "ZKFeatureSetValueInt64Enum"))
        return *f;
    if (t.map->type(t.node) != SimFeature::Enumeration)
        return ZK_ERR_INVALID_PARAMETER;
    const int index = t.map->entryIndexByValue(t.node, value);
    if (index < 0)
        return ZK_ERR_INVALID_VALUE;
    SimFeature::Value v;
    v.i = index;
    return t.map->set(t.node, SimFeature::Enumeration, v, writable(t));
}

int ZKFeatureSetValueEnum(ZK_HANDLE module, ZK_HANDLE feature, const char* entry, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueEnum entry=%s module=0x%llx feature=0x%llx", zkapi::text(entry),
               ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (entry == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = fault(t, "ZKFeatureSetValueEnum"))
        return *f;
    if (t.map->type(t.node) != SimFeature::Enumeration)
        return ZK_ERR_INVALID_PARAMETER;
    const int index = t.map->entryIndexByName(t.node, entry);
    if (index < 0)
        return ZK_ERR_INVALID_VALUE;
    SimFeature::Value v;
    v.i = index;
    return t.map->set(t.node, SimFeature::Enumeration, v, writable(t));
}

int ZKFeatureCommandExecute(ZK_HANDLE module, ZK_HANDLE feature, uint32_t timeoutMs, bool waitDone)
{
    ZKAPI_CALL("ZKFeatureCommandExecute timeout=%u module=0x%llx feature=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    (void)waitDone;
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (std::optional<int> f = fault(t, "ZKFeatureCommandExecute"))
        return *f;
    return t.map->execute(t.node, timeoutMs, writable(t));
}

int ZKFeatureEnumSubFeatures(ZK_HANDLE module, ZK_HANDLE feature, uint32_t index, char* name, uint32_t nameSize,
                             int64_t* value)
{
    ZKAPI_CALL("ZKFeatureEnumSubFeatures index=%u module=0x%llx feature=0x%llx", index, ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (name == nullptr || nameSize == 0)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = fault(t, "ZKFeatureEnumSubFeatures"))
        return *f;
    SimFeature::Entry e;
    rc = t.map->entry(t.node, index, &e);
    if (rc != ZK_SUCCESS)
        return rc;
    rc = copyText(e.name, name, nameSize);
    if (rc == ZK_SUCCESS && value != nullptr)
        *value = e.value;
    return rc;
}

int ZKFeatureRegisterInvalidateCB(ZK_HANDLE module, ZK_HANDLE feature, void* context, ZK_INVALIDATE_CB callback)
{
    ZKAPI_CALL("ZKFeatureRegisterInvalidateCB module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (callback == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = fault(t, "ZKFeatureRegisterInvalidateCB"))
        return *f;
    t.map->callbacks().add(module, t.node, t.name, feature, context, callback, nullptr);
    return ZK_SUCCESS;
}

int ZKFeatureRegisterInvalidateCB2(ZK_HANDLE module, ZK_HANDLE feature, void* context, ZK_INVALIDATE_CB2 callback)
{
    ZKAPI_CALL("ZKFeatureRegisterInvalidateCB2 module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (callback == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = fault(t, "ZKFeatureRegisterInvalidateCB2"))
        return *f;
    t.map->callbacks().add(module, t.node, t.name, feature, context, nullptr, callback);
    return ZK_SUCCESS;
}

int ZKFeatureUnRegisterInvalidateCB(ZK_HANDLE module, ZK_HANDLE feature)
{
    ZKAPI_CALL("ZKFeatureUnRegisterInvalidateCB module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    Target t;
    int rc = resolve(module, feature, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    t.map->callbacks().remove(module, t.node);
    return ZK_SUCCESS;
}

int ZKFeatureListRefresh(ZK_HANDLE module)
{
    ZKAPI_CALL("ZKFeatureListRefresh module=0x%llx", ZKAPI_HANDLE_ARG(module));
    Target t;
    int rc = resolveModule(module, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (std::optional<int> f = t.lib->fault("ZKFeatureListRefresh", ""))
        return *f;
    t.map->refresh();
    return ZK_SUCCESS;
}

// ---- run-time controls -------------------------------------------------------

int ZKSimSetCallbackThread(int mode)
{
    if (mode < -1 || mode > 2)
        return ZK_ERR_INVALID_PARAMETER;
    SimNotifier::instance().setRuntimeMode(mode);
    return ZK_SUCCESS;
}

int ZKSimWaitCallbacks(void)
{
    SimNotifier::instance().drain();
    return ZK_SUCCESS;
}

int ZKSimInvalidateFeature(ZK_HANDLE module, const char* name, int count)
{
    Target t;
    int rc = resolveModule(module, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (name == nullptr || count < 0)
        return ZK_ERR_INVALID_PARAMETER;
    const int node = t.map->indexOf(name);
    if (node < 0)
        return ZK_ERR_INVALID_ID;
    t.map->storm(node, count);
    return ZK_SUCCESS;
}

int ZKSimSetCommandDuration(ZK_HANDLE module, const char* name, uint32_t milliseconds)
{
    Target t;
    int rc = resolveModule(module, &t);
    if (rc != ZK_SUCCESS)
        return rc;
    if (name == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return t.map->setCommandDuration(name, milliseconds);
}

} // extern "C"
