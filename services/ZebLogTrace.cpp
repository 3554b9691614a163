/*
 * Turns a printf-style call into one SDK log line through a stack buffer of its own.
 */
#include "ZebLogTrace.h"
#include "ZebSdk.h"

#include <cstdarg>
#include <cstdio>

int ZebLogTrace(unsigned level, const char* format, ...)
{
    char message[8192];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    return ZKLogTraceA("Zebrant2", level, "%s", message);
}
