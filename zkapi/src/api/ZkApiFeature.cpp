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

// What ends a feature call before its own work: a bad module or feature
// handle, then arguments that are not valid, then its fault switch.
std::optional<int> enter(const char* function, ZK_HANDLE module, ZK_HANDLE feature, bool argumentsValid, Target* t)
{
    if (int rc = resolve(module, feature, t))
        return rc;
    if (!argumentsValid)
        return ZK_ERR_INVALID_PARAMETER;
    return fault(*t, function);
}

// The same for a call on the module itself, whose fault switch has its own key.
std::optional<int> enterModule(const char* function, ZK_HANDLE module, bool argumentsValid, const char* key, Target* t)
{
    if (int rc = resolveModule(module, t))
        return rc;
    if (!argumentsValid)
        return ZK_ERR_INVALID_PARAMETER;
    return t->lib->fault(function, key);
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

// The handle of a node found by a look-up, or `missing` when there is none.
int handleOf(const Target& t, int node, int missing, ZK_HANDLE* feature)
{
    if (node < 0)
        return missing;
    *feature = t.map->handleOf(node);
    return ZK_SUCCESS;
}

// The entry an enumeration's value selects; ZK_ERR_ERROR when there is none.
int currentEntry(const Target& t, const SimFeature::Value& v, SimFeature::Entry* e)
{
    return t.map->entry(t.node, uint32_t(v.i), e) == ZK_SUCCESS ? int(ZK_SUCCESS) : int(ZK_ERR_ERROR);
}

// Selects an enumeration entry by its index, as looked up by value or name.
int selectEntry(const Target& t, int index)
{
    if (index < 0)
        return ZK_ERR_INVALID_VALUE;
    SimFeature::Value v;
    v.i = index;
    return t.map->set(t.node, SimFeature::Enumeration, v, writable(t));
}

// Reads a feature of a type and hands its value to `out`; the arguments are
// checked before the handles.
template <class Fn>
int typedGet(const char* function, bool argumentsValid, ZK_HANDLE module, ZK_HANDLE feature, SimFeature::Type type,
             bool ignoreCache, Fn&& out)
{
    if (!argumentsValid)
        return ZK_ERR_INVALID_PARAMETER;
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
    if (std::optional<int> end = enter(function, module, feature, true, &t))
        return *end;
    return t.map->set(t.node, type, v, writable(t));
}

// Registers one of the two kinds of invalidation callback.
int addInvalidateCallback(const char* function, ZK_HANDLE module, ZK_HANDLE feature, void* context,
                          ZK_INVALIDATE_CB callback, ZK_INVALIDATE_CB2 callback2)
{
    Target t;
    if (std::optional<int> end = enter(function, module, feature, callback != nullptr || callback2 != nullptr, &t))
        return *end;
    t.map->callbacks().add(module, t.node, t.name, feature, context, callback, callback2);
    return ZK_SUCCESS;
}

// The feature a register write names: in the module's own map, else in the
// map of the module's device or remote device (a device handle may come with
// a feature of its camera).
int resolveAnywhere(ZK_HANDLE module, ZK_HANDLE feature, Target* t)
{
    int rc = resolve(module, feature, t);
    if (rc != ZK_SUCCESS && t->module) {
        ZK_HANDLE other = 0;
        if (t->module->kind() == SimKind::Device)
            other = static_cast<const SimDevice&>(*t->module).remoteDevice();
        else if (t->module->kind() == SimKind::RemoteDevice)
            other = t->module->parent();
        if (other != 0) {
            Target o;
            if (resolve(other, feature, &o) == ZK_SUCCESS) {
                *t = o;
                return ZK_SUCCESS;
            }
        }
    }
    return rc;
}

// The camera behind a device or remote-device module, else null.
std::shared_ptr<SimCamera> cameraOf(const Target& t)
{
    if (t.module->kind() == SimKind::Device)
        return static_cast<const SimDevice&>(*t.module).camera();
    if (t.module->kind() == SimKind::RemoteDevice)
        return static_cast<const SimRemoteDevice&>(*t.module).camera();
    return nullptr;
}

} // namespace

