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
 * ZKSimSetFaultAfter lets the first skip matching calls pass, then fails
 * count calls (0: every later one): "the third write fails once".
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

/* Clears every run-time control (faults, update latency, ...). */
ZKAPI_EXPORT int ZKSimReset(void);

ZKAPI_EXPORT int ZKSimSetFault(const char* function, int code);
ZKAPI_EXPORT int ZKSimSetFaultEx(const char* function, const char* key, int code, int count);
ZKAPI_EXPORT int ZKSimSetFaultAfter(const char* function, const char* key, int code, int skip, int count);
ZKAPI_EXPORT int ZKSimClearFault(const char* function);
ZKAPI_EXPORT int ZKSimClearFaults(void);

/* Camera value store behind a remote-device handle (text form of a value). */
ZKAPI_EXPORT int ZKSimSetValue(ZK_HANDLE remoteDevice, const char* name, const char* value);
ZKAPI_EXPORT int ZKSimGetValue(ZK_HANDLE remoteDevice, const char* name, char* buffer, size_t size);

/*
 * Features. Feature faults go through ZKSimSetFaultEx with the feature's
 * name as key ("ZKFeatureGetInfo", "ZKFeatureGetValueInt64" with -1005: the
 * value is delivered and -1005 returned, "ZKFeatureSetValueFloat",
 * "ZKFeatureCommandExecute", "ZKFeatureEnumSubFeatures", ...); for
 * "ZKFeatureGetByIndex" the key is the decimal index.
 * ZKSimSetCallbackThread chooses where invalidation callbacks run:
 * ZKSIM_CALLBACKS_NOTIFIER (the SDK's notifier thread, the default),
 * ZKSIM_CALLBACKS_CALLING (the thread whose call caused them),
 * ZKSIM_CALLBACKS_FOREIGN (a new thread per batch); -1 returns to the
 * environment's choice (ZKSIM_CALLBACK_THREAD=notifier|calling|foreign).
 * Cleared by ZKSimReset. ZKSimWaitCallbacks returns when the notifier
 * thread has delivered everything queued before the call.
 * ZKSimInvalidateFeature fires a feature's invalidation (and its
 * dependents') count times: an invalidation storm.
 * ZKSimSetCommandDuration makes a command of that module take the given
 * time; longer than the execute time-out gives -1011 after the time-out.
 */
enum { ZKSIM_CALLBACKS_NOTIFIER = 0, ZKSIM_CALLBACKS_CALLING = 1, ZKSIM_CALLBACKS_FOREIGN = 2 };
ZKAPI_EXPORT int ZKSimSetCallbackThread(int mode);
ZKAPI_EXPORT int ZKSimWaitCallbacks(void);
ZKAPI_EXPORT int ZKSimInvalidateFeature(ZK_HANDLE module, const char* name, int count);
ZKAPI_EXPORT int ZKSimSetCommandDuration(ZK_HANDLE module, const char* name, uint32_t milliseconds);
typedef int (*PFN_ZKSimSetCallbackThread)(int mode);
typedef int (*PFN_ZKSimWaitCallbacks)(void);
typedef int (*PFN_ZKSimInvalidateFeature)(ZK_HANDLE module, const char* name, int count);
typedef int (*PFN_ZKSimSetCommandDuration)(ZK_HANDLE module, const char* name, uint32_t milliseconds);

/*
 * Hot-plug, on the initialised library (-1002 otherwise); the cameras of the
 * producer descriptions come back at the next ZKLibInit.
 * ZKSimAddCamera plugs a camera into an interface (the first producer in
 * search order that has that interface ID). description holds "key=value"
 * pairs of a [Device] section of a producer description, separated by ';'
 * or line breaks, e.g. "id=DEV9;model=ZKG-130M;serial=9;accessStatus=2";
 * "id" is required. -1007: no such interface; -1004: the camera is there.
 * ZKSimRemoveCamera pulls it out; a NULL or empty interface ID takes the
 * first camera with that device ID. A device already open stays usable.
 * ZKSimSetAccessStatus changes the access status the camera reports and
 * obeys (1 ready, 2 read-only, 3 no access, other values open like 1).
 * ZKSimReset restores the described cameras and their access status.
 */
ZKAPI_EXPORT int ZKSimAddCamera(const char* interfaceId, const char* description);
ZKAPI_EXPORT int ZKSimRemoveCamera(const char* interfaceId, const char* deviceId);
ZKAPI_EXPORT int ZKSimSetAccessStatus(const char* interfaceId, const char* deviceId, int status);

/*
 * Slow enumeration: every ZKSystemUpdateInterfaceList and
 * ZKInterfaceUpdateDeviceList (key NULL or "") or the device list updates of
 * one interface (key = interface ID) take latencyMs; longer than the call's
 * time-out gives -1011 after the time-out. Overrides the producer's
 * updateLatencyMs; a negative latency removes the setting. Process-wide;
 * cleared by ZKSimReset. Failing enumeration: ZKSimSetFault on the update
 * functions.
 */
