#pragma once
// Guarded functions of the camera SDK.
//
// Each function has the name and signature of the SDK function it forwards
// to (see zkapi.h). While the library is not loaded, or the function is
// missing from it, the call returns -1003 without calling anything.
// ZKLibInit and ZKLibClose are reached only through zkInitSdk/zkCloseSdk.

#include "zkapi.h"

#define ZEB_SDK_DECLARE_GUARDED(number, name, params, args) int name params;
ZKAPI_FUNCTIONS(ZEB_SDK_DECLARE_GUARDED)
#undef ZEB_SDK_DECLARE_GUARDED

int ZKLogTraceA(const char* module, uint32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The SDK's result for a function that is not loaded.
constexpr int ZEB_SDK_NOT_LOADED = -1003;
