#include "SimParallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <pthread.h>
#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Threads at most for one loop, the caller included.
constexpr int kMaxThreads = 16;
// Chunks per thread: a thread that starts late or is preempted leaves its
// share to the others.
constexpr int64_t kChunksPerThread = 4;
// When the caller has run out of chunks, the ones still running on workers
// end within about a chunk's time: it spins that long for them at most,
// then sleeps.
constexpr std::chrono::microseconds kFinishSpin(300);

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// CPUs of a cgroup CPU quota, rounded up; 0 when none is set. Version 2
// (cpu.max: "<quota> <period>" or "max <period>") and version 1
// (cpu.cfs_quota_us, -1 for none, and cpu.cfs_period_us).
int quotaCpus()
{
    auto ratio = [](long long quota, long long period) {
        return quota > 0 && period > 0 ? int((quota + period - 1) / period) : 0;
    };
    std::string v2Path, v1Path;
    {
        std::ifstream cgroups("/proc/self/cgroup");
        std::string line;
        while (std::getline(cgroups, line)) {
            const size_t a = line.find(':');
            const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos)
                continue;
            const std::string controllers = line.substr(a + 1, b - a - 1);
            const std::string path = line.substr(b + 1);
            if (line.compare(0, a, "0") == 0 && controllers.empty())
                v2Path = path;
            std::stringstream list(controllers);
            for (std::string c; std::getline(list, c, ',');)
                if (c == "cpu")
                    v1Path = path;
        }
    }
    for (const std::string& dir : {"/sys/fs/cgroup" + v2Path, std::string("/sys/fs/cgroup")}) {
        std::ifstream max(dir + "/cpu.max");
        std::string quota;
        long long period = 0;
        if (max >> quota >> period)
            return quota == "max" ? 0 : ratio(std::atoll(quota.c_str()), period);
    }
    for (const std::string& dir : {"/sys/fs/cgroup/cpu" + v1Path, "/sys/fs/cgroup/cpu,cpuacct" + v1Path,
                                   std::string("/sys/fs/cgroup/cpu")}) {
        std::ifstream quota(dir + "/cpu.cfs_quota_us");
        std::ifstream period(dir + "/cpu.cfs_period_us");
        long long q = 0, p = 0;
        if (quota >> q && period >> p)
            return ratio(q, p);
    }
    return 0;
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

    // Every chunk is taken: waits for those still running.
    void wait()
    {
        const auto until = std::chrono::steady_clock::now() + kFinishSpin;
        while (finished.load(std::memory_order_acquire) != chunks) {
            if (std::chrono::steady_clock::now() >= until) {
                std::unique_lock<std::mutex> lock(mutex);
                done.wait(lock, [this] { return complete; });
                return;
            }
            for (int i = 0; i < 16; ++i)
                relax();
        }
    }
};

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> jobs; // open to workers, oldest first
    int sleeping = 0;
    int workers = 0;

    Pool()
    {
        int threads = std::min(SimParallel::usableCpus(), kMaxThreads);
        if (const char* cap = std::getenv("ZKSIM_THREADS")) {
            const int n = std::atoi(cap);
            if (n >= 1)
                threads = std::min(threads, n);
        }
        workers = threads - 1;
        for (int i = 0; i < workers; ++i) {
            std::thread worker([this] { serve(); });
            pthread_setname_np(worker.native_handle(), "zk-convert");
            worker.detach();
        }
    }

    void serve()
    {
        for (;;)
            take()->work();
    }

    // The next job with chunks and a seat; sleeps while there is none.
    std::shared_ptr<Job> take()
    {
        std::unique_lock<std::mutex> lock(mutex);
        std::shared_ptr<Job> job;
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
        if (it != jobs.end())
            jobs.erase(it);
    }
};

Pool& pool()
{
    static Pool* p = new Pool; // never destroyed: workers outlive exit handlers
    return *p;
}

} // namespace

int SimParallel::usableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                            : int(std::thread::hardware_concurrency());
    const int quota = quotaCpus();
    if (quota > 0)
        cpus = std::min(cpus, quota);
    return std::max(1, cpus);
}

int SimParallel::threads()
{
    return pool().workers + 1;
}

int SimParallel::threadsFor(int64_t count, int64_t minChunk)
{
    return int(std::min<int64_t>(threads(), std::max<int64_t>(1, count / std::max<int64_t>(1, minChunk))));
}

void SimParallel::run(int64_t count, int64_t minChunk, const std::function<void(int64_t, int64_t)>& body)
{
    if (count <= 0)
        return;
    Pool& p = pool();
    const int64_t threads = threadsFor(count, minChunk);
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