ZKAPI_EXPORT int ZKSimSetUpdateLatency(const char* key, int latencyMs);

/* Events and connections.
 * ZKSimRaiseRemoteDeviceEvent queues a remote-device event (type 4) on every
 * subscription of that device handle; the record's fields are big-endian.
 * ZKSimRaiseStreamEvent queues a data-stream event (type 5000) on every
 * subscription of that stream handle.
 * ZKSimUnplugCamera pulls the camera with that device ID: its open device
 * handles' connection subscriptions (type 4000) get a record with state 0,
 * then those handles are closed with everything below them (later calls give
 * -1006, pending event and stream waits end with -1012) and the camera
 * leaves its interface's device list. Its open streams fail every call but
 * ZKStreamRevokeBuffer and ZKStreamClose with -1006; their announced memory
 * stays valid until revoked or closed. ZKSimReplugCamera puts it back.
 * ZKSimReset plugs back every unplugged camera. */
/* ZKEventGetInfo command giving the number of waits blocked on the event (uint64). */
#define ZKSIM_EVENT_INFO_PENDING_WAITS 1000

ZKAPI_EXPORT int ZKSimRaiseRemoteDeviceEvent(ZK_HANDLE device, uint16_t eventId, uint16_t streamChannel,
                                             uint16_t blockId, uint64_t timestamp);
ZKAPI_EXPORT int ZKSimRaiseStreamEvent(ZK_HANDLE stream, int32_t signalType, uint32_t imageId, uint64_t timestamp);
ZKAPI_EXPORT int ZKSimUnplugCamera(const char* deviceId);
ZKAPI_EXPORT int ZKSimReplugCamera(const char* deviceId);

/*
 * Frame faults of the simulated streams, by device ID (NULL or "": every
 * camera; a camera's own setting wins over the general one). count > 0: the
 * next count frames (ZKSIM_FRAME_ID_GAP: the next count gaps); count 0:
 * every frame until cleared; a negative value clears the kind. Process-wide;
 * cleared by ZKSimReset. Other stream faults go through ZKSimSetFaultEx with
 * the device ID as key: "ZKStreamWaitForNewBuffer" (wait error codes, 0 =
 * success with null outputs), "ZKStreamBufferGetInfo", ...
 */
enum {
    ZKSIM_FRAME_ID_GAP = 1,     /* value N: the frame's ID is N above the due one (N lost, FrameLoss += N) */
    ZKSIM_FRAME_INCOMPLETE = 2, /* value 1: status incomplete, half of the image delivered */
    ZKSIM_FRAME_PIXEL_TYPE = 3, /* value: the record's pixel type (e.g. 0x010C0004), pixels unchanged */
    ZKSIM_FRAME_EMPTY = 4,      /* value 1: data, width, height and size 0 in the record */
    ZKSIM_FRAME_FLAT_OUT = 5,   /* value 1: generate as fast as possible, whatever the frame rate */
    ZKSIM_FRAME_PFNC_CODES = 6, /* value 1: records carry PFNC codes instead of the SDK's numbers */
    ZKSIM_FRAME_SET_ID = 7      /* value N: the frame's ID is N (repeat, restart); later ones follow */
};
ZKAPI_EXPORT int ZKSimSetFrameFault(const char* deviceId, int kind, int64_t value, int count);

/*
 * Frame counters of a camera since its stream's last start: frames made
 * while the camera ran, delivered into buffers, dropped for want of a queued
 * buffer (StreamLostFrameCount), and IDs skipped by ZKSIM_FRAME_ID_GAP
 * (FrameLoss). Any pointer may be NULL. -1007 for an unknown camera.
 */
ZKAPI_EXPORT int ZKSimGetFrameCounters(const char* deviceId, uint64_t* generated, uint64_t* delivered,
                                       uint64_t* lost, uint64_t* frameLoss);

/*
 * Registers of a camera's device module, by device ID, as raw bytes in the
 * camera's order: no access rules, ranges, faults or call-log lines (bytes
 * outside every register read 0 and are not written). Tests plant maps and
 * map sizes this way, and read what the viewer wrote. -1007: no such camera.
 * ZKDeviceRead/ZKDeviceWrite fault keys are the start address as "0x" and 8
 * lower-case hex digits ("ZKDeviceWrite@0x10004018=-1005").
 */
ZKAPI_EXPORT int ZKSimReadRegisters(const char* deviceId, uint64_t address, void* buffer, uint64_t length);
ZKAPI_EXPORT int ZKSimWriteRegisters(const char* deviceId, uint64_t address, const void* buffer, uint64_t length);

