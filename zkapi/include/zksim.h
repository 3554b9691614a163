/*
 * zksim.h - run-time controls of the simulated SDK, for tests only.
 * The viewer never calls these. All return 0 or a negative error code.
 *
 * Faults: a fault makes a named SDK function (for example
 * "ZKInterfaceDeviceOpen") return the given code before doing anything.
 * The key narrows it to one target: a device ID (device open, stream ID,
 * stream open), an interface ID (interface open) or a decimal system index
 * (ZKLibSystemGetInfo, ZKLibSystemOpen). NULL or "" matches every call.
 * The code ZKSIM_NULL_RESULT makes the function return 0 but leave its
 * output handles at 0. A count > 0 makes the fault fire that many times.
 * Run-time faults are process-wide: they survive ZKLibClose and ZKLibInit.
 */
#ifndef ZKSIM_H
#define ZKSIM_H

#include "zkapi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Fault code meaning "return 0 with null outputs". */
#define ZKSIM_NULL_RESULT 0

/* Clears every run-time control (faults, ...). */
ZKAPI_EXPORT int ZKSimReset(void);

ZKAPI_EXPORT int ZKSimSetFault(const char* function, int code);
ZKAPI_EXPORT int ZKSimSetFaultEx(const char* function, const char* key, int code, int count);
ZKAPI_EXPORT int ZKSimClearFault(const char* function);
ZKAPI_EXPORT int ZKSimClearFaults(void);

/* Camera value store behind a remote-device handle (text form of a value). */
ZKAPI_EXPORT int ZKSimSetValue(ZK_HANDLE remoteDevice, const char* name, const char* value);
ZKAPI_EXPORT int ZKSimGetValue(ZK_HANDLE remoteDevice, const char* name, char* buffer, size_t size);

typedef int (*PFN_ZKSimReset)(void);
typedef int (*PFN_ZKSimSetFault)(const char* function, int code);
typedef int (*PFN_ZKSimSetFaultEx)(const char* function, const char* key, int code, int count);
typedef int (*PFN_ZKSimClearFault)(const char* function);
typedef int (*PFN_ZKSimClearFaults)(void);
typedef int (*PFN_ZKSimSetValue)(ZK_HANDLE remoteDevice, const char* name, const char* value);
typedef int (*PFN_ZKSimGetValue)(ZK_HANDLE remoteDevice, const char* name, char* buffer, size_t size);

#ifdef __cplusplus
}
#endif

#endif /* ZKSIM_H */
