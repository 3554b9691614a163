#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// Run-time delays of named SDK functions (ZKSimSetCallDelay): a delayed call
// sleeps before it acts, so a test can act while a caller is inside it.
// Process-wide, thread-safe; a function without delay costs one atomic load.
class SimCallDelay
{
public:
    static SimCallDelay& instance();

    // 0 ms removes the delay.
    void set(const std::string& function, uint32_t milliseconds);
    void clearAll();
    // Sleeps the function's delay, if any, counting the call as in flight.
    void pause(const char* function);
    // Calls of the function sleeping in their delay now.
    uint32_t inFlight(const std::string& function) const;

private:
    struct Delay {
        uint32_t milliseconds = 0;
        uint32_t inFlight = 0;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Delay> m_delays;
    std::atomic<bool> m_any {false};
};
