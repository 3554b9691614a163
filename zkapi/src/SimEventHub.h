#pragma once

#include "SimEventChannel.h"

#include <memory>
#include <mutex>
#include <vector>

// Every event channel of the process, so that events raised on a module
// reach the channels registered on it. Holds the channels weakly: the
// library's handle registry owns them.
class SimEventHub
{
public:
    static SimEventHub& instance();

    void add(const std::shared_ptr<SimEventChannel>& channel);
    void remove(const SimEventChannel* channel);

    // The live channels of one type on one module handle.
    std::vector<std::shared_ptr<SimEventChannel>> channels(ZK_HANDLE module, int32_t type);
    // Queues a record on every channel of the type on the module; the number reached.
    int raise(ZK_HANDLE module, int32_t type, const void* record, size_t size);
    // Queues a remote-device record (multi-byte fields big-endian, as a
    // camera sends them) on every type-4 channel of the device handle.
    int raiseRemoteDeviceEvent(ZK_HANDLE device, uint16_t eventId, uint16_t streamChannel, uint16_t blockId,
                               uint64_t timestamp);
    // Lets every blocked wait look at its module again.
    void wakeAll();

private:
    std::vector<std::shared_ptr<SimEventChannel>> live();

    std::mutex m_mutex;
    std::vector<std::weak_ptr<SimEventChannel>> m_channels;
};
