/*
 * zkapi.h - public interface of the Zkapi camera SDK.
 *
 * C ABI. Handles are opaque 64-bit values (0 is never a valid handle).
 * Every function returns 0 on success or a negative GenTL-style error code.
 * Records are fixed-size wire formats: sizes and offsets are checked below.
 *
 * Define ZKAPI_TYPES_ONLY before including to get the types and the
 * function-pointer typedefs without the function prototypes (the run-time
 * binding does this, since it defines guarded functions of the same names).
 */
#ifndef ZKAPI_H
#define ZKAPI_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZKAPI_BUILDING_LIBRARY)
/* Keeps the functions exported when the library is compiled with hidden default visibility.
   Programs that use the library get an empty macro. */
#define ZKAPI_EXPORT __attribute__((visibility("default")))
#else
#define ZKAPI_EXPORT
#endif

/* ---- Result codes ------------------------------------------------------ */
enum {
    /* The one value in this list that is not negative, so a test against zero and a test for less
       than zero agree. */
    ZK_SUCCESS = 0,
    /* The codes from here to -1022 run without a gap and carry the same numbers as their GenTL
       counterparts, so they must not be renumbered. */
    ZK_ERR_ERROR = -1001,
    ZK_ERR_NOT_INITIALIZED = -1002,
    ZK_ERR_NOT_IMPLEMENTED = -1003,
    ZK_ERR_RESOURCE_IN_USE = -1004,
    ZK_ERR_ACCESS_DENIED = -1005,
    ZK_ERR_INVALID_HANDLE = -1006,
    ZK_ERR_INVALID_ID = -1007,
    ZK_ERR_NO_DATA = -1008,
    ZK_ERR_INVALID_PARAMETER = -1009,
    ZK_ERR_IO = -1010,
    ZK_ERR_TIMEOUT = -1011,
    ZK_ERR_ABORT = -1012,
    ZK_ERR_INVALID_BUFFER = -1013,
    ZK_ERR_NOT_AVAILABLE = -1014,
    ZK_ERR_INVALID_ADDRESS = -1015,
    ZK_ERR_BUFFER_TOO_SMALL = -1016,
    ZK_ERR_INVALID_INDEX = -1017,
    ZK_ERR_PARSING_CHUNK_DATA = -1018,
    ZK_ERR_INVALID_VALUE = -1019,
    ZK_ERR_RESOURCE_EXHAUSTED = -1020,
    ZK_ERR_OUT_OF_MEMORY = -1021,
    ZK_ERR_BUSY = -1022,
    /* These two lie outside the block from -1001 to -1022, so a range test on that block misses
       them. */
    ZK_ERR_GENICAM_LOAD = -2008,
    ZK_ERR_GENICAM_CACHE = -2009
};

/* ---- Constants ----------------------------------------------------------- */
enum {
    /* Values for the accessMode argument of ZKInterfaceDeviceOpen. A mode left at zero matches
       none of them. */
    ZK_ACCESS_READONLY = 2,   /* device open modes */
    ZK_ACCESS_CONTROL = 3,
    ZK_ACCESS_EXCLUSIVE = 4
};

/* A different scale from the open modes, although 2 is read-only in both: 3 means control there
   and no access here. An accessStatus must therefore be translated, not passed on as an
   accessMode. */
enum {
    ZK_DEVICE_STATUS_READY = 1, /* access status of ZK_DEVICE_INFO */
    ZK_DEVICE_STATUS_READONLY = 2,
    ZK_DEVICE_STATUS_NOACCESS = 3
};

enum {
    /* The number chosen here settles which record a wait delivers. ZKEventWait takes a void
       pointer and a size, so the compiler cannot notice a buffer of the wrong record type. */
    ZK_EVENT_REMOTE_DEVICE = 4,       /* record ZK_EVENT_REMOTE_DEVICE_DATA */
    ZK_EVENT_DEVICE_CONNECTION = 4000, /* record ZK_EVENT_DEVICE_CONNECTION_DATA */
    ZK_EVENT_DS_ACQUISITION = 5000     /* record ZK_EVENT_DS_ACQUISITION_DATA */
};

/* The numbering starts at 2, so a zeroed ZK_FEATURE_INFO names none of these types. The field that
   holds the type is one byte wide, which limits new values to 255. */
enum {
    ZK_FEATURE_INTEGER = 2,
    ZK_FEATURE_BOOLEAN = 3,
    ZK_FEATURE_COMMAND = 4,
    ZK_FEATURE_FLOAT = 5,
    ZK_FEATURE_STRING = 6,
    ZK_FEATURE_REGISTER = 7,
    ZK_FEATURE_CATEGORY = 8,
    ZK_FEATURE_ENUMERATION = 9
};

/* Values below 4 have no name here, so a switch over the representation field needs a default
   branch. A zeroed field does not mean NONE, which is 7. */
enum {
    ZK_REPRESENTATION_HEX = 4,
    ZK_REPRESENTATION_IPV4 = 5,
    ZK_REPRESENTATION_MAC = 6,
    ZK_REPRESENTATION_NONE = 7
};

/* Ordered from the widest audience to the narrowest, so a viewer can filter with one comparison:
   at level 1, features with visibility 0 and 1 pass and those with 2 and 3 do not. */
