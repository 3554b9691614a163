// Log functions. Their state is process-wide: the viewer sets the options
// before and after ZKLibInit freely.

#include "SimLogger.h"
#include "SimText.h"
#include "ZkApiCommon.h"

#include <cstdarg>
#include <cstdio>
#include <string>

extern "C" {

int ZKLogRegister(void* context, ZK_LOG_CB callback)
{
    ZKAPI_CALL("ZKLogRegister callback=%s", callback != nullptr ? "set" : "(null)");
    SimLogger::instance().setCallback(context, callback);
    return ZK_SUCCESS;
}

int ZKLogEnableWindbg(bool enable)
{
    ZKAPI_CALL("ZKLogEnableWindbg enable=%d", enable ? 1 : 0);
    SimLogger::instance().enableStderr(enable);
    return ZK_SUCCESS;
}

int ZKLogEnableFileLogging(bool enable, const char* path)
{
    ZKAPI_CALL("ZKLogEnableFileLogging enable=%d path=%s", enable ? 1 : 0, zkapi::text(path));
    return SimLogger::instance().enableFile(enable, path);
}

int ZKLogSetGlobalDebugLevel(uint32_t mask)
{
    ZKAPI_CALL("ZKLogSetGlobalDebugLevel mask=0x%x", mask);
    SimLogger::instance().setMask(mask);
    return ZK_SUCCESS;
}

int ZKLogTraceA(const char* module, uint32_t level, const char* format, ...)
{
    if (format == nullptr) {
        ZKAPI_CALL("ZKLogTraceA module=%s level=%u", zkapi::text(module), level);
        return ZK_ERR_INVALID_PARAMETER;
    }
    va_list ap;
    va_start(ap, format);
    va_list ap2;
    va_copy(ap2, ap);
    char small[1024];
    int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    std::string text;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&text[0], text.size(), format, ap2);
        text.resize(static_cast<size_t>(n));
    }
    va_end(ap2);
    // The call log keeps the start of the message, so tests can see what was traced.
    ZKAPI_CALL("ZKLogTraceA module=%s level=%u text=%.300s", zkapi::text(module), level, text.c_str());
    if (n < 0)
        return ZK_ERR_INVALID_PARAMETER;
    SimLogger& log = SimLogger::instance();
    if ((level & log.mask()) != 0)
        log.write(module, level, text);
    return ZK_SUCCESS;
}

} // extern "C"
