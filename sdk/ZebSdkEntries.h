#pragma once
// The entry table: one function pointer per SDK function, in load order.
// Internal to the binding.

#include "zkapi.h"

struct ZebSdkEntries
{
#define ZEB_SDK_ENTRY(number, name, params, args) PFN_##name name = nullptr;
    ZKAPI_FUNCTIONS_1_66(ZEB_SDK_ENTRY)
    PFN_ZKLogTraceA ZKLogTraceA = nullptr;
    ZKAPI_FUNCTIONS_68_91(ZEB_SDK_ENTRY)
#undef ZEB_SDK_ENTRY
};

extern ZebSdkEntries g_zkEntries;
