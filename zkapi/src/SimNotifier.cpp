/*
 * Runs jobs either in order on one long-lived thread or each on a new detached thread, and stores
 * which of these the caller should pick. The posting methods do not consult the mode themselves.
 * One mutex guards the queue, the flags and both mode settings.
 */
#include "SimNotifier.h"

#include "SimText.h"

#include <cstdlib>

SimNotifier& SimNotifier::instance()
{
    static SimNotifier* n = new SimNotifier; // never destroyed: its thread may outlive exit handlers
    return *n;
}

SimNotifier::Mode SimNotifier::mode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A run-time choice of 0 or more wins, so 0 overrides an environment mode of 2.
    return static_cast<Mode>(m_runtimeMode >= 0 ? m_runtimeMode : m_envMode);
}

void SimNotifier::setRuntimeMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runtimeMode = (mode >= Notifier && mode <= ForeignThread) ? mode : -1;
}

void SimNotifier::readEnvironment()
{
    const char* env = std::getenv("ZKSIM_CALLBACK_THREAD");
    const std::string v = SimText::lower(env != nullptr ? env : "");
    int m = Notifier;
    if (v == "calling" || v == "1")
        m = CallingThread;
    else if (v == "foreign" || v == "2")
        m = ForeignThread;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_envMode = m;
}

void SimNotifier::post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(job));
    if (!m_started) {
        m_started = true;
        // Started under the mutex, so run blocks until m_threadId is set and no job can see it
        // unset.
        std::thread t([this] { run(); });
        m_threadId = t.get_id();
        t.detach();
    }
    m_wake.notify_one();
}

void SimNotifier::postForeign(std::function<void()> job)
{
    std::thread(std::move(job)).detach();
}

bool SimNotifier::onNotifierThread() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started && std::this_thread::get_id() == m_threadId;
}

void SimNotifier::drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A job waiting here would wait for itself, as m_busy stays true until it returns.
    if (m_started && std::this_thread::get_id() == m_threadId)
        return;
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void SimNotifier::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_queue.empty(); });
        std::function<void()> job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        job();
        // Destroys what the job captured while unlocked and before m_busy clears, so drain also
        // waits for that.
        job = nullptr;
        lock.lock();
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}