enum {
    ZK_VISIBILITY_BEGINNER = 0,
    ZK_VISIBILITY_EXPERT = 1,
    ZK_VISIBILITY_GURU = 2,
    ZK_VISIBILITY_INVISIBLE = 3
};

/* Values for the format argument of ZKUtilSaveImageToFile. Zero is a real format, PNG, so it
   cannot stand for a format not chosen. */
enum {
    ZK_IMAGE_FILE_PNG = 0,
    ZK_IMAGE_FILE_BMP = 1,
    ZK_IMAGE_FILE_RAW = 2
};

/* Separate bits, to be joined with OR for ZKLogSetGlobalDebugLevel: errors and warnings together
   are 0x6, and the five named bits give 0x1000002E. The mask is a set and not a threshold, so
   TRACE alone does not include ERROR. */
enum {
    ZK_LOG_ERROR = 0x2,
    ZK_LOG_WARNING = 0x4,
    ZK_LOG_INFO = 0x8,
    ZK_LOG_TRACE = 0x20,
    ZK_LOG_CAMERA = 0x10000000
};

/* The largest number a uint32_t timeout can hold. The next lower one, taken as milliseconds, is
   already a wait of about 49.7 days. */
#define ZK_INFINITE 0xFFFFFFFFu
/* Part of the binary layout: another value would move the fields that follow each text, and the
   checks at the end would stop the build. A field has room for 511 characters and the terminating
   zero. */
#define ZK_TEXT_SIZE 512

/* A plain integer, so its size does not depend on the platform's pointers. The compiler cannot
   tell a system, device, stream or feature handle apart, so swapped handle arguments compile
   without a warning. */
typedef uint64_t ZK_HANDLE;

/* ---- Records ------------------------------------------------------------- */

/* Transport layer (one producer file). */
typedef struct ZK_TL_INFO {
    /* The same record is filled by index through ZKLibSystemGetInfo, before a system is opened,
       and by handle through ZKSystemGetInfo afterwards. */
    char id[ZK_TEXT_SIZE];          /*    0 */
    char vendor[ZK_TEXT_SIZE];      /*  512 */
    char model[ZK_TEXT_SIZE];       /* 1024 */
    char version[ZK_TEXT_SIZE];     /* 1536 */
    char tlType[ZK_TEXT_SIZE];      /* 2048 */
    char fileName[ZK_TEXT_SIZE];    /* 2560 */
    char fullPath[ZK_TEXT_SIZE];    /* 3072 */
    char displayName[ZK_TEXT_SIZE]; /* 3584 */
    /* These 32-bit numbers are the widest members, so the record needs 4-byte alignment and gets
       no padding at its end. */
    int32_t charEncoding;           /* 4096 */
    int32_t gentlVersionMajor;      /* 4100 */
    int32_t gentlVersionMinor;      /* 4104 */
} ZK_TL_INFO;

typedef struct ZK_INTERFACE_INFO {
    /* Gives the record 8-byte alignment and puts the first text at offset 8. */
    uint64_t reserved0;             /*    0 */
    char id[ZK_TEXT_SIZE];          /*    8 */
    char displayName[ZK_TEXT_SIZE]; /*  520 */
    char tlType[ZK_TEXT_SIZE];      /* 1032 */
    /* The network addresses are carried as text, not as packed numbers, so they need parsing
       before any arithmetic on them. */
    char ipAddress[ZK_TEXT_SIZE];   /* 1544 */
    char subnet[ZK_TEXT_SIZE];      /* 2056 */
    char gateway[ZK_TEXT_SIZE];     /* 2568 */
} ZK_INTERFACE_INFO;

/* Filled by device id through ZKInterfaceDeviceGetInfo, without a device handle, or through
   ZKDeviceGetInfo once the device is open. */
typedef struct ZK_DEVICE_INFO {
    uint64_t reserved0;              /*    0 */
    char id[ZK_TEXT_SIZE];           /*    8 */
    char vendor[ZK_TEXT_SIZE];       /*  520 */
    char model[ZK_TEXT_SIZE];        /* 1032 */
    char displayName[ZK_TEXT_SIZE];  /* 1544 */
    char tlType[ZK_TEXT_SIZE];       /* 2056 */
    /* Holds a ZK_DEVICE_STATUS_ value. Its four bytes shift the texts after it, so userName starts
       at 2572 and no longer on a multiple of 8. */
    int32_t accessStatus;            /* 2568 */
    char userName[ZK_TEXT_SIZE];     /* 2572 */
    char serial[ZK_TEXT_SIZE];       /* 3084 */
    char version[ZK_TEXT_SIZE];      /* 3596 */
    char ipAddress[ZK_TEXT_SIZE];    /* 4108 */
    /* Must stay: the compiler adds no padding before a char array, so without these bytes subnet
       would start at 4620 instead of 4632. */
    char reserved1[12];              /* 4620 */
    char subnet[ZK_TEXT_SIZE];       /* 4632 */
    char macAddress[ZK_TEXT_SIZE];   /* 5144 */
} ZK_DEVICE_INFO;

