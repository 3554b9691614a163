#include "ZkApiCommon.h"

#include "SimText.h"

#include <cstdarg>
#include <cstdio>

namespace zkapi {

void callLog(const char* format, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    SimCallLog::instance().write(buf);
}

const char* text(const char* s)
{
    return s != nullptr ? s : "(null)";
}

int copyId(const std::string& id, char* buffer, size_t* size)
{
    return copyOut(id.c_str(), id.size() + 1, buffer, size);
}

std::optional<int> failure(std::optional<int> fault)
{
    if (fault && *fault == ZK_SUCCESS)
        return std::nullopt;
    return fault;
}

int countOnFault(int code, uint32_t* count)
{
    if (code == ZK_SUCCESS)
        *count = 0;
    return code;
}

int cameraById(const char* deviceId, std::shared_ptr<SimCamera>* camera)
{
    if (deviceId == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    for (const auto& producer : lib->producers())
        for (const auto& iface : producer->interfaces())
            for (const auto& c : producer->camerasOn(iface.id))
                if (c->id() == deviceId) {
                    *camera = c;
                    return ZK_SUCCESS;
                }
    return ZK_ERR_INVALID_ID;
}

} // namespace zkapi
