// Stream functions.

#include "HandleCall.h"

#include <algorithm>

using zkapi::StreamCall;

namespace zkapi {

// Description switches ([Faults], also ZKSIM_FAULTS and ZKSimSetFault; the
// code is the value): ZKStreamInfoDefinesPayloadSize and ZKStreamInfoPayloadSize
// replace the record's fields.
int streamGetInfo(ZK_HANDLE stream, ZK_STREAM_INFO* info)
{
    StreamCall c(stream);
    if (int rc = c.check(info != nullptr))
        return rc;
    if (std::optional<int> f = c.failure("ZKStreamGetInfo"))
        return *f;
    c->fillInfo(info);
    if (std::optional<int> v = c.fault("ZKStreamInfoDefinesPayloadSize"))
        info->definesPayloadSize = static_cast<uint8_t>(*v != 0);
    if (std::optional<int> v = c.fault("ZKStreamInfoPayloadSize"))
        info->payloadSize = static_cast<uint64_t>(std::max(0, *v));
    return ZK_SUCCESS;
}

} // namespace zkapi

extern "C" {

int ZKStreamAcquisitionStart(ZK_HANDLE stream, uint32_t flags, int64_t imageCount)
{
    ZKAPI_CALL("ZKStreamAcquisitionStart flags=%u count=%lld stream=0x%llx", flags,
               static_cast<long long>(imageCount), ZKAPI_HANDLE_ARG(stream));
    StreamCall c(stream);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamAcquisitionStart"))
        return *f;
    return c->startAcquisition(imageCount);
}

int ZKStreamAcquisitionStop(ZK_HANDLE stream, uint32_t flags)
{
    ZKAPI_CALL("ZKStreamAcquisitionStop flags=%u stream=0x%llx", flags, ZKAPI_HANDLE_ARG(stream));
    StreamCall c(stream);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamAcquisitionStop"))
        return *f;
    return c->stopAcquisition();
}

int ZKStreamAnnounceBuffer(ZK_HANDLE stream, void* memory, uint64_t size, void* privateData, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamAnnounceBuffer size=%llu stream=0x%llx", static_cast<unsigned long long>(size),
               ZKAPI_HANDLE_ARG(stream));
    if (buffer != nullptr)
        *buffer = 0;
    StreamCall c(stream);
    if (int rc = c.check(memory != nullptr))
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamAnnounceBuffer"))
        return *f;
    return c->announce(memory, size, privateData, buffer);
}

int ZKStreamAllocAndAnnounceBuffer(ZK_HANDLE stream, uint64_t size, void* privateData, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamAllocAndAnnounceBuffer size=%llu stream=0x%llx", static_cast<unsigned long long>(size),
               ZKAPI_HANDLE_ARG(stream));
    if (buffer != nullptr)
        *buffer = 0;
    StreamCall c(stream);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamAllocAndAnnounceBuffer"))
        return *f;
    return c->announce(nullptr, size, privateData, buffer);
}

int ZKStreamRevokeBuffer(ZK_HANDLE stream, ZK_HANDLE buffer, void** memory, void** privateData)
{
    ZKAPI_CALL("ZKStreamRevokeBuffer stream=0x%llx buffer=0x%llx", ZKAPI_HANDLE_ARG(stream), ZKAPI_HANDLE_ARG(buffer));
    StreamCall c(stream);
    if (int rc = c.checkHandle())
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamRevokeBuffer"))
        return *f;
    return c->revoke(buffer, memory, privateData);
}

int ZKStreamQueueBuffer(ZK_HANDLE stream, ZK_HANDLE buffer)
{
    ZKAPI_CALL("ZKStreamQueueBuffer stream=0x%llx buffer=0x%llx", ZKAPI_HANDLE_ARG(stream), ZKAPI_HANDLE_ARG(buffer));
    StreamCall c(stream);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamQueueBuffer"))
        return *f;
    return c->queue(buffer);
}

int ZKStreamGetBufferId(ZK_HANDLE stream, uint32_t index, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamGetBufferId index=%u stream=0x%llx", index, ZKAPI_HANDLE_ARG(stream));
    if (buffer != nullptr)
        *buffer = 0;
    StreamCall c(stream);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamGetBufferId"))
        return *f;
    return c->bufferId(index, buffer);
}

int ZKStreamFlushQueue(ZK_HANDLE stream, uint32_t mode)
{
    ZKAPI_CALL("ZKStreamFlushQueue mode=%u stream=0x%llx", mode, ZKAPI_HANDLE_ARG(stream));
    StreamCall c(stream);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamFlushQueue"))
        return *f;
    return c->flush(mode);
}

int ZKStreamWaitForNewBuffer(ZK_HANDLE stream, void** privateData, ZK_HANDLE* buffer, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKStreamWaitForNewBuffer timeout=%u stream=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(stream));
    if (buffer != nullptr)
        *buffer = 0;
    if (privateData != nullptr)
        *privateData = nullptr;
    StreamCall c(stream);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.fault("ZKStreamWaitForNewBuffer"))
        return *f;
    if (buffer == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return c->wait(privateData, buffer, timeoutMs);
}

int ZKStreamBufferGetInfo(ZK_HANDLE stream, ZK_HANDLE buffer, ZK_BUFFER_INFO* info)
{
    ZKAPI_CALL("ZKStreamBufferGetInfo stream=0x%llx buffer=0x%llx", ZKAPI_HANDLE_ARG(stream), ZKAPI_HANDLE_ARG(buffer));
    StreamCall c(stream);
    if (int rc = c.check())
        return rc;
    if (std::optional<int> f = c.failure("ZKStreamBufferGetInfo"))
        return *f;
    return c->bufferInfo(buffer, info);
}

int ZKStreamClose(ZK_HANDLE stream)
{
    ZKAPI_CALL("ZKStreamClose stream=0x%llx", ZKAPI_HANDLE_ARG(stream));
    StreamCall c(stream);
    if (int rc = c.checkHandle())
        return rc;
    c.library().closeModule(stream);
    return ZK_SUCCESS;
}

} // extern "C"