typedef struct ZK_FEATURE_INFO {
    /* Compare with the ZK_FEATURE_ constants before using the limits below, as the integer, float,
       string and enumeration details have separate fields. */
    uint8_t type;                    /*    0 */
    /* Starts at the odd offset 1, which works because char arrays have no alignment needs. A wider
       type field would push the four texts along. */
    char name[ZK_TEXT_SIZE];         /*    1 */
    char treeName[ZK_TEXT_SIZE];     /*  513 */
    char displayName[ZK_TEXT_SIZE];  /* 1025 */
    char toolTip[ZK_TEXT_SIZE];      /* 1537 */
    uint8_t depth;                   /* 2049 */
    uint8_t visibility;              /* 2050 */
    uint8_t isAvailable;             /* 2051 */
    uint8_t isReadable;              /* 2052 */
    /* Separate from isReadable: one tells whether the value can be read, the other that it cannot
       be written. */
    uint8_t isReadOnly;              /* 2053 */
    uint8_t isVolatile;              /* 2054 */
    /* Fills the single byte up to 2056, the multiple of 8 that intMin needs. The compiler would
       pad here anyway; the name makes the byte visible in the layout. */
    uint8_t reserved0;               /* 2055 */
    int64_t intMin;                  /* 2056 */
    int64_t intMax;                  /* 2064 */
    int64_t intIncrement;            /* 2072 */
    /* Floating-point limits have their own fields because a double holds whole numbers exactly
       only up to 2 to the power 53, too few for the 64-bit integer limits. */
    double floatMin;                 /* 2080 */
    double floatMax;                 /* 2088 */
    double floatIncrement;           /* 2096 */
    uint8_t representation;          /* 2104 */
    uint8_t notation;                /* 2105 */
    /* Brings the two single bytes before it up to 2112. A new one-byte field could take one of
       these without moving precision. */
    uint8_t reserved1[6];            /* 2106 */
    int32_t precision;               /* 2112 */
    int32_t reserved2;               /* 2116 */
    int32_t maxLength;               /* 2120 */
    int32_t entryCount;              /* 2124 */
    int32_t enumIndex;               /* 2128 */
    /* Reaches from 2132 to the start of unit at 2152; a char array would otherwise follow
       enumIndex directly. */
    uint8_t reserved3[20];           /* 2132 */
    char unit[ZK_TEXT_SIZE];         /* 2152 */
} ZK_FEATURE_INFO;

typedef struct ZK_STREAM_INFO {
    char id[ZK_TEXT_SIZE];           /*    0 */
    /* The counters are 64 bits wide and start at 512, already a multiple of 8, so no filler is
       needed after the id. */
    uint64_t numAnnounced;           /*  512 */
    uint64_t numQueued;              /*  520 */
    uint64_t numDelivered;           /*  528 */
    uint64_t numUnderrun;            /*  536 */
    uint64_t numAwaitDelivery;       /*  544 */
    /* A size in bytes, unlike the buffer counts before it. */
    uint64_t payloadSize;            /*  552 */
    uint8_t isGrabbing;              /*  560 */
    uint8_t definesPayloadSize;      /*  561 */
    /* An odd-looking length that ends the record on 562 + 542 = 1104, a multiple of 8, so the
       compiler adds nothing after it. */
    uint8_t reserved[542];           /*  562 */
} ZK_STREAM_INFO;

/* Buffer / image record: filled by ZKStreamBufferGetInfo, given to the utilities. */
typedef struct ZK_BUFFER_INFO {
    /* The offsets in this record count on 8-byte pointers. With 4-byte pointers width would land
       at 8, and the check on it would stop the build. */
    void* data;                      /*  0: image bytes */
    /* ZebPixelReadout reads this as 16-bit words, one per pixel, for 12-bit and 16-bit formats,
       and gives no text when it is null. */
    void* data2;                     /*  8: second image (viewer's own buffers) */
    /* Unsigned and 64 bits wide: compare a signed coordinate only after ruling out negative
       values, as ZebPixelReadout does. */
    uint64_t width;                  /* 16 */
    uint64_t height;                 /* 24 */
    /* Counts bytes and not pixels: 1920 x 1080 pixels of 16 bits without row padding take 4147200. */
    uint64_t size;                   /* 32: image size in bytes */
    uint32_t status;                 /* 40: ZK_BUFFER_STATUS_* */
    /* Holds the place between the 32-bit status and the 64-bit pixelType, which needs a multiple
       of 8. */
    uint32_t reserved0;              /* 44 */
    /* Tells how the bytes behind data are to be read, so it has to be kept in step when data is
       replaced by a converted image. */
    uint64_t pixelType;              /* 48 */
    uint64_t frameId;                /* 56 */
    uint64_t timestamp;              /* 64 */
    /* Completes the 96 bytes. The conversion functions take this record by value, so a change of
       its size would break calls between a program and a library built with different headers.
       Such a call copies the record but not the image, which stays in the caller's memory. */
    uint8_t reserved1[24];           /* 72 */
} ZK_BUFFER_INFO;

enum {
    /* Zero means complete, so a record that was cleared but never filled looks like a good image.
       Check the return code of ZKStreamBufferGetInfo before trusting the status. */
    ZK_BUFFER_STATUS_COMPLETE = 0,
    ZK_BUFFER_STATUS_INCOMPLETE = 1
};