/*
 * Files of a camera's file store, by device ID, past faults, progress
 * callbacks and the call log. ZKSimReadCameraFile copies a file (size in/out
 * as for IDs: a NULL buffer asks for the size, a too small one gives -1016):
 * under "Userfile" the named file (-1007 when absent), under a single-file
 * entry its file (the name is ignored), under "Firmware" the last firmware
 * image the camera took since ZKLibInit or ZKSimReset (-1007: none).
 * ZKSimWriteCameraFile plants a file the same way (a user file is added or
 * replaced; -1020 when it does not fit). -1014: the camera has no file
 * access; -1009: an unknown selector. ZKSimReset restores the described files.
 */
ZKAPI_EXPORT int ZKSimReadCameraFile(const char* deviceId, const char* selector, const char* cameraFile, void* buffer,
                                     uint64_t* size);
ZKAPI_EXPORT int ZKSimWriteCameraFile(const char* deviceId, const char* selector, const char* cameraFile,
                                      const void* data, uint64_t size);

/*
 * Call delays: every call of the named SDK function (the image conversions
 * ZKUtilBuffer12BitTo8Bit, ZKUtilBuffer12BitTo16Bit, ZKUtilBuffer16BitTo8Bit,
 * ZKUtilBufferBayerToRGB, ZKUtilBufferBayerToRGB32) sleeps that long before
 * it reads its image; 0 removes the delay and wakes the sleeping calls.
 * ZKSimGetDelayedCalls gives how many calls sleep in the delay now.
 * Process-wide; cleared by ZKSimReset.
 */
ZKAPI_EXPORT int ZKSimSetCallDelay(const char* function, uint32_t milliseconds);
ZKAPI_EXPORT int ZKSimGetDelayedCalls(const char* function, uint32_t* count);

/*
 * Line levels: levels >= 0 pins what LineStatus and LineStatusAll of the
 * camera behind the remote-device handle read (bit i = line i); a negative
 * value returns to the simulated levels. Cleared by ZKSimReset.
 */
ZKAPI_EXPORT int ZKSimSetLineLevels(ZK_HANDLE remoteDevice, int64_t levels);

typedef int (*PFN_ZKSimReset)(void);
typedef int (*PFN_ZKSimSetFault)(const char* function, int code);
typedef int (*PFN_ZKSimSetFaultEx)(const char* function, const char* key, int code, int count);
typedef int (*PFN_ZKSimSetFaultAfter)(const char* function, const char* key, int code, int skip, int count);
typedef int (*PFN_ZKSimClearFault)(const char* function);
typedef int (*PFN_ZKSimClearFaults)(void);
typedef int (*PFN_ZKSimSetValue)(ZK_HANDLE remoteDevice, const char* name, const char* value);
typedef int (*PFN_ZKSimGetValue)(ZK_HANDLE remoteDevice, const char* name, char* buffer, size_t size);
typedef int (*PFN_ZKSimRaiseRemoteDeviceEvent)(ZK_HANDLE device, uint16_t eventId, uint16_t streamChannel,
                                               uint16_t blockId, uint64_t timestamp);
typedef int (*PFN_ZKSimRaiseStreamEvent)(ZK_HANDLE stream, int32_t signalType, uint32_t imageId, uint64_t timestamp);
typedef int (*PFN_ZKSimUnplugCamera)(const char* deviceId);
typedef int (*PFN_ZKSimReplugCamera)(const char* deviceId);
typedef int (*PFN_ZKSimAddCamera)(const char* interfaceId, const char* description);
typedef int (*PFN_ZKSimRemoveCamera)(const char* interfaceId, const char* deviceId);
typedef int (*PFN_ZKSimSetAccessStatus)(const char* interfaceId, const char* deviceId, int status);
typedef int (*PFN_ZKSimSetUpdateLatency)(const char* key, int latencyMs);

typedef int (*PFN_ZKSimReadRegisters)(const char* deviceId, uint64_t address, void* buffer, uint64_t length);
typedef int (*PFN_ZKSimWriteRegisters)(const char* deviceId, uint64_t address, const void* buffer, uint64_t length);
typedef int (*PFN_ZKSimReadCameraFile)(const char* deviceId, const char* selector, const char* cameraFile,
                                       void* buffer, uint64_t* size);
typedef int (*PFN_ZKSimWriteCameraFile)(const char* deviceId, const char* selector, const char* cameraFile,
                                        const void* data, uint64_t size);
typedef int (*PFN_ZKSimSetFrameFault)(const char* deviceId, int kind, int64_t value, int count);
typedef int (*PFN_ZKSimSetCallDelay)(const char* function, uint32_t milliseconds);
typedef int (*PFN_ZKSimGetDelayedCalls)(const char* function, uint32_t* count);
typedef int (*PFN_ZKSimSetLineLevels)(ZK_HANDLE remoteDevice, int64_t levels);
typedef int (*PFN_ZKSimGetFrameCounters)(const char* deviceId, uint64_t* generated, uint64_t* delivered,
                                         uint64_t* lost, uint64_t* frameLoss);

#ifdef __cplusplus
}
#endif

#endif /* ZKSIM_H */
