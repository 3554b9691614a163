/*
 * Defines the guarded SDK functions, each of which reads its pointer from the shared table
 * g_zkEntries at call time, so calls follow the library being loaded or unloaded.
 */
#include "ZebSdk.h"
#include "ZebSdkEntries.h"

#include <cstdarg>
#include <cstdio>

ZebSdkEntries g_zkEntries;

#define ZEB_SDK_DEFINE_GUARDED(number, name, params, args) \
    ZEB_SDK_GUARDED(number, int name params { \
        const PFN_##name zebEntry = g_zkEntries.name; \
        return zebEntry ? zebEntry args : ZEB_SDK_NOT_LOADED; \
    })
ZKAPI_FUNCTIONS(ZEB_SDK_DEFINE_GUARDED)
#undef ZEB_SDK_DEFINE_GUARDED

int ZKLogTraceA(const char* module, uint32_t level, const char* format, ...)
{
    const PFN_ZKLogTraceA entry = g_zkEntries.ZKLogTraceA;
    if (!entry)
        return ZEB_SDK_NOT_LOADED;
    // The SDK's trace is variadic only: format here and hand over one "%s".
    char text[8192];
    va_list ap;
    va_start(ap, format);
    // Text beyond 8191 bytes is cut, leaving room for the terminator.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return entry(module, level, "%s", text);
}