#pragma pack(push, 1)
/* Remote-device event (type 4). Fields are big-endian. */
typedef struct ZK_EVENT_REMOTE_DEVICE_DATA {
    /* The members are byte arrays throughout, so the record can lie at any address and no field is
       swapped by a plain copy. */
    uint8_t reserved0[8];            /*  0 */
    /* The high byte comes first: bytes 0x12 0x34 are the id 0x1234. Build the number from the
       bytes instead of casting the address, which would swap it on a little-endian machine. */
    uint8_t eventId[2];              /*  8 */
    uint8_t streamChannel[2];        /* 10 */
    uint8_t blockId[2];              /* 12 */
    /* The upper half of a 64-bit time. Widen it to 64 bits before shifting by 32: a high half of 1
       and a low half of 2 make 4294967298. */
    uint8_t timestampHigh[4];        /* 14 */
    uint8_t timestampLow[4];         /* 18 */
    uint8_t payload[524];            /* 22 */
} ZK_EVENT_REMOTE_DEVICE_DATA;
#pragma pack(pop)

/* Device connection event (type 4000). */
typedef struct ZK_EVENT_DEVICE_CONNECTION_DATA {
    /* Two values mean gone, so compare with 1 to learn whether the device is there; a test for 0
       alone misses state 3. */
    int32_t state;                   /* 0: 0 or 3 = gone, 1 = connected */
    uint8_t reserved[256];           /* 4 */
} ZK_EVENT_DEVICE_CONNECTION_DATA;

/* Data-stream acquisition event (type 5000). */
typedef struct ZK_EVENT_DS_ACQUISITION_DATA {
    /* Together with imageId this fills 8 bytes, so timestamp is aligned without a filler. Unlike
       the remote-device record, this one has native integers. */
    int32_t signalType;              /*  0 */
    uint32_t imageId;                /*  4 */
    uint64_t timestamp;              /*  8 */
    uint8_t reserved[16];            /* 16 */
} ZK_EVENT_DS_ACQUISITION_DATA;

/* ---- Callbacks ----------------------------------------------------------- */
typedef void (*ZK_INVALIDATE_CB)(void* context, const char* featureName);
/* Also hands over the feature's handle, so one callback can serve several features without looking
   them up by name. It is registered with ZKFeatureRegisterInvalidateCB2, while the form without a
   handle goes to ZKFeatureRegisterInvalidateCB. */
typedef void (*ZK_INVALIDATE_CB2)(void* context, ZK_HANDLE feature, const char* featureName);
/* The unregister function takes the context and the callback again, so whoever registers has to
   keep both values. */
typedef void (*ZK_FILE_ACCESS_CB)(void* context, int64_t* remaining, const char* fileName,
                                  const char* operation);
/* The text arrives without arguments, so print it as data, for example through "%s", and do not
   use it as a format string: a percent sign in it would be taken for a conversion. */
typedef void (*ZK_LOG_CB)(void* context, const char* module, uint32_t level, const char* text);

/* ---- Functions ------------------------------------------------------------
 * ZKAPI_FUNCTIONS(X) lists all exported functions but ZKLogTraceA (variadic),
 * in the binding's load order. X(number, name, (parameters), (arguments)).
 */
