// File access of the device module: transfers between the PC and the
// camera's file store, deletion, the progress callbacks, and the test
// access to the store (zksim.h).

#include "HandleCall.h"
#include "SimFileProgress.h"
#include "SimFileStore.h"
#include "SimFileTransfer.h"
#include "zksim.h"

#include <memory>
#include <string>

using zkapi::DeviceCall;

namespace {

std::string textOf(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

// The transfer context of a device call, its fault switch keyed by the camera file.
SimFileTransfer::Call transferCall(const DeviceCall& c, ZK_HANDLE device, const char* function,
                                   const std::string& selector, const std::string& cameraFile)
{
    SimFileTransfer::Call call;
    call.device = device;
    call.camera = c->camera().get();
    call.writable = c->canWrite();
    // Aborted once the handle is closed or being closed.
    SimDevice* d = c.operator->();
    SimLibrary* lib = &c.library();
    call.aborted = [d, lib, device] { return d->isClosed() || !lib->find<SimDevice>(device, SimKind::Device); };
    call.fault = c.failure(function, SimFileTransfer::faultKey(*call.camera, selector, cameraFile));
    return call;
}


// The start of the test access: the camera by ID, with a file store.
int storeById(const char* deviceId, bool argumentsValid, std::shared_ptr<SimCamera>* camera)
{
    if (!argumentsValid)
        return ZK_ERR_INVALID_PARAMETER;
    if (int rc = zkapi::cameraById(deviceId, camera))
        return rc;
    return (*camera)->files() ? ZK_SUCCESS : ZK_ERR_NOT_AVAILABLE;
}

} // namespace

namespace zkapi {

void restoreCameraFiles()
{
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return;
    for (const auto& producer : lib->producers())
        for (const auto& iface : producer->interfaces())
            for (const auto& camera : producer->camerasOn(iface.id))
                if (camera->files()) {
                    camera->files()->restore();
                    SimFileTransfer::invalidateList(*camera);
                }
}

} // namespace zkapi

extern "C" {

int ZKDeviceSaveFile(ZK_HANDLE device, const char* localPath, const char* cameraFile, const char* selector,
                     int64_t* result)
{
    ZKAPI_CALL("ZKDeviceSaveFile local=%s file=%s selector=%s device=0x%llx", zkapi::text(localPath),
               zkapi::text(cameraFile), zkapi::text(selector), ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(localPath != nullptr && selector != nullptr))
        return rc;
    const SimFileTransfer::Call call = transferCall(c, device, "ZKDeviceSaveFile", selector, textOf(cameraFile));
    return SimFileTransfer::save(call, localPath, textOf(cameraFile), selector, result);
}

int ZKDeviceLoadFile(ZK_HANDLE device, const char* cameraFile, const char* localPath, const char* selector,
                     int64_t* result)
{
    ZKAPI_CALL("ZKDeviceLoadFile file=%s local=%s selector=%s device=0x%llx", zkapi::text(cameraFile),
               zkapi::text(localPath), zkapi::text(selector), ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(localPath != nullptr && selector != nullptr))
        return rc;
    const SimFileTransfer::Call call = transferCall(c, device, "ZKDeviceLoadFile", selector, textOf(cameraFile));
    return SimFileTransfer::load(call, textOf(cameraFile), localPath, selector, result);
}

int ZKDeviceDeleteFile(ZK_HANDLE device, const char* cameraFile, const char* selector)
{
    ZKAPI_CALL("ZKDeviceDeleteFile file=%s selector=%s device=0x%llx", zkapi::text(cameraFile), zkapi::text(selector),
               ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(cameraFile != nullptr && selector != nullptr))
        return rc;
    const SimFileTransfer::Call call = transferCall(c, device, "ZKDeviceDeleteFile", selector, cameraFile);
    return SimFileTransfer::remove(call, cameraFile, selector);
}

int ZKDeviceRegisterFileAccessCB(ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback)
{
    ZKAPI_CALL("ZKDeviceRegisterFileAccessCB context=%p device=0x%llx", context, ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(callback != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKDeviceRegisterFileAccessCB"))
        return *f;
    SimFileProgress::instance().add(device, context, callback);
    // A close that raced with the registration drops it.
    if (c->isClosed())
        SimFileProgress::instance().removeDevice(device);
    return ZK_SUCCESS;
}

int ZKDeviceUnRegisterFileAccessCB(ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback)
{
    ZKAPI_CALL("ZKDeviceUnRegisterFileAccessCB context=%p device=0x%llx", context, ZKAPI_HANDLE_ARG(device));
    DeviceCall c(device);
    if (int rc = c.check(callback != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKDeviceUnRegisterFileAccessCB"))
        return *f;
    return SimFileProgress::instance().remove(device, context, callback) ? ZK_SUCCESS : ZK_ERR_INVALID_PARAMETER;
}

int ZKSimReadCameraFile(const char* deviceId, const char* selector, const char* cameraFile, void* buffer,
                        uint64_t* size)
{
    std::shared_ptr<SimCamera> camera;
    if (int rc = storeById(deviceId, selector != nullptr && size != nullptr, &camera))
        return rc;
    const std::shared_ptr<SimFileStore>& store = camera->files();
    SimFileStore::Content content;
    if (store->kind(selector) == SimFileStore::Kind::Firmware) {
        content = store->firmware(nullptr);
        if (!content)
            return ZK_ERR_INVALID_ID;
    } else if (int rc = store->read(selector, textOf(cameraFile), &content)) {
        return rc;
    }
    return zkapi::copyOut(content->data(), uint64_t(content->size()), buffer, size);
}

int ZKSimWriteCameraFile(const char* deviceId, const char* selector, const char* cameraFile, const void* data,
                         uint64_t size)
{
    std::shared_ptr<SimCamera> camera;
    if (int rc = storeById(deviceId, selector != nullptr && (data != nullptr || size == 0), &camera))
        return rc;
    const std::shared_ptr<SimFileStore>& store = camera->files();
    if (store->kind(selector) == SimFileStore::Kind::UserFiles && textOf(cameraFile).empty())
        return ZK_ERR_INVALID_PARAMETER;
    const char* bytes = static_cast<const char*>(data);
    auto content = std::make_shared<const std::string>(bytes != nullptr ? std::string(bytes, size_t(size)) : std::string());
    if (int rc = store->write(selector, textOf(cameraFile), content))
        return rc;
    SimFileTransfer::invalidateList(*camera);
    return ZK_SUCCESS;
}

} // extern "C"
