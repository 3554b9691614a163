#include "SimParallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Threads at most for one loop, the caller included.
constexpr int kMaxThreads = 16;
// Chunks per thread: a thread that starts late or is preempted leaves its
// share to the others.
constexpr int64_t kChunksPerThread = 4;
// How long a worker stays awake for the next loop, and how long a caller
// spins for the last chunks before sleeping: waking a thread can take
// longer than its share of a frame.
constexpr std::chrono::microseconds kSpin(100);

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until ready() or kSpin has passed; gives ready().
template <class Ready>
bool spinFor(Ready&& ready)
{
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        for (int i = 0; i < 16; ++i)
            relax();
    }
}

// One call's loop, split into chunks that the caller and the workers that
// join take in turn until none is left.
struct Job {
    const std::function<void(int64_t, int64_t)>* body = nullptr;
    int64_t count = 0;
    int64_t chunks = 0;
    int seats = 0; // workers that may still join; under the pool's mutex
    std::atomic<int64_t> next {0};
    std::atomic<int64_t> finished {0};
    std::mutex mutex;
    std::condition_variable done;
    bool complete = false; // under mutex

    bool exhausted() const { return next.load(std::memory_order_relaxed) >= chunks; }

    // Runs chunks until none is left to take.
    void work()
    {
        int64_t ran = 0;
        for (int64_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < chunks; ++ran)
            (*body)(count * k / chunks, count * (k + 1) / chunks);
        if (ran > 0 && finished.fetch_add(ran, std::memory_order_acq_rel) + ran == chunks) {
            std::lock_guard<std::mutex> lock(mutex);
            complete = true;
            done.notify_all();
        }
    }

    void wait()
    {
        if (spinFor([this] { return finished.load(std::memory_order_acquire) == chunks; }))
            return;
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return complete; });
    }
};

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> jobs; // open to workers, oldest first
    std::atomic<int> open {0};             // jobs.size(), read by spinning workers
    int sleeping = 0;
    int workers = 0;

    Pool()
    {
        const unsigned hw = std::thread::hardware_concurrency();
        workers = hw > 1 ? static_cast<int>(std::min<unsigned>(hw, kMaxThreads)) - 1 : 0;
        for (int i = 0; i < workers; ++i)
            std::thread([this] { serve(); }).detach();
    }

    void serve()
    {
        for (;;)
            take()->work();
    }

    std::shared_ptr<Job> take()
    {
        std::shared_ptr<Job> job;
        auto claim = [&] {
            if (open.load(std::memory_order_relaxed) == 0)
                return false;
            std::lock_guard<std::mutex> lock(mutex);
            job = claimLocked();
            return job != nullptr;
        };
        if (spinFor(claim))
            return job;
        std::unique_lock<std::mutex> lock(mutex);
        while (!(job = claimLocked())) {
            ++sleeping;
            wake.wait(lock);
            --sleeping;
        }
        return job;
    }

    // A seat in the oldest job that has chunks and seats left; jobs without
    // leave the list. Under mutex.
    std::shared_ptr<Job> claimLocked()
    {
        while (!jobs.empty()) {
            std::shared_ptr<Job> job = jobs.front();
            if (!job->exhausted() && job->seats > 0) {
                --job->seats;
                return job;
            }
            jobs.pop_front();
            open.store(static_cast<int>(jobs.size()), std::memory_order_relaxed);
        }
        return nullptr;
    }

    // Opens a job to the workers and wakes as many sleeping ones as it
    // has seats: all with one call when it has seats for all.
    void publish(const std::shared_ptr<Job>& job)
    {
        int sleepers;
        int seats;
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(job);
            open.store(static_cast<int>(jobs.size()), std::memory_order_relaxed);
            sleepers = sleeping;
            seats = job->seats;
        }
        if (sleepers <= seats) {
            if (sleepers > 0)
                wake.notify_all();
            return;
        }
        for (; seats > 0; --seats)
            wake.notify_one();
    }

    void withdraw(const std::shared_ptr<Job>& job)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = std::find(jobs.begin(), jobs.end(), job);
        if (it != jobs.end()) {
            jobs.erase(it);
            open.store(static_cast<int>(jobs.size()), std::memory_order_relaxed);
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
    const int64_t threads =
        std::min<int64_t>(p.workers + 1, std::max<int64_t>(1, count / std::max<int64_t>(1, minChunk)));
    if (threads <= 1) {
        body(0, count);
        return;
    }
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    job->chunks = std::min<int64_t>(count, threads * kChunksPerThread);
    job->seats = static_cast<int>(threads - 1);
    p.publish(job);
    job->work();
    // Every chunk is taken: the ones still running finish without help.
    p.withdraw(job);
    job->wait();
}