#define ZKAPI_FUNCTIONS_1_66(X) \
    X(1, ZKLibInit, (const char* genTLPath, const char* genicamRoot, const char* genicamCache, const char* clProtocolDir), (genTLPath, genicamRoot, genicamCache, clProtocolDir)) \
    X(2, ZKLibSystemGetCount, (uint32_t* count), (count)) \
    X(3, ZKLibSystemGetInfo, (uint32_t index, ZK_TL_INFO* info), (index, info)) \
    X(4, ZKLibSystemOpen, (uint32_t index, ZK_HANDLE* system), (index, system)) \
    X(5, ZKLibClose, (void), ()) \
    X(6, ZKSystemGetInfo, (ZK_HANDLE system, ZK_TL_INFO* info), (system, info)) \
    X(7, ZKSystemUpdateInterfaceList, (ZK_HANDLE system, bool* changed, uint32_t timeoutMs), (system, changed, timeoutMs)) \
    X(8, ZKSystemGetNumInterfaces, (ZK_HANDLE system, uint32_t* count), (system, count)) \
    X(9, ZKSystemGetInterfaceId, (ZK_HANDLE system, uint32_t index, char* id, size_t* size), (system, index, id, size)) \
    X(10, ZKSystemInterfaceGetInfo, (ZK_HANDLE system, const char* interfaceId, ZK_INTERFACE_INFO* info), (system, interfaceId, info)) \
    X(11, ZKSystemInterfaceOpen, (ZK_HANDLE system, const char* interfaceId, ZK_HANDLE* iface), (system, interfaceId, iface)) \
    X(12, ZKSystemClose, (ZK_HANDLE system), (system)) \
    X(13, ZKInterfaceGetInfo, (ZK_HANDLE iface, ZK_INTERFACE_INFO* info), (iface, info)) \
    X(14, ZKInterfaceUpdateDeviceList, (ZK_HANDLE iface, bool* changed, uint32_t timeoutMs), (iface, changed, timeoutMs)) \
    X(15, ZKInterfaceGetNumDevices, (ZK_HANDLE iface, uint32_t* count), (iface, count)) \
    X(16, ZKInterfaceGetDeviceId, (ZK_HANDLE iface, uint32_t index, char* id, size_t* size), (iface, index, id, size)) \
    X(17, ZKInterfaceDeviceGetInfo, (ZK_HANDLE iface, const char* deviceId, ZK_DEVICE_INFO* info), (iface, deviceId, info)) \
    X(18, ZKInterfaceDeviceOpen, (ZK_HANDLE iface, const char* deviceId, int32_t accessMode, ZK_HANDLE* device, ZK_HANDLE* remoteDevice), (iface, deviceId, accessMode, device, remoteDevice)) \
    X(19, ZKInterfaceClose, (ZK_HANDLE iface), (iface)) \
    X(20, ZKDeviceGetInfo, (ZK_HANDLE device, ZK_DEVICE_INFO* info), (device, info)) \
    X(21, ZKDeviceGetNumStreams, (ZK_HANDLE device, uint32_t* count), (device, count)) \
    X(22, ZKDeviceGetStreamId, (ZK_HANDLE device, uint32_t index, char* id, size_t* size), (device, index, id, size)) \
    X(23, ZKDeviceSaveSettings, (ZK_HANDLE device, const char* path), (device, path)) \
    X(24, ZKDeviceLoadSettings, (ZK_HANDLE device, const char* path), (device, path)) \
    X(25, ZKDeviceRead, (ZK_HANDLE device, uint64_t address, void* buffer, uint64_t* length), (device, address, buffer, length)) \
    X(26, ZKDeviceWrite, (ZK_HANDLE device, uint64_t address, const void* buffer, uint64_t* length), (device, address, buffer, length)) \
    X(27, ZKDeviceStreamOpen, (ZK_HANDLE device, const char* streamId, ZK_HANDLE* stream), (device, streamId, stream)) \
    X(28, ZKDeviceClose, (ZK_HANDLE device), (device)) \
    X(29, ZKStreamAcquisitionStart, (ZK_HANDLE stream, uint32_t flags, int64_t imageCount), (stream, flags, imageCount)) \
    X(30, ZKStreamAcquisitionStop, (ZK_HANDLE stream, uint32_t flags), (stream, flags)) \
    X(31, ZKStreamAnnounceBuffer, (ZK_HANDLE stream, void* memory, uint64_t size, void* privateData, ZK_HANDLE* buffer), (stream, memory, size, privateData, buffer)) \
    X(32, ZKStreamAllocAndAnnounceBuffer, (ZK_HANDLE stream, uint64_t size, void* privateData, ZK_HANDLE* buffer), (stream, size, privateData, buffer)) \
    X(33, ZKStreamRevokeBuffer, (ZK_HANDLE stream, ZK_HANDLE buffer, void** memory, void** privateData), (stream, buffer, memory, privateData)) \
    X(34, ZKStreamQueueBuffer, (ZK_HANDLE stream, ZK_HANDLE buffer), (stream, buffer)) \
    X(35, ZKStreamGetBufferId, (ZK_HANDLE stream, uint32_t index, ZK_HANDLE* buffer), (stream, index, buffer)) \
    X(36, ZKStreamFlushQueue, (ZK_HANDLE stream, uint32_t mode), (stream, mode)) \
    X(37, ZKStreamWaitForNewBuffer, (ZK_HANDLE stream, void** privateData, ZK_HANDLE* buffer, uint32_t timeoutMs), (stream, privateData, buffer, timeoutMs)) \
    X(38, ZKStreamBufferGetInfo, (ZK_HANDLE stream, ZK_HANDLE buffer, ZK_BUFFER_INFO* info), (stream, buffer, info)) \
    X(39, ZKStreamClose, (ZK_HANDLE stream), (stream)) \
    X(40, ZKFeatureGetByName, (ZK_HANDLE module, const char* name, ZK_HANDLE* feature), (module, name, feature)) \
    X(41, ZKFeatureGetByIndex, (ZK_HANDLE module, uint32_t index, ZK_HANDLE* feature), (module, index, feature)) \
    X(42, ZKFeatureGetInfo, (ZK_HANDLE module, ZK_HANDLE feature, ZK_FEATURE_INFO* info), (module, feature, info)) \
    X(43, ZKFeatureGetValueBool, (ZK_HANDLE module, ZK_HANDLE feature, bool* value, bool verify, bool ignoreCache), (module, feature, value, verify, ignoreCache)) \
    X(44, ZKFeatureGetValueInt64, (ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool verify, bool ignoreCache), (module, feature, value, verify, ignoreCache)) \
    X(45, ZKFeatureGetValueFloat, (ZK_HANDLE module, ZK_HANDLE feature, double* value, bool verify, bool ignoreCache), (module, feature, value, verify, ignoreCache)) \
    X(46, ZKFeatureGetValueString, (ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize, bool verify, bool ignoreCache), (module, feature, buffer, bufferSize, verify, ignoreCache)) \
    X(47, ZKFeatureGetRegister, (ZK_HANDLE module, ZK_HANDLE feature, void* buffer, uint64_t* length, bool verify, bool ignoreCache), (module, feature, buffer, length, verify, ignoreCache)) \
    X(48, ZKFeatureGetValueInt64Enum, (ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool verify, bool ignoreCache), (module, feature, value, verify, ignoreCache)) \
    X(49, ZKFeatureSetValueBool, (ZK_HANDLE module, ZK_HANDLE feature, bool value, bool verify), (module, feature, value, verify)) \
    X(50, ZKFeatureSetValueInt64, (ZK_HANDLE module, ZK_HANDLE feature, int64_t value, bool verify), (module, feature, value, verify)) \
    X(51, ZKFeatureSetValueFloat, (ZK_HANDLE module, ZK_HANDLE feature, double value, bool verify), (module, feature, value, verify)) \
    X(52, ZKFeatureSetValueString, (ZK_HANDLE module, ZK_HANDLE feature, const char* value, bool verify), (module, feature, value, verify)) \
    X(53, ZKFeatureSetRegister, (ZK_HANDLE module, ZK_HANDLE feature, const void* buffer, uint64_t length, bool verify), (module, feature, buffer, length, verify)) \
    X(54, ZKFeatureSetValueInt64Enum, (ZK_HANDLE module, ZK_HANDLE feature, int64_t value, bool verify), (module, feature, value, verify)) \
    X(55, ZKFeatureCommandExecute, (ZK_HANDLE module, ZK_HANDLE feature, uint32_t timeoutMs, bool waitDone), (module, feature, timeoutMs, waitDone)) \
    X(56, ZKFeatureEnumSubFeatures, (ZK_HANDLE module, ZK_HANDLE feature, uint32_t index, char* name, uint32_t nameSize, int64_t* value), (module, feature, index, name, nameSize, value)) \
    X(57, ZKFeatureRegisterInvalidateCB, (ZK_HANDLE module, ZK_HANDLE feature, void* context, ZK_INVALIDATE_CB callback), (module, feature, context, callback)) \
    X(58, ZKFeatureUnRegisterInvalidateCB, (ZK_HANDLE module, ZK_HANDLE feature), (module, feature)) \
    X(59, ZKUtilBuffer12BitTo8Bit, (ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize), (image, destination, destinationSize)) \
    X(60, ZKUtilBuffer12BitTo16Bit, (ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize), (image, destination, destinationSize)) \
    X(61, ZKUtilBuffer16BitTo8Bit, (ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize), (image, destination, destinationSize)) \
    X(62, ZKUtilBufferBayerToRGB, (ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize), (image, destination, destinationSize)) \
    X(63, ZKLogRegister, (void* context, ZK_LOG_CB callback), (context, callback)) \
    X(64, ZKLogEnableWindbg, (bool enable), (enable)) \
    X(65, ZKLogEnableFileLogging, (bool enable, const char* path), (enable, path)) \
    X(66, ZKLogSetGlobalDebugLevel, (uint32_t mask), (mask))

