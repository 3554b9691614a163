// Functions whose behaviour later work builds: not implemented yet.

#include "ZkApiCommon.h"

namespace zkapi {

} // namespace zkapi

extern "C" {

int ZKDeviceSaveFile(ZK_HANDLE device, const char* /*localPath*/, const char* /*cameraFile*/, const char* /*selector*/,
                     int64_t* /*result*/)
{
    ZKAPI_CALL("ZKDeviceSaveFile device=0x%llx", ZKAPI_HANDLE_ARG(device));
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceLoadFile(ZK_HANDLE device, const char* /*cameraFile*/, const char* /*localPath*/, const char* /*selector*/,
                     int64_t* /*result*/)
{
    ZKAPI_CALL("ZKDeviceLoadFile device=0x%llx", ZKAPI_HANDLE_ARG(device));
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceDeleteFile(ZK_HANDLE device, const char* /*cameraFile*/, const char* /*selector*/)
{
    ZKAPI_CALL("ZKDeviceDeleteFile device=0x%llx", ZKAPI_HANDLE_ARG(device));
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceRegisterFileAccessCB(ZK_HANDLE device, void* /*context*/, ZK_FILE_ACCESS_CB /*callback*/)
{
    ZKAPI_CALL("ZKDeviceRegisterFileAccessCB device=0x%llx", ZKAPI_HANDLE_ARG(device));
    return ZK_ERR_NOT_IMPLEMENTED;
}

int ZKDeviceUnRegisterFileAccessCB(ZK_HANDLE device, void* /*context*/, ZK_FILE_ACCESS_CB /*callback*/)
{
    ZKAPI_CALL("ZKDeviceUnRegisterFileAccessCB device=0x%llx", ZKAPI_HANDLE_ARG(device));
    return ZK_ERR_NOT_IMPLEMENTED;
}

} // extern "C"
