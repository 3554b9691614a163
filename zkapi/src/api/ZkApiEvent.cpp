// Event functions: subscriptions of types 4, 4000 and 5000 and their waits.

#include "SimEventChannel.h"
#include "SimEventHub.h"
#include "ZkApiCommon.h"
#include "zksim.h"

#include <string>

using zkapi::lookup;

namespace {

enum EventInfoCommand : int32_t {
    EventInfoType = 0,
    EventInfoQueued = 1,
    EventInfoFired = 2,
    EventInfoRecordSize = 3
};

// The channel of an event handle registered on this module handle.
std::shared_ptr<SimEventChannel> channelOf(ZK_HANDLE module, ZK_HANDLE event, std::shared_ptr<SimLibrary>* lib)
{
    std::shared_ptr<SimEventChannel> channel = lookup<SimEventChannel>(event, SimKind::Event, lib);
    if (!channel || channel->module() != module)
        return nullptr;
    return channel;
}

SimKind moduleKindOf(int32_t type)
{
    return type == ZK_EVENT_DS_ACQUISITION ? SimKind::Stream : SimKind::Device;
}

int copyNumber(uint64_t n, void* buffer, uint64_t* size)
{
    return zkapi::copyOut(&n, uint64_t(sizeof n), buffer, size);
}

} // namespace

namespace zkapi {

int eventKill(ZK_HANDLE module, ZK_HANDLE event)
{
    std::shared_ptr<SimEventChannel> channel = channelOf(module, event, nullptr);
    if (!channel)
        return ZK_ERR_INVALID_HANDLE;
    channel->kill();
    return ZK_SUCCESS;
}

} // namespace zkapi

extern "C" {

int ZKEventRegister(ZK_HANDLE module, int32_t eventType, ZK_HANDLE* event)
{
    ZKAPI_CALL("ZKEventRegister type=%d module=0x%llx", eventType, ZKAPI_HANDLE_ARG(module));
    if (event != nullptr)
        *event = 0;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    std::shared_ptr<SimModule> object = lib && module != 0 ? lib->findModule(module) : nullptr;
    if (!object || object->isClosed())
        return ZK_ERR_INVALID_HANDLE;
    if (event == nullptr || SimEventChannel::recordSize(eventType) == 0)
        return ZK_ERR_INVALID_PARAMETER;
    if (object->kind() != moduleKindOf(eventType))
        return ZK_ERR_NOT_AVAILABLE;
    if (std::optional<int> f = lib->fault("ZKEventRegister", std::to_string(eventType)))
        return *f;
    auto channel = std::make_shared<SimEventChannel>(module, eventType, object);
    ZK_HANDLE h = lib->registry().add(channel);
    SimEventHub::instance().add(channel);
    *event = h;
    return ZK_SUCCESS;
}

int ZKEventUnRegister(ZK_HANDLE module, ZK_HANDLE event)
{
    ZKAPI_CALL("ZKEventUnRegister module=0x%llx event=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(event));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimEventChannel> channel = channelOf(module, event, &lib);
    if (!channel)
        return ZK_ERR_INVALID_HANDLE;
    channel->close();
    SimEventHub::instance().remove(channel.get());
    lib->registry().remove(event);
    return ZK_SUCCESS;
}

int ZKEventGetInfo(ZK_HANDLE module, ZK_HANDLE event, int32_t command, void* buffer, uint64_t* size)
{
    ZKAPI_CALL("ZKEventGetInfo command=%d module=0x%llx event=0x%llx", command, ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(event));
    std::shared_ptr<SimEventChannel> channel = channelOf(module, event, nullptr);
    if (!channel)
        return ZK_ERR_INVALID_HANDLE;
    switch (command) {
    case EventInfoType: {
        const int32_t type = channel->type();
        return zkapi::copyOut(&type, uint64_t(sizeof type), buffer, size);
    }
    case EventInfoQueued:
        return copyNumber(channel->queued(), buffer, size);
    case EventInfoFired:
        return copyNumber(channel->fired(), buffer, size);
    case EventInfoRecordSize:
        return copyNumber(SimEventChannel::recordSize(channel->type()), buffer, size);
    case ZKSIM_EVENT_INFO_PENDING_WAITS:
        return copyNumber(channel->pendingWaits(), buffer, size);
    default:
        return ZK_ERR_INVALID_PARAMETER;
    }
}

int ZKEventWait(ZK_HANDLE module, ZK_HANDLE event, void* buffer, uint64_t* size, uint32_t timeoutMs)
{
    ZKAPI_CALL("ZKEventWait timeout=%u module=0x%llx event=0x%llx", timeoutMs, ZKAPI_HANDLE_ARG(module),
               ZKAPI_HANDLE_ARG(event));
    std::shared_ptr<SimLibrary> lib;
    std::shared_ptr<SimEventChannel> channel = channelOf(module, event, &lib);
    if (!channel)
        return ZK_ERR_INVALID_HANDLE;
    if (size == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (std::optional<int> f = lib->fault("ZKEventWait", std::to_string(channel->type()))) {
        *size = SimEventChannel::recordSize(channel->type());
        return *f;
    }
    lib.reset(); // a wait must not keep a closed library alive
    return channel->wait(buffer, size, timeoutMs);
}

int ZKEventFlush(ZK_HANDLE module, ZK_HANDLE event)
{
    ZKAPI_CALL("ZKEventFlush module=0x%llx event=0x%llx", ZKAPI_HANDLE_ARG(module), ZKAPI_HANDLE_ARG(event));
    std::shared_ptr<SimEventChannel> channel = channelOf(module, event, nullptr);
    if (!channel)
        return ZK_ERR_INVALID_HANDLE;
    channel->flush();
    return ZK_SUCCESS;
}

} // extern "C"
