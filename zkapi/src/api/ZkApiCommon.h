#pragma once

// Helpers shared by the exported functions.

#include "SimCallLog.h"
#include "SimLibrary.h"
#include "zkapi.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace zkapi {

void callLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "(null)" for a null text, for log lines.
const char* text(const char* s);

// Copies n bytes into a caller buffer with GenTL size semantics: a null buffer
// asks for the size; a too small one gives -1016 and the size needed.
template <class Size>
int copyOut(const void* data, Size n, void* buffer, Size* size)
{
    if (size == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (buffer == nullptr) {
        *size = n;
        return ZK_SUCCESS;
    }
    if (*size < n) {
        *size = n;
        return ZK_ERR_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, data, size_t(n));
    *size = n;
    return ZK_SUCCESS;
}
// An ID with its terminating null, as copyOut does.
int copyId(const std::string& id, char* buffer, size_t* size);

// A fault switch as a failure: one whose code is success lets the call go on.
std::optional<int> failure(std::optional<int> fault);
// How a count call ends on a fault switch: a success code counts nothing.
int countOnFault(int code, uint32_t* count);

// Bodies of the two exports that test variants of the library leave out.
int streamGetInfo(ZK_HANDLE stream, ZK_STREAM_INFO* info);
int eventKill(ZK_HANDLE module, ZK_HANDLE event);

// Every camera's files back to their described state (ZKSimReset).
void restoreCameraFiles();

// A camera of the initialised library by device ID (test controls): 0,
// -1009 for a NULL ID, -1002 before init, -1007 for an unknown camera.
int cameraById(const char* deviceId, std::shared_ptr<SimCamera>* camera);

// The library and the object behind a handle of the given kind; null when
// the library is not initialised or the handle is null, stale or foreign.
template <class T>
std::shared_ptr<T> lookup(ZK_HANDLE handle, SimKind kind, std::shared_ptr<SimLibrary>* library)
{
    if (handle == 0)
        return nullptr;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return nullptr;
    std::shared_ptr<T> object = lib->find<T>(handle, kind);
    if (object && library != nullptr)
        *library = lib;
    return object;
}

} // namespace zkapi

// One call-log line; the arguments are formatted only when the log is on.
#define ZKAPI_CALL(...)                                   \
    do {                                                  \
        if (SimCallLog::instance().enabled())             \
            zkapi::callLog(__VA_ARGS__);                  \
    } while (0)

#define ZKAPI_HANDLE_ARG(h) static_cast<unsigned long long>(h)
