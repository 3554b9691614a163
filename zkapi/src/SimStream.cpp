/*
 * Moves announced buffers through four states (unqueued, input, filling, output) under m_mutex,
 * while m_control orders start, stop and close. The generator takes the head of the input list
 * with beginFill, writes into it without a lock and gives it back with endFill; wait then hands it
 * out as unqueued, so it must be queued again for another frame. The two lists hold handles of
 * announced buffers only, which is why look-ups from a list need no null check. Where both locks
 * are needed, m_control is taken first.
 */
#include "SimStream.h"

#include "SimDevice.h"
#include "SimFrameGenerator.h"
#include "SimLibrary.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace {

std::atomic<uint64_t> g_bufferSerial {0};
constexpr std::align_val_t kAlignment {64};

} // namespace

SimStream::SimStream(ZK_HANDLE device, std::shared_ptr<SimCamera> camera, std::string id)
    : SimModule(SimKind::Stream, device)
    , m_camera(std::move(camera))
    , m_id(std::move(id))
{
}

SimStream::~SimStream()
{
    // The generator writes into buffer memory, so it has to be gone before that memory is freed.
    stopGenerator();
    for (auto& b : m_buffers)
        freeMemory(*b);
}

// Frees only what announce allocated; the caller's memory is just forgotten. The delete must name
// the same alignment as the new. Clearing the pointer makes a second call do nothing.
void SimStream::freeMemory(Buffer& buffer)
{
    if (buffer.owned && buffer.memory != nullptr)
        ::operator delete[](buffer.memory, kAlignment);
    buffer.memory = nullptr;
}

// The caller holds m_mutex. Buffers sit behind unique_ptr, so the result survives growth of
// m_buffers.
SimStream::Buffer* SimStream::findLocked(ZK_HANDLE handle)
{
    for (auto& b : m_buffers)
        if (b->handle == handle)
            return b.get();
    return nullptr;
}

const SimStream::Buffer* SimStream::findLocked(ZK_HANDLE handle) const
{
    for (const auto& b : m_buffers)
        if (b->handle == handle)
            return b.get();
    return nullptr;
}

void SimStream::removeFromQueuesLocked(ZK_HANDLE handle)
{
    m_input.erase(std::remove(m_input.begin(), m_input.end(), handle), m_input.end());
    m_output.erase(std::remove(m_output.begin(), m_output.end(), handle), m_output.end());
}

// The new buffer starts unqueued: it needs queue, or flush mode 2 or 3, before it can be filled.
// Allocation happens before the lock is taken, so it does not hold up the generator.
int SimStream::announce(void* memory, uint64_t size, void* privateData, ZK_HANDLE* buffer)
{
    if (buffer == nullptr || size == 0)
        return ZK_ERR_INVALID_PARAMETER;
    *buffer = 0;
    auto b = std::make_unique<Buffer>();
    if (memory != nullptr) {
        b->memory = static_cast<uint8_t*>(memory);
    } else {
        b->memory = static_cast<uint8_t*>(::operator new[](static_cast<size_t>(size), kAlignment, std::nothrow));
        if (b->memory == nullptr)
            return ZK_ERR_OUT_OF_MEMORY;
        b->owned = true;
    }
    b->size = size;
    b->privateData = privateData;
    // Lets bufferInfo report the address before the first fill.
    b->info.data = b->memory;
    const uint64_t serial = (g_bufferSerial.fetch_add(1) + 1) & 0xFFFFFFFFFFull;
    // Bits 56 up carry the kind, bits 40 to 55 are copied from the stream's handle, and the low 40
    // bits are the serial, which all streams share. With 0x0003 in the stream's middle bits and
    // serial 5, the low 56 bits are 0x00030000000005.
    b->handle = (static_cast<uint64_t>(SimKind::Buffer) << 56) | (handle() & 0x00FFFF0000000000ull) | serial;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tested under the same lock as the insertion, so no buffer joins after onClose. Buffer does
    // not free its memory itself, hence the explicit call.
    if (m_closed) {
        freeMemory(*b);
        return ZK_ERR_INVALID_HANDLE;
    }
    *buffer = b->handle;
    m_buffers.push_back(std::move(b));
    return ZK_SUCCESS;
}

