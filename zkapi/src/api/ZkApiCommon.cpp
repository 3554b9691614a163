#include "ZkApiCommon.h"

#include "SimText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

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
    if (size == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    const size_t needed = id.size() + 1;
    if (buffer == nullptr) {
        *size = needed;
        return ZK_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ZK_ERR_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, id.c_str(), needed);
    *size = needed;
    return ZK_SUCCESS;
}

} // namespace zkapi
