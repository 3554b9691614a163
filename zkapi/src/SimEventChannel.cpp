/*
 * Queues event records and lets threads block for them. push copies a record in and wakes the
 * waits, and wait hands records out oldest first. The queue, the kill state and the closed flag
 * share one mutex, while the module's state is checked without it. kill ends current waits or one
 * future wait, whereas close is final.
 */
#include "SimEventChannel.h"

#include "SimLibrary.h"

#include <chrono>
#include <cstring>

namespace {

// Older records are dropped beyond this many.
constexpr size_t kMaxQueued = 4096;
// A blocked wait looks at its module and library this often.
constexpr std::chrono::milliseconds kCheckInterval(100);

} // namespace

SimEventChannel::SimEventChannel(ZK_HANDLE module, int32_t type, std::shared_ptr<SimModule> moduleObject)
    : SimObject(SimKind::Event)
    , m_module(module)
    , m_type(type)
    , m_recordSize(recordSize(type))
    , m_moduleObject(moduleObject)
{
}

uint64_t SimEventChannel::recordSize(int32_t type)
{
    switch (type) {
    case ZK_EVENT_REMOTE_DEVICE:
        return sizeof(ZK_EVENT_REMOTE_DEVICE_DATA);
    case ZK_EVENT_DEVICE_CONNECTION:
        return sizeof(ZK_EVENT_DEVICE_CONNECTION_DATA);
    case ZK_EVENT_DS_ACQUISITION:
        return sizeof(ZK_EVENT_DS_ACQUISITION_DATA);
    default:
        return 0;
    }
}

void SimEventChannel::push(const void* record, size_t size)
{
    std::vector<uint8_t> bytes(m_recordSize, 0);
    std::memcpy(bytes.data(), record, size < m_recordSize ? size : m_recordSize);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return;
        // With 4096 records waiting, the oldest gives way to the new one. fired() still counts the
        // dropped record.
        if (m_queue.size() >= kMaxQueued)
            m_queue.pop_front();
        m_queue.push_back(std::move(bytes));
        ++m_fired;
    }
    m_cv.notify_all();
}

bool SimEventChannel::moduleGone() const
{
    std::shared_ptr<SimModule> module = m_moduleObject.lock();
    if (!module || module->isClosed())
        return true;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    // The handle must still lead to the same object; one that is unregistered, or now names
    // another module, counts as gone.
    return !lib || lib->findModule(m_module) != module;
}

int SimEventChannel::wait(void* buffer, uint64_t* size, uint32_t timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const bool infinite = timeoutMs == ZK_INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);

    std::unique_lock<std::mutex> lock(m_mutex);
    // Each wait remembers the generation it started in. A kill raises the number, which ends all
    // waits already blocked but none that start later.
    const uint64_t killGeneration = m_killGeneration;
    // A kill that found nobody waiting is used up by this one wait, even if records are queued.
    if (m_killPending) {
        m_killPending = false;
        return ZK_ERR_ABORT;
    }
    ++m_waiters;
    int result = ZK_ERR_TIMEOUT;
    for (;;) {
        if (m_closed || m_killGeneration != killGeneration) {
            result = ZK_ERR_ABORT;
            break;
        }
        if (!m_queue.empty()) {
            const uint64_t capacity = *size;
            *size = m_recordSize;
            // The record stays queued, so a caller can ask for the size with a null buffer and
            // then fetch the same record.
            if (buffer == nullptr || capacity < m_recordSize) {
                result = ZK_ERR_BUFFER_TOO_SMALL;
                break;
            }
            std::memcpy(buffer, m_queue.front().data(), m_recordSize);
            m_queue.pop_front();
            result = ZK_SUCCESS;
            break;
        }
        // Queued records are still handed out after the module went away.
        lock.unlock();
        const bool gone = moduleGone();
        lock.lock();
        if (gone) {
            if (!m_queue.empty())
                continue;
            result = ZK_ERR_ABORT;
            break;
        }
        // Sleeps in slices so that a vanished module is noticed without a wake. A time-out of 250
        // ms sleeps until about 100, 200 and 250 ms; a time-out of 0 only polls the queue.
        Clock::time_point until = Clock::now() + kCheckInterval;
        if (!infinite) {
            if (Clock::now() >= deadline) {
                result = ZK_ERR_TIMEOUT;
                break;
            }
            if (deadline < until)
                until = deadline;
        }
        m_cv.wait_until(lock, until);
    }
    --m_waiters;
    *size = m_recordSize;
    return result;
}

void SimEventChannel::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
}

void SimEventChannel::kill()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waiters > 0)
            ++m_killGeneration;
        else
            m_killPending = true;
    }
    m_cv.notify_all();
}

void SimEventChannel::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_queue.clear();
    }
    m_cv.notify_all();
}

void SimEventChannel::wake()
{
    m_cv.notify_all();
}

uint64_t SimEventChannel::queued() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

uint64_t SimEventChannel::fired() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fired;
}

uint64_t SimEventChannel::pendingWaits() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<uint64_t>(m_waiters);
}
