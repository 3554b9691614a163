// Stream functions.

#include "SimDevice.h"
#include "SimStream.h"
#include "ZkApiCommon.h"

using zkapi::lookup;

namespace {

// The stream behind a handle, with its library and producer (for faults).
struct StreamCall {
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimStream> stream;
    std::shared_ptr<SimProducer> producer;

    explicit StreamCall(ZK_HANDLE handle)
    {
        stream = lookup<SimStream>(handle, SimKind::Stream, &lib);
        if (!stream)
            return;
        if (std::shared_ptr<SimDevice> dev = lib->find<SimDevice>(stream->parent(), SimKind::Device))
            producer = dev->producer();
    }
    explicit operator bool() const { return stream != nullptr; }

    std::optional<int> fault(const char* function) const
    {
        return lib->fault(function, stream->camera()->id(), producer.get());
    }
};

} // namespace

namespace zkapi {

// Description switches ([Faults], also ZKSIM_FAULTS and ZKSimSetFault; the
// code is the value): ZKStreamInfoDefinesPayloadSize and ZKStreamInfoPayloadSize
// replace the record's fields.
int streamGetInfo(ZK_HANDLE stream, ZK_STREAM_INFO* info)
{
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = c.fault("ZKStreamGetInfo"))
        if (*f != ZK_SUCCESS)
            return *f;
    c.stream->fillInfo(info);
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
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamAcquisitionStart"))
        return *f;
    return c.stream->startAcquisition(imageCount);
}

int ZKStreamAcquisitionStop(ZK_HANDLE stream, uint32_t flags)
{
    ZKAPI_CALL("ZKStreamAcquisitionStop flags=%u stream=0x%llx", flags, ZKAPI_HANDLE_ARG(stream));
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamAcquisitionStop"))
        return *f;
    return c.stream->stopAcquisition();
}

int ZKStreamAnnounceBuffer(ZK_HANDLE stream, void* memory, uint64_t size, void* privateData, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamAnnounceBuffer size=%llu stream=0x%llx", static_cast<unsigned long long>(size),
               ZKAPI_HANDLE_ARG(stream));
    if (buffer != nullptr)
        *buffer = 0;
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (memory == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = c.fault("ZKStreamAnnounceBuffer"))
        return *f;
    return c.stream->announce(memory, size, privateData, buffer);
}

int ZKStreamAllocAndAnnounceBuffer(ZK_HANDLE stream, uint64_t size, void* privateData, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamAllocAndAnnounceBuffer size=%llu stream=0x%llx", static_cast<unsigned long long>(size),
               ZKAPI_HANDLE_ARG(stream));
    if (buffer != nullptr)
        *buffer = 0;
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamAllocAndAnnounceBuffer"))
        return *f;
    return c.stream->announce(nullptr, size, privateData, buffer);
}

int ZKStreamRevokeBuffer(ZK_HANDLE stream, ZK_HANDLE buffer, void** memory, void** privateData)
{
    ZKAPI_CALL("ZKStreamRevokeBuffer stream=0x%llx buffer=0x%llx", ZKAPI_HANDLE_ARG(stream), ZKAPI_HANDLE_ARG(buffer));
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamRevokeBuffer"))
        return *f;
    return c.stream->revoke(buffer, memory, privateData);
}

int ZKStreamQueueBuffer(ZK_HANDLE stream, ZK_HANDLE buffer)
{
    ZKAPI_CALL("ZKStreamQueueBuffer stream=0x%llx buffer=0x%llx", ZKAPI_HANDLE_ARG(stream), ZKAPI_HANDLE_ARG(buffer));
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamQueueBuffer"))
        return *f;
    return c.stream->queue(buffer);
}

int ZKStreamGetBufferId(ZK_HANDLE stream, uint32_t index, ZK_HANDLE* buffer)
{
    ZKAPI_CALL("ZKStreamGetBufferId index=%u stream=0x%llx", index, ZKAPI_HANDLE_ARG(stream));
    if (buffer != nullptr)
        *buffer = 0;
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamGetBufferId"))
        return *f;
    return c.stream->bufferId(index, buffer);
}

int ZKStreamFlushQueue(ZK_HANDLE stream, uint32_t mode)
{
    ZKAPI_CALL("ZKStreamFlushQueue mode=%u stream=0x%llx", mode, ZKAPI_HANDLE_ARG(stream));
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamFlushQueue"))
        return *f;
    return c.stream->flush(mode);
}

int ZKStreamWaitForNewBuffer(ZK_HANDLE stream, void** privateData, ZK_HANDLE* buffer, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKStreamWaitForNewBuffer timeout=%u stream=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(stream));
    if (buffer != nullptr)
        *buffer = 0;
    if (privateData != nullptr)
        *privateData = nullptr;
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamWaitForNewBuffer"))
        return *f;
    if (buffer == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    return c.stream->wait(privateData, buffer, timeoutMs);
}

int ZKStreamBufferGetInfo(ZK_HANDLE stream, ZK_HANDLE buffer, ZK_BUFFER_INFO* info)
{
    ZKAPI_CALL("ZKStreamBufferGetInfo stream=0x%llx buffer=0x%llx", ZKAPI_HANDLE_ARG(stream), ZKAPI_HANDLE_ARG(buffer));
    StreamCall c(stream);
    if (!c)
        return ZK_ERR_INVALID_HANDLE;
    if (std::optional<int> f = c.fault("ZKStreamBufferGetInfo"))
        if (*f != ZK_SUCCESS)
            return *f;
    return c.stream->bufferInfo(buffer, info);
}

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