/* 67 is ZKLogTraceA, declared on its own below. */

#define ZKAPI_FUNCTIONS_68_91(X) \
    X(68, ZKUtilBufferBayerToRGB32, (ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize), (image, destination, destinationSize)) \
    X(69, ZKLibIsVersionCompliant, (uint32_t major, uint32_t minor, bool* compliant), (major, minor, compliant)) \
    X(70, ZKFeatureGetValueEnum, (ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize, bool verify, bool ignoreCache), (module, feature, buffer, bufferSize, verify, ignoreCache)) \
    X(71, ZKFeatureSetValueEnum, (ZK_HANDLE module, ZK_HANDLE feature, const char* entry, bool verify), (module, feature, entry, verify)) \
    X(72, ZKDeviceSaveSettingsToString, (ZK_HANDLE device, char* buffer, uint64_t* size), (device, buffer, size)) \
    X(73, ZKDeviceLoadSettingsFromString, (ZK_HANDLE device, const char* text), (device, text)) \
    X(74, ZKFeatureListRefresh, (ZK_HANDLE module), (module)) \
    X(75, ZKUtilSaveImageToPNGFile, (const ZK_BUFFER_INFO* image, const char* path), (image, path)) \
    X(76, ZKFeatureGetDescription, (ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize), (module, feature, buffer, bufferSize)) \
    X(77, ZKFeatureRegisterInvalidateCB2, (ZK_HANDLE module, ZK_HANDLE feature, void* context, ZK_INVALIDATE_CB2 callback), (module, feature, context, callback)) \
    X(78, ZKEventRegister, (ZK_HANDLE module, int32_t eventType, ZK_HANDLE* event), (module, eventType, event)) \
    X(79, ZKEventUnRegister, (ZK_HANDLE module, ZK_HANDLE event), (module, event)) \
    X(80, ZKEventGetInfo, (ZK_HANDLE module, ZK_HANDLE event, int32_t command, void* buffer, uint64_t* size), (module, event, command, buffer, size)) \
    X(81, ZKEventWait, (ZK_HANDLE module, ZK_HANDLE event, void* buffer, uint64_t* size, uint32_t timeoutMs), (module, event, buffer, size, timeoutMs)) \
    X(82, ZKEventFlush, (ZK_HANDLE module, ZK_HANDLE event), (module, event)) \
    X(83, ZKEventKill, (ZK_HANDLE module, ZK_HANDLE event), (module, event)) \
    X(84, ZKUtilSaveImageToFile, (const ZK_BUFFER_INFO* image, const char* path, int32_t format), (image, path, format)) \
    X(85, ZKStreamGetInfo, (ZK_HANDLE stream, ZK_STREAM_INFO* info), (stream, info)) \
    X(86, ZKRegisterDeviceWrite, (ZK_HANDLE module, ZK_HANDLE feature, const void* buffer, uint64_t* length, bool flag, uint64_t offset), (module, feature, buffer, length, flag, offset)) \
    X(87, ZKDeviceSaveFile, (ZK_HANDLE device, const char* localPath, const char* cameraFile, const char* selector, int64_t* result), (device, localPath, cameraFile, selector, result)) \
    X(88, ZKDeviceLoadFile, (ZK_HANDLE device, const char* cameraFile, const char* localPath, const char* selector, int64_t* result), (device, cameraFile, localPath, selector, result)) \
    X(89, ZKDeviceDeleteFile, (ZK_HANDLE device, const char* cameraFile, const char* selector), (device, cameraFile, selector)) \
    X(90, ZKDeviceRegisterFileAccessCB, (ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback), (device, context, callback)) \
    X(91, ZKDeviceUnRegisterFileAccessCB, (ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback), (device, context, callback))

