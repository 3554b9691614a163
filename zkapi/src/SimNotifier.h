#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Where invalidation callbacks run. By default on the SDK's notifier thread
// (one per process, started on first use); switchable to the thread that
// caused the invalidation, or to a fresh foreign thread per batch.
// The mode comes from ZKSimSetCallbackThread, else from the environment
// variable ZKSIM_CALLBACK_THREAD (notifier, calling, foreign) as read when
// a node map is built.
class SimNotifier
{
public:
    enum Mode { Notifier = 0, CallingThread = 1, ForeignThread = 2 };

    static SimNotifier& instance();

    Mode mode() const;
    // -1 clears the run-time choice (the environment decides again).
    void setRuntimeMode(int mode);
    void readEnvironment();

    // Runs job on the notifier thread (FIFO), or on a new foreign thread.
    void post(std::function<void()> job);
    void postForeign(std::function<void()> job);
    bool onNotifierThread() const;
    // Waits until every job posted before the call has run.
    void drain();

private:
    SimNotifier() = default;
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    bool m_started = false;
    bool m_busy = false;
    std::thread::id m_threadId;
    int m_runtimeMode = -1;
    int m_envMode = Notifier;
};
