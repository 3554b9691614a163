/*
 * Delivers events to the channels registered on a module handle. raise collects the matching
 * channels as strong pointers under the hub's mutex, then pushes to them after releasing it, so
 * the hub's lock is never held while a channel's lock is taken. Channels that have died are
 * skipped on delivery and dropped from the list by add and remove.
 */
#include "SimEventHub.h"

#include <algorithm>

namespace {

void putBigEndian(uint8_t* out, uint64_t value, int bytes)
{
    // Writes the lowest byte last: 0x1234 in 2 bytes becomes 0x12, 0x34, whatever the host's byte
    // order.
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

} // namespace

SimEventHub& SimEventHub::instance()
{
    static SimEventHub* hub = new SimEventHub; // never destroyed: waits may outlive exit handlers
    return *hub;
}

void SimEventHub::add(const std::shared_ptr<SimEventChannel>& channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clears out expired entries on each registration, so the list does not grow with channels
    // long gone.
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [](const std::weak_ptr<SimEventChannel>& w) { return w.expired(); }),
                     m_channels.end());
    m_channels.push_back(channel);
}

void SimEventHub::remove(const SimEventChannel* channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [channel](const std::weak_ptr<SimEventChannel>& w) {
                                        std::shared_ptr<SimEventChannel> c = w.lock();
                                        return !c || c.get() == channel;
                                    }),
                     m_channels.end());
}

// The returned pointers keep the channels alive while the caller works on them, even if their
// owner lets go meanwhile.
std::vector<std::shared_ptr<SimEventChannel>> SimEventHub::live()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<SimEventChannel>> out;
    for (const auto& w : m_channels)
        if (std::shared_ptr<SimEventChannel> c = w.lock())
            out.push_back(c);
    return out;
}

std::vector<std::shared_ptr<SimEventChannel>> SimEventHub::channels(ZK_HANDLE module, int32_t type)
{
    std::vector<std::shared_ptr<SimEventChannel>> out;
    for (const auto& c : live())
        if (c->module() == module && c->type() == type)
            out.push_back(c);
    return out;
}

// Each channel gets its own copy of the record. With no channel registered the result is 0 and the
// event is lost, as nothing is stored for later subscribers.
int SimEventHub::raise(ZK_HANDLE module, int32_t type, const void* record, size_t size)
{
    int reached = 0;
    for (const auto& c : channels(module, type)) {
        c->push(record, size);
        ++reached;
    }
    return reached;
}

int SimEventHub::raiseRemoteDeviceEvent(ZK_HANDLE device, uint16_t eventId, uint16_t streamChannel,
                                        uint16_t blockId, uint64_t timestamp)
{
    ZK_EVENT_REMOTE_DEVICE_DATA record {};
    putBigEndian(record.eventId, eventId, 2);
    putBigEndian(record.streamChannel, streamChannel, 2);
    putBigEndian(record.blockId, blockId, 2);
    // The 64-bit timestamp travels as two halves: 0x512345678 gives 5 in the high field and
    // 0x12345678 in the low one.
    putBigEndian(record.timestampHigh, timestamp >> 32, 4);
    putBigEndian(record.timestampLow, timestamp & 0xFFFFFFFFu, 4);
    return raise(device, ZK_EVENT_REMOTE_DEVICE, &record, sizeof record);
}

void SimEventHub::wakeAll()
{
    for (const auto& c : live())
        c->wake();
}
