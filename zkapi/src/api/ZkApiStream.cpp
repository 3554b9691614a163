// Stream functions.

#include "SimStream.h"
#include "ZkApiCommon.h"

using zkapi::lookup;

extern "C" {

int ZKStreamClose(ZK_HANDLE stream)
{
    ZKAPI_CALL("ZKStreamClose stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimStream> s = lookup<SimStream>(stream, SimKind::Stream, &lib);
    if (!s)
        return ZK_ERR_INVALID_HANDLE;
    lib->closeModule(stream);
    return ZK_SUCCESS;
}

} // extern "C"
