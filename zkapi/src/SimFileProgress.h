#pragma once

#include "zkapi.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The file-access progress callbacks, registered per device handle. A
// report calls every callback of the handle on the calling thread (the
// thread of the transfer), without any SDK lock held. Removing a
// registration waits for a call of it in flight on another thread, so none
// runs after the removal returns (a callback may remove itself).
class SimFileProgress
{
public:
    static SimFileProgress& instance();

    // Registering the same context and callback again keeps one registration.
    void add(ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback);
    // False when that pair was not registered on the handle.
    bool remove(ZK_HANDLE device, void* context, ZK_FILE_ACCESS_CB callback);
    // Every registration of a closed device handle.
    void removeDevice(ZK_HANDLE device);
    size_t count(ZK_HANDLE device) const;

    void report(ZK_HANDLE device, int64_t remaining, const std::string& fileName, const char* operation);

private:
    struct Registration {
        ZK_HANDLE device = 0;
        void* context = nullptr;
        ZK_FILE_ACCESS_CB callback = nullptr;
        uint64_t serial = 0;
    };
    struct InFlight {
        uint64_t serial;
        ZK_HANDLE device;
        std::thread::id thread;
    };

    bool registered(uint64_t serial) const;
    // Waits (lock held by the caller) until no call matching the test runs on another thread.
    template <class Match>
    void waitIdle(std::unique_lock<std::mutex>& lock, Match match);

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<Registration> m_registrations;
    std::vector<InFlight> m_inFlight;
    uint64_t m_nextSerial = 1;
};
