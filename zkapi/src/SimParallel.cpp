#include "SimParallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Job {
    std::mutex mutex;
    std::condition_variable done;
    int remaining = 0;
};

struct Task {
    std::shared_ptr<Job> job;
    std::function<void()> work;
};

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    int workers = 0;

    Pool()
    {
        const unsigned hw = std::thread::hardware_concurrency();
        workers = static_cast<int>(std::clamp<unsigned>(hw > 1 ? hw - 1 : 0, 0, 3));
        for (int i = 0; i < workers; ++i)
            std::thread([this] { serve(); }).detach();
    }

    bool takeOne(std::unique_lock<std::mutex>& lock, Task* t)
    {
        if (tasks.empty())
            return false;
        *t = std::move(tasks.front());
        tasks.pop_front();
        lock.unlock();
        t->work();
        {
            std::lock_guard<std::mutex> j(t->job->mutex);
            if (--t->job->remaining == 0)
                t->job->done.notify_all();
        }
        lock.lock();
        return true;
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return !tasks.empty(); });
            Task t;
            takeOne(lock, &t);
        }
    }
};

Pool& pool()
{
    static Pool* p = new Pool; // never destroyed: workers outlive exit handlers
    return *p;
}

} // namespace

void SimParallel::run(int64_t count, int64_t minChunk, const std::function<void(int64_t, int64_t)>& body)
{
    if (count <= 0)
        return;
    Pool& p = pool();
    const int64_t parts = std::min<int64_t>(p.workers + 1, std::max<int64_t>(1, count / std::max<int64_t>(1, minChunk)));
    if (parts <= 1) {
        body(0, count);
        return;
    }
    auto job = std::make_shared<Job>();
    job->remaining = static_cast<int>(parts);
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        for (int64_t k = 0; k < parts; ++k) {
            const int64_t begin = count * k / parts;
            const int64_t end = count * (k + 1) / parts;
            p.tasks.push_back(Task {job, [&body, begin, end] { body(begin, end); }});
        }
    }
    p.wake.notify_all();
    {
        std::unique_lock<std::mutex> lock(p.mutex);
        Task t;
        while (p.takeOne(lock, &t)) {
            std::lock_guard<std::mutex> j(job->mutex);
            if (job->remaining == 0)
                break;
        }
    }
    std::unique_lock<std::mutex> j(job->mutex);
    job->done.wait(j, [&] { return job->remaining == 0; });
}
