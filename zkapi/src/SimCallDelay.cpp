/*
 * Keeps a table of delays by function name and puts a caller to sleep until its delay runs out or
 * is set to zero, with m_any telling pause() without the lock whether the table holds a delay at
 * all.
 */
#include "SimCallDelay.h"

#include <chrono>

SimCallDelay& SimCallDelay::instance()
{
    static SimCallDelay delays;
    return delays;
}

void SimCallDelay::set(const std::string& function, uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Delay& d = m_delays[function];
    d.milliseconds = milliseconds;
    // An entry with sleepers stays at 0 ms instead, because pause() still holds a reference to it.
    if (milliseconds == 0 && d.inFlight == 0)
        m_delays.erase(function);
    bool any = false;
    for (const auto& kv : m_delays)
        any = any || kv.second.milliseconds != 0;
    m_any = any;
    m_changed.notify_all();
}

void SimCallDelay::clearAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& kv : m_delays)
        kv.second.milliseconds = 0;
    m_any = false;
    m_changed.notify_all();
}

void SimCallDelay::pause(const char* function)
{
    if (!m_any.load(std::memory_order_relaxed))
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_delays.find(function);
    if (it == m_delays.end() || it->second.milliseconds == 0)
        return;
    Delay& d = it->second; // map nodes stay put while counted in flight
    // The end is fixed on entry: raising the delay from 500 to 2000 ms meanwhile leaves this call
    // at 500.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(d.milliseconds);
    ++d.inFlight;
    // Clearing the delay ends the sleep early.
    m_changed.wait_until(lock, until, [&] { return d.milliseconds == 0; });
    --d.inFlight;
}

uint32_t SimCallDelay::inFlight(const std::string& function) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_delays.find(function);
    return it == m_delays.end() ? 0 : it->second.inFlight;
}