extern "C" {

int ZKFeatureGetByName(ZK_HANDLE module, const char* name, ZK_HANDLE* feature)
{
    ZKAPI_CALL("ZKFeatureGetByName name=%s module=0x%llx", zkapi::text(name), ZKAPI_HANDLE_ARG(module));
    if (feature != nullptr)
        *feature = 0;
    Target t;
    if (std::optional<int> end =
            enterModule("ZKFeatureGetByName", module, name != nullptr && feature != nullptr, name, &t))
        return *end;
    return handleOf(t, t.map->indexOf(name), ZK_ERR_INVALID_ID, feature);
}

int ZKFeatureGetByIndex(ZK_HANDLE module, uint32_t index, ZK_HANDLE* feature)
{
    ZKAPI_CALL("ZKFeatureGetByIndex index=%u module=0x%llx", index, ZKAPI_HANDLE_ARG(module));
    if (feature != nullptr)
        *feature = 0;
    Target t;
    if (std::optional<int> end =
            enterModule("ZKFeatureGetByIndex", module, feature != nullptr, std::to_string(index).c_str(), &t))
        return *end;
    return handleOf(t, t.map->byPosition(index), ZK_ERR_NO_DATA, feature);
}

int ZKFeatureGetInfo(ZK_HANDLE module, ZK_HANDLE feature, ZK_FEATURE_INFO* info)
{
    ZKAPI_CALL("ZKFeatureGetInfo module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    Target t;
    if (std::optional<int> end = enter("ZKFeatureGetInfo", module, feature, info != nullptr, &t))
        return *end;
    return t.map->info(t.node, info, writable(t));
}

int ZKFeatureGetDescription(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize)
{
    ZKAPI_CALL("ZKFeatureGetDescription module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    Target t;
    if (std::optional<int> end = enter("ZKFeatureGetDescription", module, feature, true, &t))
        return *end;
    std::string text;
    int rc = t.map->description(t.node, &text);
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
    return typedGet("ZKFeatureGetValueBool", value != nullptr, module, feature, SimFeature::Boolean, ignoreCache,
                    [value](const Target&, const SimFeature::Value& v) { *value = v.i != 0; return 0; });
}

int ZKFeatureGetValueInt64(ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueInt64 module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    return typedGet("ZKFeatureGetValueInt64", value != nullptr, module, feature, SimFeature::Integer, ignoreCache,
                    [value](const Target&, const SimFeature::Value& v) { *value = v.i; return 0; });
}

int ZKFeatureGetValueFloat(ZK_HANDLE module, ZK_HANDLE feature, double* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueFloat module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    return typedGet("ZKFeatureGetValueFloat", value != nullptr, module, feature, SimFeature::Float, ignoreCache,
                    [value](const Target&, const SimFeature::Value& v) { *value = v.f; return 0; });
}

int ZKFeatureGetValueString(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize, bool verify,
                            bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueString module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    return typedGet("ZKFeatureGetValueString", buffer != nullptr && bufferSize != 0, module, feature,
                    SimFeature::String, ignoreCache, [buffer, bufferSize](const Target&, const SimFeature::Value& v) {
                        return copyText(v.s, buffer, bufferSize);
                    });
}

int ZKFeatureGetRegister(ZK_HANDLE module, ZK_HANDLE feature, void* buffer, uint64_t* length, bool verify,
                         bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetRegister module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    return typedGet("ZKFeatureGetRegister", length != nullptr, module, feature, SimFeature::Register, ignoreCache,
                    [buffer, length](const Target&, const SimFeature::Value& v) {
                        return zkapi::copyOut(v.s.data(), uint64_t(v.s.size()), buffer, length);
                    });
}

int ZKFeatureGetValueInt64Enum(ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueInt64Enum module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    return typedGet("ZKFeatureGetValueInt64Enum", value != nullptr, module, feature, SimFeature::Enumeration,
                    ignoreCache, [value](const Target& t, const SimFeature::Value& v) {
                        SimFeature::Entry e;
                        int rc = currentEntry(t, v, &e);
                        if (rc == ZK_SUCCESS)
                            *value = e.value;
                        return rc;
                    });
}

int ZKFeatureGetValueEnum(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize, bool verify,
                          bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueEnum module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    return typedGet("ZKFeatureGetValueEnum", buffer != nullptr && bufferSize != 0, module, feature,
                    SimFeature::Enumeration, ignoreCache,
                    [buffer, bufferSize](const Target& t, const SimFeature::Value& v) {
                        SimFeature::Entry e;
                        int rc = currentEntry(t, v, &e);
                        return rc == ZK_SUCCESS ? copyText(e.name, buffer, bufferSize) : rc;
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
    if (std::optional<int> end = enter("ZKFeatureSetRegister", module, feature, true, &t))
        return *end;
    SimFeature::Value v;
    int rc = t.map->get(t.node, SimFeature::Register, &v, true);
    if (rc != ZK_SUCCESS)
        return rc;
    if (length > v.s.size())
        return ZK_ERR_INVALID_PARAMETER;
    if (length > 0)
        std::memcpy(&v.s[0], buffer, size_t(length));
    return t.map->set(t.node, SimFeature::Register, v, writable(t));
}

int ZKRegisterDeviceWrite(ZK_HANDLE module, ZK_HANDLE feature, const void* buffer, uint64_t* length, bool flag,
                          uint64_t offset)
{
    (void)flag;
    Target t;
    const int resolved = resolveAnywhere(module, feature, &t);
    ZKAPI_CALL("ZKRegisterDeviceWrite feature=%s offset=%llu length=%llu module=0x%llx", t.name.c_str(),
               static_cast<unsigned long long>(offset), static_cast<unsigned long long>(length ? *length : 0),
               ZKAPI_HANDLE_ARG(module));
    if (resolved != ZK_SUCCESS)
        return resolved;
    if (length == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = zkapi::failure(fault(t, "ZKRegisterDeviceWrite")))
        return *f;
    if (t.map->type(t.node) != SimFeature::Register)
        return ZK_ERR_INVALID_PARAMETER;
    if (*length == 0)
        return ZK_SUCCESS;
    if (buffer == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // A feature over a register block writes into the block.
    uint64_t address = 0;
    uint64_t size = 0;
    const std::shared_ptr<SimCamera> camera = cameraOf(t);
    if (camera && camera->registerFeatureBlock(t.name, &address, &size)) {
        if (offset > size || *length > size - offset)
            return ZK_ERR_INVALID_ADDRESS;
        return camera->registers().write(address + offset, bytes, *length, writable(t));
    }
    SimFeature::Value v;
    int rc = t.map->get(t.node, SimFeature::Register, &v, true);
    if (rc != ZK_SUCCESS)
        return rc;
    if (offset > v.s.size() || *length > v.s.size() - offset)
        return ZK_ERR_INVALID_ADDRESS;
    std::memcpy(&v.s[size_t(offset)], bytes, size_t(*length));
    return t.map->set(t.node, SimFeature::Register, v, writable(t));
}

int ZKFeatureSetValueInt64Enum(ZK_HANDLE module, ZK_HANDLE feature, int64_t value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueInt64Enum value=%lld module=0x%llx feature=0x%llx", static_cast<long long>(value),
               ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    Target t;
    if (std::optional<int> end = enter("ZKFeatureSetValueInt64Enum", module, feature, true, &t))
        return *end;
    if (t.map->type(t.node) != SimFeature::Enumeration)
        return ZK_ERR_INVALID_PARAMETER;
    return selectEntry(t, t.map->entryIndexByValue(t.node, value));
}

int ZKFeatureSetValueEnum(ZK_HANDLE module, ZK_HANDLE feature, const char* entry, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueEnum entry=%s module=0x%llx feature=0x%llx", zkapi::text(entry),
               ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(feature));
    (void)verify;
    Target t;
    if (std::optional<int> end = enter("ZKFeatureSetValueEnum", module, feature, entry != nullptr, &t))
        return *end;
    if (t.map->type(t.node) != SimFeature::Enumeration)
        return ZK_ERR_INVALID_PARAMETER;
    return selectEntry(t, t.map->entryIndexByName(t.node, entry));
}

int ZKFeatureCommandExecute(ZK_HANDLE module, ZK_HANDLE feature, uint32_t timeoutMs, bool waitDone)
{
    ZKAPI_CALL("ZKFeatureCommandExecute timeout=%u module=0x%llx feature=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    (void)waitDone;
    Target t;
    if (std::optional<int> end = enter("ZKFeatureCommandExecute", module, feature, true, &t))
        return *end;
    return t.map->execute(t.node, timeoutMs, writable(t));
}

int ZKFeatureEnumSubFeatures(ZK_HANDLE module, ZK_HANDLE feature, uint32_t index, char* name, uint32_t nameSize,
                             int64_t* value)
{
    ZKAPI_CALL("ZKFeatureEnumSubFeatures index=%u module=0x%llx feature=0x%llx", index, ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    Target t;
    if (std::optional<int> end =
            enter("ZKFeatureEnumSubFeatures", module, feature, name != nullptr && nameSize != 0, &t))
        return *end;
    SimFeature::Entry e;
    int rc = t.map->entry(t.node, index, &e);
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
    return addInvalidateCallback("ZKFeatureRegisterInvalidateCB", module, feature, context, callback, nullptr);
}

int ZKFeatureRegisterInvalidateCB2(ZK_HANDLE module, ZK_HANDLE feature, void* context, ZK_INVALIDATE_CB2 callback)
{
    ZKAPI_CALL("ZKFeatureRegisterInvalidateCB2 module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    return addInvalidateCallback("ZKFeatureRegisterInvalidateCB2", module, feature, context, nullptr, callback);
}

int ZKFeatureUnRegisterInvalidateCB(ZK_HANDLE module, ZK_HANDLE feature)
{
    ZKAPI_CALL("ZKFeatureUnRegisterInvalidateCB module=0x%llx feature=0x%llx", ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(feature));
    Target t;
    if (int rc = resolve(module, feature, &t))
        return rc;
    t.map->callbacks().remove(module, t.node);
    return ZK_SUCCESS;
}

int ZKFeatureListRefresh(ZK_HANDLE module)
{
    ZKAPI_CALL("ZKFeatureListRefresh module=0x%llx", ZKAPI_HANDLE_ARG(module));
    Target t;
    if (std::optional<int> end = enterModule("ZKFeatureListRefresh", module, true, "", &t))
        return *end;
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
    if (int rc = resolveModule(module, &t))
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
    if (int rc = resolveModule(module, &t))
        return rc;
    if (name == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return t.map->setCommandDuration(name, milliseconds);
}

} // extern "C"
