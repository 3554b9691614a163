// The exports that the test variants of the library leave out: compiled
// once per variant, the bodies live with the rest of the library.

#include "ZkApiCommon.h"

extern "C" {

#ifndef ZKAPI_VARIANT_NO_STREAMINFO
int ZKStreamGetInfo(ZK_HANDLE stream, ZK_STREAM_INFO* info)
{
    ZKAPI_CALL("ZKStreamGetInfo stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    return zkapi::streamGetInfo(stream, info);
}
#endif

#ifndef ZKAPI_VARIANT_MISSING_FUNCTION
int ZKEventKill(ZK_HANDLE module, ZK_HANDLE event)
{
    ZKAPI_CALL("ZKEventKill module=0x%llx event=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(event));
    return zkapi::eventKill(module, event);
}
#endif

} // extern "C"
