#pragma once

#include "SimModule.h"
#include "SimObject.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// One event subscription (event handle): a queue of fixed-size records of
// one event type on one module, and the waits on it.
class SimEventChannel : public SimObject
{
public:
    SimEventChannel(ZK_HANDLE module, int32_t type, std::shared_ptr<SimModule> moduleObject);

    // Record size of a supported type; 0 for any other type.
    static uint64_t recordSize(int32_t type);

    ZK_HANDLE module() const { return m_module; }
    int32_t type() const { return m_type; }

    // Queues one record (cut or zero-padded to the record size).
    void push(const void* record, size_t size);
    // Blocks until a record, a kill, the end of the channel or the time-out
    // (ZK_INFINITE: none). *size is always set to the full record size.
    int wait(void* buffer, uint64_t* size, uint32_t timeoutMs);
    void flush();
    // Releases the pending waits with -1012, or the next wait when none is pending.
    void kill();
    // Ends the channel: every wait returns -1012 from now on.
    void close();
    // Wakes the waits so that they look at their module again.
    void wake();

    uint64_t queued() const;
    uint64_t fired() const;
    uint64_t pendingWaits() const;

private:
    bool moduleGone() const;

    const ZK_HANDLE m_module;
    const int32_t m_type;
    const uint64_t m_recordSize;
    const std::weak_ptr<SimModule> m_moduleObject;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::vector<uint8_t>> m_queue;
    uint64_t m_fired = 0;
    uint64_t m_killGeneration = 0;
    bool m_killPending = false;
    int m_waiters = 0;
    bool m_closed = false;
};