/* Joins the two lists around number 67, so the numbers have a gap: 90 entries carry numbers up to
   91, and a table indexed by number must allow for that. Each entry's last part repeats its
   parameter names in order, so that a forwarding function can be generated from it. ZKLogTraceA
   cannot be an entry, because a variadic argument list cannot be passed on by name. */
#define ZKAPI_FUNCTIONS(X) ZKAPI_FUNCTIONS_1_66(X) ZKAPI_FUNCTIONS_68_91(X)

/* Function-pointer types: PFN_ZKLibInit and so on. */
#define ZKAPI_DECLARE_PFN(number, name, params, args) typedef int (*PFN_##name) params;
/* Entry 5 becomes typedef int (*PFN_ZKLibClose)(void). The semicolon is part of the macro, so none
   follows the list. */
ZKAPI_FUNCTIONS(ZKAPI_DECLARE_PFN)
#undef ZKAPI_DECLARE_PFN
typedef int (*PFN_ZKLogTraceA)(const char* module, uint32_t level, const char* format, ...);

#ifndef ZKAPI_TYPES_ONLY
/* Entry 28 becomes int ZKDeviceClose(ZK_HANDLE device). Prototype and pointer type come from the
   same entry, so they cannot drift apart. */
#define ZKAPI_DECLARE_PROTOTYPE(number, name, params, args) ZKAPI_EXPORT int name params;
ZKAPI_FUNCTIONS(ZKAPI_DECLARE_PROTOTYPE)
#undef ZKAPI_DECLARE_PROTOTYPE
ZKAPI_EXPORT int ZKLogTraceA(const char* module, uint32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
#endif

/* ---- Layout checks ------------------------------------------------------- */
#ifdef __cplusplus
#define ZKAPI_STATIC_ASSERT static_assert
#else
/* C11 spells the keyword this way. Both forms work at compile time and add nothing to the program. */
#define ZKAPI_STATIC_ASSERT _Static_assert
#endif
/* Eight texts of 512 bytes and three 4-byte numbers: 4096 + 12. Swapping two texts would leave
   this sum unchanged, which is why offsets are checked as well. */
ZKAPI_STATIC_ASSERT(sizeof(ZK_TL_INFO) == 4108, "ZK_TL_INFO size");
ZKAPI_STATIC_ASSERT(offsetof(ZK_TL_INFO, tlType) == 2048, "ZK_TL_INFO.tlType");
ZKAPI_STATIC_ASSERT(offsetof(ZK_TL_INFO, fullPath) == 3072, "ZK_TL_INFO.fullPath");
ZKAPI_STATIC_ASSERT(offsetof(ZK_TL_INFO, displayName) == 3584, "ZK_TL_INFO.displayName");
/* 8 + 6 * 512 = 3080, a multiple of 8, so there is no padding at the end. */
ZKAPI_STATIC_ASSERT(sizeof(ZK_INTERFACE_INFO) == 3080, "ZK_INTERFACE_INFO size");
ZKAPI_STATIC_ASSERT(offsetof(ZK_INTERFACE_INFO, id) == 8, "ZK_INTERFACE_INFO.id");
ZKAPI_STATIC_ASSERT(offsetof(ZK_INTERFACE_INFO, displayName) == 520, "ZK_INTERFACE_INFO.displayName");
ZKAPI_STATIC_ASSERT(offsetof(ZK_INTERFACE_INFO, subnet) == 2056, "ZK_INTERFACE_INFO.subnet");
/* The last text starts at 5144 and ends at 5656, again a multiple of 8. */
ZKAPI_STATIC_ASSERT(sizeof(ZK_DEVICE_INFO) == 5656, "ZK_DEVICE_INFO size");
ZKAPI_STATIC_ASSERT(offsetof(ZK_DEVICE_INFO, id) == 8, "ZK_DEVICE_INFO.id");
ZKAPI_STATIC_ASSERT(offsetof(ZK_DEVICE_INFO, vendor) == 520, "ZK_DEVICE_INFO.vendor");
ZKAPI_STATIC_ASSERT(offsetof(ZK_DEVICE_INFO, model) == 1032, "ZK_DEVICE_INFO.model");
ZKAPI_STATIC_ASSERT(offsetof(ZK_DEVICE_INFO, tlType) == 2056, "ZK_DEVICE_INFO.tlType");
/* Five texts follow the first 8 bytes: 8 + 5 * 512 = 2568. */
ZKAPI_STATIC_ASSERT(offsetof(ZK_DEVICE_INFO, accessStatus) == 2568, "ZK_DEVICE_INFO.accessStatus");
ZKAPI_STATIC_ASSERT(offsetof(ZK_DEVICE_INFO, serial) == 3084, "ZK_DEVICE_INFO.serial");
ZKAPI_STATIC_ASSERT(offsetof(ZK_DEVICE_INFO, version) == 3596, "ZK_DEVICE_INFO.version");
/* Four texts after userName's start at 2572 end at 4620, and the 12 reserved bytes lead to 4632. */
ZKAPI_STATIC_ASSERT(offsetof(ZK_DEVICE_INFO, subnet) == 4632, "ZK_DEVICE_INFO.subnet");
/* unit starts at 2152 and its 512 bytes end the record at 2664, which is 333 * 8. */
ZKAPI_STATIC_ASSERT(sizeof(ZK_FEATURE_INFO) == 2664, "ZK_FEATURE_INFO size");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, name) == 1, "ZK_FEATURE_INFO.name");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, treeName) == 513, "ZK_FEATURE_INFO.treeName");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, displayName) == 1025, "ZK_FEATURE_INFO.displayName");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, toolTip) == 1537, "ZK_FEATURE_INFO.toolTip");
/* One type byte and four texts: 1 + 4 * 512 = 2049. */
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, depth) == 2049, "ZK_FEATURE_INFO.depth");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, isReadOnly) == 2053, "ZK_FEATURE_INFO.isReadOnly");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, intMin) == 2056, "ZK_FEATURE_INFO.intMin");
/* Five 8-byte limits lie between 2056 and this one: 2056 + 40 = 2096. */
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, floatIncrement) == 2096, "ZK_FEATURE_INFO.floatIncrement");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, representation) == 2104, "ZK_FEATURE_INFO.representation");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, notation) == 2105, "ZK_FEATURE_INFO.notation");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, precision) == 2112, "ZK_FEATURE_INFO.precision");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, maxLength) == 2120, "ZK_FEATURE_INFO.maxLength");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, enumIndex) == 2128, "ZK_FEATURE_INFO.enumIndex");
ZKAPI_STATIC_ASSERT(offsetof(ZK_FEATURE_INFO, unit) == 2152, "ZK_FEATURE_INFO.unit");
ZKAPI_STATIC_ASSERT(sizeof(ZK_STREAM_INFO) == 1104, "ZK_STREAM_INFO size");
/* Five 8-byte counters follow the id: 512 + 40 = 552. */
ZKAPI_STATIC_ASSERT(offsetof(ZK_STREAM_INFO, payloadSize) == 552, "ZK_STREAM_INFO.payloadSize");
ZKAPI_STATIC_ASSERT(offsetof(ZK_STREAM_INFO, definesPayloadSize) == 561, "ZK_STREAM_INFO.definesPayloadSize");
/* 72 bytes of named fields and 24 reserved ones. */
ZKAPI_STATIC_ASSERT(sizeof(ZK_BUFFER_INFO) == 96, "ZK_BUFFER_INFO size");
ZKAPI_STATIC_ASSERT(offsetof(ZK_BUFFER_INFO, width) == 16, "ZK_BUFFER_INFO.width");
ZKAPI_STATIC_ASSERT(offsetof(ZK_BUFFER_INFO, size) == 32, "ZK_BUFFER_INFO.size");
ZKAPI_STATIC_ASSERT(offsetof(ZK_BUFFER_INFO, status) == 40, "ZK_BUFFER_INFO.status");
ZKAPI_STATIC_ASSERT(offsetof(ZK_BUFFER_INFO, pixelType) == 48, "ZK_BUFFER_INFO.pixelType");
ZKAPI_STATIC_ASSERT(offsetof(ZK_BUFFER_INFO, frameId) == 56, "ZK_BUFFER_INFO.frameId");
ZKAPI_STATIC_ASSERT(offsetof(ZK_BUFFER_INFO, timestamp) == 64, "ZK_BUFFER_INFO.timestamp");
/* 22 bytes of header and 524 of payload. The sum is no multiple of 4 or 8, so a native integer
   among the fields would make the record grow if it were not packed. */
ZKAPI_STATIC_ASSERT(sizeof(ZK_EVENT_REMOTE_DEVICE_DATA) == 546, "ZK_EVENT_REMOTE_DEVICE_DATA size");
ZKAPI_STATIC_ASSERT(offsetof(ZK_EVENT_REMOTE_DEVICE_DATA, eventId) == 8, "ZK_EVENT_REMOTE_DEVICE_DATA.eventId");
ZKAPI_STATIC_ASSERT(offsetof(ZK_EVENT_REMOTE_DEVICE_DATA, timestampLow) == 18, "ZK_EVENT_REMOTE_DEVICE_DATA.timestampLow");
/* 4 + 256 = 260; the 4-byte state sets the alignment, so nothing is added. */
ZKAPI_STATIC_ASSERT(sizeof(ZK_EVENT_DEVICE_CONNECTION_DATA) == 260, "ZK_EVENT_DEVICE_CONNECTION_DATA size");
ZKAPI_STATIC_ASSERT(sizeof(ZK_EVENT_DS_ACQUISITION_DATA) == 32, "ZK_EVENT_DS_ACQUISITION_DATA size");
#undef ZKAPI_STATIC_ASSERT

#ifdef __cplusplus
}
#endif

#endif /* ZKAPI_H */