// Hands back the caller's own memory and private pointer. For SDK memory the address comes back
// null, because it is freed before the return.
int SimStream::revoke(ZK_HANDLE buffer, void** memory, void** privateData)
{
    std::unique_ptr<Buffer> gone;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Buffer* b = findLocked(buffer);
        if (b == nullptr)
            return ZK_ERR_INVALID_HANDLE;
        m_fillDone.wait(lock, [&] { return b->state != State::Filling; });
        b = findLocked(buffer); // another revoke may have taken it meanwhile
        if (b == nullptr)
            return ZK_ERR_INVALID_HANDLE;
        // The handle must leave the lists before the buffer leaves m_buffers, or a later look-up
        // from a list would yield null.
        removeFromQueuesLocked(buffer);
        auto it = std::find_if(m_buffers.begin(), m_buffers.end(), [&](const auto& p) { return p.get() == b; });
        gone = std::move(*it);
        m_buffers.erase(it);
    }
    if (memory != nullptr)
        *memory = gone->owned ? nullptr : gone->memory;
    if (privateData != nullptr)
        *privateData = gone->privateData;
    freeMemory(*gone);
    return ZK_SUCCESS;
}

int SimStream::queue(ZK_HANDLE buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Buffer* b = findLocked(buffer);
    if (b == nullptr)
        return ZK_ERR_INVALID_HANDLE;
    // Refusing every other state keeps a handle in at most one list, and there only once.
    if (b->state != State::Unqueued)
        return ZK_ERR_RESOURCE_IN_USE;
    b->state = State::Input;
    m_input.push_back(buffer);
    return ZK_SUCCESS;
}

int SimStream::bufferId(uint32_t index, ZK_HANDLE* buffer) const
{
    if (buffer == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Indexes follow the announcement order and close up on revoke: once buffer 0 is revoked, the
    // former buffer 1 answers to index 0.
    if (index >= m_buffers.size())
        return ZK_ERR_INVALID_INDEX;
    *buffer = m_buffers[index]->handle;
    return ZK_SUCCESS;
}

// A buffer being filled is in neither list and not unqueued, so no mode touches it.
int SimStream::flush(uint32_t mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto toInput = [&](Buffer& b) {
        b.state = State::Input;
        m_input.push_back(b.handle);
    };
    switch (mode) {
    case 0: // input to output, as empty buffers
        for (ZK_HANDLE h : m_input) {
            Buffer* b = findLocked(h);
            b->state = State::Output;
            // Clearing the record drops the result of an earlier fill, but also the address, which
            // is therefore set again.
            b->info = ZK_BUFFER_INFO {};
            b->info.data = b->memory;
            b->info.status = ZK_BUFFER_STATUS_INCOMPLETE;
            m_output.push_back(h);
        }
        m_input.clear();
        m_outputReady.notify_all();
        break;
    case 1: // discard output
    case 4: // discard all
        if (mode == 4) {
            for (ZK_HANDLE h : m_input)
                findLocked(h)->state = State::Unqueued;
            m_input.clear();
        }
        for (ZK_HANDLE h : m_output)
            findLocked(h)->state = State::Unqueued;
        m_output.clear();
        break;
    case 2: // all to input
        // Passing through unqueued lets the next case pick these up in announcement order, behind
        // what is already queued. With A, B, C announced, B queued and C, A in the output, the
        // input becomes B, A, C.
        for (ZK_HANDLE h : m_output)
            findLocked(h)->state = State::Unqueued;
        m_output.clear();
        [[fallthrough]];
    case 3: // unqueued to input
        for (auto& b : m_buffers)
            if (b->state == State::Unqueued)
                toInput(*b);
        break;
    default:
        return ZK_ERR_INVALID_PARAMETER;
    }
    return ZK_SUCCESS;
}

int SimStream::wait(void** privateData, ZK_HANDLE* buffer, uint32_t timeoutMs)
{
    if (buffer != nullptr)
        *buffer = 0;
    if (privateData != nullptr)
        *privateData = nullptr;
    std::unique_lock<std::mutex> lock(m_mutex);
    // An abort concerns only the waits already pending. A wait that noted epoch 3 ends when a stop
    // makes it 4; one that begins afterwards notes 4 and can still collect buffers left in the
    // output.
    const uint64_t epoch = m_abortEpoch;
    auto ready = [&] { return !m_output.empty() || m_abortEpoch != epoch || m_closed; };
    if (timeoutMs == ZK_INFINITE)
        m_outputReady.wait(lock, ready);
    else
        m_outputReady.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // Tested before the output list, so an abort wins even when a filled buffer is ready; that
    // buffer stays in the list.
    if (m_closed || m_abortEpoch != epoch)
        return ZK_ERR_ABORT;
    // With timeoutMs 0 the condition is tested without sleeping, so an empty list ends here at
    // once.
    if (m_output.empty())
        return ZK_ERR_TIMEOUT;
    const ZK_HANDLE h = m_output.front();
    m_output.erase(m_output.begin());
    Buffer* b = findLocked(h);
    b->state = State::Unqueued;
    if (buffer != nullptr)
        *buffer = h;
    if (privateData != nullptr)
        *privateData = b->privateData;
    return ZK_SUCCESS;
}

int SimStream::bufferInfo(ZK_HANDLE buffer, ZK_BUFFER_INFO* info) const
{
    if (info == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Buffer* b = findLocked(buffer);
    if (b == nullptr)
        return ZK_ERR_INVALID_HANDLE;
    *info = b->info;
    return ZK_SUCCESS;
}

int SimStream::startAcquisition(int64_t imageCount)
{
    std::lock_guard<std::mutex> control(m_control);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return ZK_ERR_INVALID_HANDLE;
        if (m_armed)
            return ZK_ERR_RESOURCE_IN_USE;
        // Set before the generator exists, since beginFill refuses while the stream is disarmed.
        m_armed = true;
        m_delivered = 0;
    }
    SimAcquisition& acquisition = m_camera->acquisition();
    acquisition.resetCounters();
    m_generator = std::make_unique<SimFrameGenerator>(*this, acquisition, m_camera->id(), imageCount);
    return ZK_SUCCESS;
}

int SimStream::stopAcquisition()
{
    // Held to the end, so no start can slip in between disarming and joining.
    std::lock_guard<std::mutex> control(m_control);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Disarming comes first: a fill still in progress then returns to the input list instead
        // of being delivered.
        m_armed = false;
        ++m_abortEpoch;
        m_outputReady.notify_all();
    }
    // m_mutex must be free here. The generator needs it in beginFill and endFill, so joining under
    // it would deadlock.
    stopGenerator();
    return ZK_SUCCESS;
}

