#pragma once
// Guarded functions of the camera SDK.
//
// Each function has the name and signature of the SDK function it forwards
// to (see zkapi.h). While the library is not loaded, or the function is
// missing from it, the call returns -1003 without calling anything.
// ZKLibInit and ZKLibClose are reached only through zkInitSdk/zkCloseSdk.

#include "zkapi.h"

// ZEB_SDK_GUARDED(number, code) expands to code except for ZKLibInit (1) and
// ZKLibClose (5): ZEB_SDK_SKIP_<number> exists only for those two, and the
// probe turns its presence into the second argument.
#define ZEB_SDK_PROBE ~, 1
#define ZEB_SDK_SKIP_1 ZEB_SDK_PROBE
#define ZEB_SDK_SKIP_5 ZEB_SDK_PROBE
#define ZEB_SDK_SECOND(a, b, ...) b
#define ZEB_SDK_CHECK(...) ZEB_SDK_SECOND(__VA_ARGS__, 0, ~)
#define ZEB_SDK_CAT(a, b) ZEB_SDK_CAT_(a, b)
#define ZEB_SDK_CAT_(a, b) a##b
#define ZEB_SDK_EMIT_0(...) __VA_ARGS__
#define ZEB_SDK_EMIT_1(...)
#define ZEB_SDK_GUARDED(number, ...) \
    ZEB_SDK_CAT(ZEB_SDK_EMIT_, ZEB_SDK_CHECK(ZEB_SDK_SKIP_##number))(__VA_ARGS__)

#define ZEB_SDK_DECLARE_GUARDED(number, name, params, args) ZEB_SDK_GUARDED(number, int name params;)
ZKAPI_FUNCTIONS(ZEB_SDK_DECLARE_GUARDED)
#undef ZEB_SDK_DECLARE_GUARDED

int ZKLogTraceA(const char* module, uint32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The SDK's result for a function that is not loaded.
constexpr int ZEB_SDK_NOT_LOADED = -1003;
