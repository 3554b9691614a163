// Functions whose behaviour later work builds: not implemented yet.

#include "ZkApiCommon.h"

namespace zkapi {

int streamGetInfo(ZK_HANDLE stream, ZK_STREAM_INFO* info)
{
    (void)stream;
    (void)info;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int eventKill(ZK_HANDLE module, ZK_HANDLE event)
{
    (void)module;
    (void)event;
    return ZK_ERR_NOT_IMPLEMENTED;
}

} // namespace zkapi

extern "C" {

int ZKDeviceRead(ZK_HANDLE device, uint64_t address, void* buffer, uint64_t* length)
{
    ZKAPI_CALL("ZKDeviceRead device=0x%llx", ZKAPI_HANDLE_ARG(device));
    (void)device;
    (void)address;
    (void)buffer;
    (void)length;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceWrite(ZK_HANDLE device, uint64_t address, const void* buffer, uint64_t* length)
{
    ZKAPI_CALL("ZKDeviceWrite device=0x%llx", ZKAPI_HANDLE_ARG(device));
    (void)device;
    (void)address;
    (void)buffer;
    (void)length;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamAcquisitionStart(ZK_HANDLE stream, uint32_t flags, int64_t imageCount)
{
    ZKAPI_CALL("ZKStreamAcquisitionStart stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)flags;
    (void)imageCount;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamAcquisitionStop(ZK_HANDLE stream, uint32_t flags)
{
    ZKAPI_CALL("ZKStreamAcquisitionStop stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)flags;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamAnnounceBuffer(ZK_HANDLE stream, void* memory, uint64_t size, void* privateData, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamAnnounceBuffer stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)memory;
    (void)size;
    (void)privateData;
    (void)buffer;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamAllocAndAnnounceBuffer(ZK_HANDLE stream, uint64_t size, void* privateData, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamAllocAndAnnounceBuffer stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)size;
    (void)privateData;
    (void)buffer;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamRevokeBuffer(ZK_HANDLE stream, ZK_HANDLE buffer, void** memory, void** privateData)
{
    ZKAPI_CALL("ZKStreamRevokeBuffer stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)buffer;
    (void)memory;
    (void)privateData;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamQueueBuffer(ZK_HANDLE stream, ZK_HANDLE buffer)
{
    ZKAPI_CALL("ZKStreamQueueBuffer stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)buffer;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamGetBufferId(ZK_HANDLE stream, uint32_t index, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamGetBufferId stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)index;
    (void)buffer;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamFlushQueue(ZK_HANDLE stream, uint32_t mode)
{
    ZKAPI_CALL("ZKStreamFlushQueue stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)mode;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamWaitForNewBuffer(ZK_HANDLE stream, void** privateData, ZK_HANDLE* buffer, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKStreamWaitForNewBuffer stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)privateData;
    (void)buffer;
    (void)timeoutMs;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKStreamBufferGetInfo(ZK_HANDLE stream, ZK_HANDLE buffer, ZK_BUFFER_INFO* info)
{
    ZKAPI_CALL("ZKStreamBufferGetInfo stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    (void)stream;
    (void)buffer;
    (void)info;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetByName(ZK_HANDLE module, const char* name, ZK_HANDLE* feature)
{
    ZKAPI_CALL("ZKFeatureGetByName module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)name;
    (void)feature;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetByIndex(ZK_HANDLE module, uint32_t index, ZK_HANDLE* feature)
{
    ZKAPI_CALL("ZKFeatureGetByIndex module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)index;
    (void)feature;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetInfo(ZK_HANDLE module, ZK_HANDLE feature, ZK_FEATURE_INFO* info)
{
    ZKAPI_CALL("ZKFeatureGetInfo module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)info;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetValueBool(ZK_HANDLE module, ZK_HANDLE feature, bool* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueBool module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    (void)ignoreCache;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetValueInt64(ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueInt64 module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    (void)ignoreCache;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetValueFloat(ZK_HANDLE module, ZK_HANDLE feature, double* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueFloat module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    (void)ignoreCache;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetValueString(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueString module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)buffer;
    (void)bufferSize;
    (void)verify;
    (void)ignoreCache;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetRegister(ZK_HANDLE module, ZK_HANDLE feature, void* buffer, uint64_t* length, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetRegister module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)buffer;
    (void)length;
    (void)verify;
    (void)ignoreCache;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetValueInt64Enum(ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueInt64Enum module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    (void)ignoreCache;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureSetValueBool(ZK_HANDLE module, ZK_HANDLE feature, bool value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueBool module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureSetValueInt64(ZK_HANDLE module, ZK_HANDLE feature, int64_t value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueInt64 module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureSetValueFloat(ZK_HANDLE module, ZK_HANDLE feature, double value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueFloat module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureSetValueString(ZK_HANDLE module, ZK_HANDLE feature, const char* value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueString module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureSetRegister(ZK_HANDLE module, ZK_HANDLE feature, const void* buffer, uint64_t length, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetRegister module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)buffer;
    (void)length;
    (void)verify;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureSetValueInt64Enum(ZK_HANDLE module, ZK_HANDLE feature, int64_t value, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueInt64Enum module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)value;
    (void)verify;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureCommandExecute(ZK_HANDLE module, ZK_HANDLE feature, uint32_t timeoutMs, bool waitDone)
{
    ZKAPI_CALL("ZKFeatureCommandExecute module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)timeoutMs;
    (void)waitDone;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureEnumSubFeatures(ZK_HANDLE module, ZK_HANDLE feature, uint32_t index, char* name, uint32_t nameSize, int64_t* value)
{
    ZKAPI_CALL("ZKFeatureEnumSubFeatures module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)index;
    (void)name;
    (void)nameSize;
    (void)value;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureRegisterInvalidateCB(ZK_HANDLE module, ZK_HANDLE feature, void* context, ZK_INVALIDATE_CB callback)
{
    ZKAPI_CALL("ZKFeatureRegisterInvalidateCB module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)context;
    (void)callback;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureUnRegisterInvalidateCB(ZK_HANDLE module, ZK_HANDLE feature)
{
    ZKAPI_CALL("ZKFeatureUnRegisterInvalidateCB module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKUtilBuffer12BitTo8Bit(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBuffer12BitTo8Bit");
    (void)image;
    (void)destination;
    (void)destinationSize;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKUtilBuffer12BitTo16Bit(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBuffer12BitTo16Bit");
    (void)image;
    (void)destination;
    (void)destinationSize;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKUtilBuffer16BitTo8Bit(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBuffer16BitTo8Bit");
    (void)image;
    (void)destination;
    (void)destinationSize;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKUtilBufferBayerToRGB(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBufferBayerToRGB");
    (void)image;
    (void)destination;
    (void)destinationSize;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKUtilBufferBayerToRGB32(ZK_BUFFER_INFO image, void* destination, uint64_t destinationSize)
{
    ZKAPI_CALL("ZKUtilBufferBayerToRGB32");
    (void)image;
    (void)destination;
    (void)destinationSize;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetValueEnum(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize, bool verify, bool ignoreCache)
{
    ZKAPI_CALL("ZKFeatureGetValueEnum module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)buffer;
    (void)bufferSize;
    (void)verify;
    (void)ignoreCache;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureSetValueEnum(ZK_HANDLE module, ZK_HANDLE feature, const char* entry, bool verify)
{
    ZKAPI_CALL("ZKFeatureSetValueEnum module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)entry;
    (void)verify;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureListRefresh(ZK_HANDLE module)
{
    ZKAPI_CALL("ZKFeatureListRefresh module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKUtilSaveImageToPNGFile(const ZK_BUFFER_INFO* image, const char* path)
{
    ZKAPI_CALL("ZKUtilSaveImageToPNGFile");
    (void)image;
    (void)path;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureGetDescription(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t bufferSize)
{
    ZKAPI_CALL("ZKFeatureGetDescription module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)buffer;
    (void)bufferSize;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKFeatureRegisterInvalidateCB2(ZK_HANDLE module, ZK_HANDLE feature, void* context, ZK_INVALIDATE_CB2 callback)
{
    ZKAPI_CALL("ZKFeatureRegisterInvalidateCB2 module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)context;
    (void)callback;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKEventRegister(ZK_HANDLE module, int32_t eventType, ZK_HANDLE* event)
{
    ZKAPI_CALL("ZKEventRegister module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)eventType;
    (void)event;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKEventUnRegister(ZK_HANDLE module, ZK_HANDLE event)
{
    ZKAPI_CALL("ZKEventUnRegister module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)event;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKEventGetInfo(ZK_HANDLE module, ZK_HANDLE event, int32_t command, void* buffer, uint64_t* size)
{
    ZKAPI_CALL("ZKEventGetInfo module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)event;
    (void)command;
    (void)buffer;
    (void)size;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKEventWait(ZK_HANDLE module, ZK_HANDLE event, void* buffer, uint64_t* size, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKEventWait module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)event;
    (void)buffer;
    (void)size;
    (void)timeoutMs;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKEventFlush(ZK_HANDLE module, ZK_HANDLE event)
{
    ZKAPI_CALL("ZKEventFlush module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)event;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKUtilSaveImageToFile(const ZK_BUFFER_INFO* image, const char* path, int32_t format)
{
    ZKAPI_CALL("ZKUtilSaveImageToFile");
    (void)image;
    (void)path;
    (void)format;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKRegisterDeviceWrite(ZK_HANDLE module, ZK_HANDLE feature, const void* buffer, uint64_t* length, bool flag, uint64_t offset)
{
    ZKAPI_CALL("ZKRegisterDeviceWrite module=0x%llx", ZKAPI_HANDLE_ARG(module));
    (void)module;
    (void)feature;
    (void)buffer;
    (void)length;
    (void)flag;
    (void)offset;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceSaveFile(ZK_HANDLE device, const char* localPath, const char* cameraFile, const char* selector, int64_t* result)
{
    ZKAPI_CALL("ZKDeviceSaveFile device=0x%llx", ZKAPI_HANDLE_ARG(device));
    (void)device;
    (void)localPath;
    (void)cameraFile;
    (void)selector;
    (void)result;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceLoadFile(ZK_HANDLE device, const char* cameraFile, const char* localPath, const char* selector, int64_t* result)
{
    ZKAPI_CALL("ZKDeviceLoadFile device=0x%llx", ZKAPI_HANDLE_ARG(device));
    (void)device;
    (void)cameraFile;
    (void)localPath;
    (void)selector;
    (void)result;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceDeleteFile(ZK_HANDLE device, const char* cameraFile, const char* selector)
{
    ZKAPI_CALL("ZKDeviceDeleteFile device=0x%llx", ZKAPI_HANDLE_ARG(device));
    (void)device;
    (void)cameraFile;
    (void)selector;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceRegisterFileAccessCB(ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback)
{
    ZKAPI_CALL("ZKDeviceRegisterFileAccessCB device=0x%llx", ZKAPI_HANDLE_ARG(device));
    (void)device;
    (void)context;
    (void)callback;
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceUnRegisterFileAccessCB(ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback)
{
    ZKAPI_CALL("ZKDeviceUnRegisterFileAccessCB device=0x%llx", ZKAPI_HANDLE_ARG(device));
    (void)device;
    (void)context;
    (void)callback;
    return ZK_ERR_NOT_IMPLEMENTED;
}

} // extern "C"