void SimStream::stopGenerator()
{
    // With no generator the pointer is empty and nothing happens, which lets stop, unplug and
    // close call this in any order.
    std::unique_ptr<SimFrameGenerator> g = std::move(m_generator);
    g.reset(); // joins
}

bool SimStream::armed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_armed;
}

// Wakes the pending waits but leaves the stream armed and the generator running.
void SimStream::abortWaits()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_abortEpoch;
    m_outputReady.notify_all();
}

void SimStream::loseDevice()
{
    beginClose(); // feature and event calls see a closed module
    {
        std::lock_guard<std::mutex> control(m_control);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_armed = false;
            ++m_abortEpoch;
            m_outputReady.notify_all();
        }
        stopGenerator();
    }
    // Both this and onClose get here; the exchange lets only the first give the camera's stream
    // channel back.
    if (!m_released.exchange(true))
        m_camera->releaseStream(); // a replugged camera opens a stream again
}

void SimStream::onClose()
{
    {
        std::lock_guard<std::mutex> control(m_control);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Nothing sets this back: from here on announce, startAcquisition and wait fail.
            m_closed = true;
            m_armed = false;
            ++m_abortEpoch;
            m_outputReady.notify_all();
        }
        stopGenerator();
    }
    if (!m_released.exchange(true))
        m_camera->releaseStream();
}

SimNodeMap* SimStream::nodeMap()
{
    SimNodeMap* map = SimModule::nodeMap();
    // The nodes are added on the first call only; later calls return the same map.
    std::call_once(m_ownNodes, [&] {
        std::optional<int> frameLoss;
        std::optional<int> payload;
        // Without a library both switches stay empty: FrameLoss is added and PayloadSize is left
        // as it was.
        if (std::shared_ptr<SimLibrary> lib = SimLibrary::current()) {
            std::shared_ptr<SimDevice> dev = lib->find<SimDevice>(parent(), SimKind::Device);
            SimProducer* producer = dev ? dev->producer().get() : nullptr;
            frameLoss = lib->fault("ZKStreamFrameLoss", m_camera->id(), producer);
            payload = lib->fault("ZKStreamPayloadSize", m_camera->id(), producer);
        }
        SimAcquisition* acq = &m_camera->acquisition(); // the stream holds the camera
        if (!frameLoss || *frameLoss != 0)
            map->addBoundInteger("StreamStatistics", "FrameLoss", "Frame Loss",
                                 [acq] { return static_cast<int64_t>(acq->frameLoss()); });
        map->addBoundInteger("StreamStatistics", "StreamAnnouncedBufferCount", "Announced Buffers",
                             [this] { return static_cast<int64_t>(announcedCount()); });
        map->addBoundInteger("StreamStatistics", "StreamInputBufferCount", "Queued Buffers",
                             [this] { return static_cast<int64_t>(queuedCount()); });
        map->addBoundInteger("StreamStatistics", "StreamOutputBufferCount", "Buffers Awaiting Delivery",
                             [this] { return static_cast<int64_t>(awaitingCount()); });
        map->addBoundBoolean("StreamStatistics", "StreamIsGrabbing", "Grabbing", [this] { return armed(); });
        if (payload) {
            // A negative setting reads as 0.
            const int64_t value = std::max(0, *payload);
            map->bind("PayloadSize", [value] {
                SimFeature::Value v;
                v.i = value;
                return v;
            }, {});
        }
    });
    return map;
}

void SimStream::fillInfo(ZK_STREAM_INFO* info) const
{
    *info = ZK_STREAM_INFO {};
    // A long ID is cut so that the last byte keeps the zero written above and the text stays
    // terminated.
    const size_t n = std::min(m_id.size(), sizeof info->id - 1);
    std::copy(m_id.begin(), m_id.begin() + static_cast<std::ptrdiff_t>(n), info->id);
    {
        // One lock for all these values, so they agree with each other. A buffer being filled
        // counts as announced but as neither queued nor awaiting.
        std::lock_guard<std::mutex> lock(m_mutex);
        info->numAnnounced = m_buffers.size();
        info->numQueued = m_input.size();
        info->numDelivered = m_delivered;
        info->numAwaitDelivery = m_output.size();
        info->isGrabbing = m_armed ? 1 : 0;
    }
    info->numUnderrun = m_camera->acquisition().lostFrames();
    info->payloadSize = m_camera->acquisition().payloadSize();
    info->definesPayloadSize = 1;
}

// Takes m_mutex itself, as do the next two, so none of them may be called with it held.
uint64_t SimStream::announcedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_buffers.size();
}

uint64_t SimStream::queuedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_input.size();
}

uint64_t SimStream::awaitingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output.size();
}

// Also false while disarmed. The filling state makes revoke wait, which keeps the memory in place
// while the generator writes to it unlocked.
bool SimStream::beginFill(Fill* fill)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_armed || m_input.empty())
        return false;
    const ZK_HANDLE h = m_input.front();
    m_input.erase(m_input.begin());
    Buffer* b = findLocked(h);
    b->state = State::Filling;
    fill->handle = h;
    fill->memory = b->memory;
    fill->size = b->size;
    return true;
}

// Has to follow each successful beginFill, or a revoke of that buffer would wait without end.
void SimStream::endFill(const Fill& fill, const ZK_BUFFER_INFO& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Buffer* b = findLocked(fill.handle);
    b->info = info;
    if (m_armed) {
        b->state = State::Output;
        m_output.push_back(fill.handle);
        // Counts real deliveries only; buffers that flush mode 0 moves to the output are left out.
        ++m_delivered;
        m_outputReady.notify_all();
    } else {
        b->state = State::Input; // not delivered: first in line again
        m_input.insert(m_input.begin(), fill.handle);
    }
    // Needed on both paths, as a revoke may be waiting whether or not the frame was delivered.
    m_fillDone.notify_all();
}
