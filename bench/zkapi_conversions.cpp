// The SDK's image conversions as the viewer's consumer calls them: one call
// per displayed frame, a display interval apart, on frames that are not in
// the cache. Beside them memcpy of the output (one thread and all threads)
// and, when OpenCV was found at configure time, OpenCV's Bayer conversion
// producing the same 8-bit B, G, R, A image.
//
// Every output is checked against a plain reference (and OpenCV's on the
// interior pixels) before anything is timed. Then, in rounds, each
// contender runs once per round in shuffled order, on buffers that rotate
// through more memory than the last-level cache, with a pause of 15 ms
// between calls; the figures are medians over the rounds. The whole is run
// twice: in a child process confined to one CPU (sched_setaffinity before
// any thread exists, so every thread of the SDK shares it) and in this
// process on all the CPUs it may use.
//
//   zkapi_conversions [--rounds N] [--sizes 1.3,5,20] [--soak FRAMES]
//
// Last, the consumer's conversions run back to back on 5 MP frames
// (20000 by default) to show that memory stays flat.
//
// Exits 1 when an output differs or a target is missed.

#include "ZkbReference.h"
#include "zkapi.h"

#include <dirent.h>
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef ZKB_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace zkb;
// Used by pause15() as the gap after a timed call, and printed in the report heading in ms
// (15,000,000 ns gives 15).
constexpr long kPauseNs = 15 * 1000 * 1000; // one display interval

// ---- clocks -------------------------------------------------------------

double nowMs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void pause15()
{
    // nanosleep writes the time still to go back into t when a signal interrupts it, so the loop
    // sleeps just the remainder and the pause is not cut short.
    timespec t {0, kPauseNs};
    while (nanosleep(&t, &t) != 0) {
    }
}

// CPU time of the SDK's conversion workers (threads named "zk-convert"), in ms.
double sdkWorkersMs()
{
    double ms = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string dir = std::string("/proc/self/task/") + e->d_name;
        char name[32] = {};
        // A thread can end between readdir and this fopen. The name then stays empty, fails the
        // prefix test below, and the entry is skipped.
        if (FILE* f = std::fopen((dir + "/comm").c_str(), "r")) {
            if (!std::fgets(name, sizeof name, f))
                name[0] = 0;
            std::fclose(f);
        }
        // Comparing 10 characters covers exactly "zk-convert", so the newline that ends comm, or a
        // suffix after the name, does not prevent a match.
        if (std::strncmp(name, "zk-convert", 10) != 0)
            continue;
        if (FILE* f = std::fopen((dir + "/schedstat").c_str(), "r")) {
            unsigned long long ns = 0;
            // The first field of schedstat is the time the thread has spent on a CPU, in
            // nanoseconds, which is far finer than the clock ticks in the stat file.
            if (std::fscanf(f, "%llu", &ns) == 1)
                ms += double(ns) / 1e6;
            std::fclose(f);
        }
    }
    closedir(tasks);
    return ms;
}

// Takes its own copy because it has to sort, which leaves the caller's samples in the order of the
// rounds. With an even count it averages the middle two: 1, 2, 4, 9 gives 3. An empty list gives
// 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int allowedCpus()
{
    // The affinity mask, not the number of CPUs in the machine, decides how many threads can
    // really run at once, for instance under taskset or in a container with a CPU set.
    // hardware_concurrency() may return 0, hence the lower bound of 1 in the fallback.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return int(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1, CPU_COUNT(&set));
}

// The largest cache of CPU 0 as the kernel describes it (sysconf can give
// the host's figure inside a virtual machine).
uint64_t lastLevelCacheBytes()
{
    uint64_t best = 0;
    for (int i = 0; i < 8; ++i) {
        const std::string file = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/size";
        FILE* f = std::fopen(file.c_str(), "r");
        // The index directories are numbered without gaps, so the first one that does not open
        // ends the search.
        if (!f)
            break;
        unsigned long long value = 0;
        char unit = 0;
        // The file holds text such as "32768K": the value 32768 shifted left by 10 gives 33554432
        // bytes, or 32 MiB. With neither K nor M after the number it is taken as bytes.
        if (std::fscanf(f, "%llu%c", &value, &unit) >= 1)
            best = std::max<uint64_t>(best, value << (unit == 'K' ? 10 : unit == 'M' ? 20 : 0));
        std::fclose(f);
    }
    if (best == 0) {
        const long bytes = sysconf(_SC_LEVEL3_CACHE_SIZE);
        // If neither source knows the size, 32 MiB is assumed, so that time() still rotates
        // through a sensible amount of memory.
        best = bytes > 0 ? uint64_t(bytes) : uint64_t(32) << 20;
    }
    return best;
}

// ---- memcpy on all threads: a team that sleeps between calls ------------

class Team
{
public:
    explicit Team(int threads)
    {
        // Starts at 1 because the caller of run() does part 0 itself. A team of 1 therefore has no
        // threads at all.
        for (int i = 1; i < threads; ++i)
            m_threads.emplace_back([this, i] { serve(i); });
        // Set after the threads have started, which works because a worker reads m_size only after
        // it has seen a new generation under the mutex, and run() raises that later.
        m_size = threads;
    }
    ~Team()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
            // The workers wait for a change of generation, not for m_quit, so without this
            // increment they would go on sleeping and the joins below would never return.
            ++m_generation;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    // Runs part(i, n) for i in [0, n) on the team, part 0 on the caller.
    void run(const std::function<void(int, int)>& part)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Only the address is kept. The function must stay alive until the last worker is done
            // with it, which the wait at the end of run() ensures.
            m_part = &part;
            // Set before the generation changes and under the same lock, so a fast worker cannot
            // count down a stale value. For a team of 1 it is 0 and the final wait returns at
            // once.
            m_pending = m_size - 1;
            ++m_generation;
        }
        m_wake.notify_all();
        part(0, m_size);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
    }

    int size() const { return m_size; }

private:
    // The loop of one worker. It sleeps until the generation differs from the last one it saw, so
    // spurious wake-ups are ignored and a call announced before the worker reached the wait is
    // still picked up. No generation is skipped, since run() does not return until all workers
    // have reported back.
    void serve(int index)
    {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int, int)>* part;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_generation != seen; });
                seen = m_generation;
                if (m_quit)
                    return;
                part = m_part;
            }
            (*part)(index, m_size);
            // The part itself runs without the lock, so that the copies overlap in time. The lock
            // is taken again just for the countdown, and whoever reaches 0 wakes the caller.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (--m_pending == 0)
                m_done.notify_one();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int, int)>* m_part = nullptr;
    uint64_t m_generation = 0;
    int m_pending = 0;
    int m_size = 1;
    bool m_quit = false;
};

// ---- inputs and references ----------------------------------------------

void fillNoise(uint8_t* p, size_t bytes, uint32_t seed)
{
    // Setting the low bit keeps the state from being 0, which xorshift would never leave. As a
    // result, seeds 2 and 3 give the same bytes.
    uint32_t s = seed | 1;
    size_t i = 0;
    for (; i + 4 <= bytes; i += 4) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        std::memcpy(p + i, &s, 4);
    }
    for (; i < bytes; ++i)
        p[i] = uint8_t(i * 131);
}

// Noise in the significant bits only, as a camera sends it.
void maskWords(uint8_t* p, size_t bytes, uint16_t mask)
{
    // The samples are little-endian, so the byte at i + 1 is the high one. Just that byte is
    // masked: with 0x0FFF, a word 0xABCD becomes 0x0BCD. A mask that clears bits in the low byte
    // would have no effect on them.
    for (size_t i = 0; i + 1 < bytes; i += 2)
        p[i + 1] &= uint8_t(mask >> 8);
}

ZK_BUFFER_INFO record(const void* data, uint64_t w, uint64_t h, uint64_t size, uint64_t pixelType)
{
    ZK_BUFFER_INFO info;
    // Fields not set below are 0. The record points at the caller's pixels and does not own them,
    // so the buffer must outlive the call that receives the record.
    std::memset(&info, 0, sizeof info);
    info.data = const_cast<void*>(data);
    info.width = w;
    info.height = h;
    info.size = size;
    info.pixelType = pixelType;
    return info;
}

// ---- the contenders ----------------------------------------------------

enum class Kind { Convert, Memcpy1, MemcpyAll, Read, OpenCv8, OpenCv12 };

// One row of the comparison. The name is also a key: main looks rows up by it for the ratios and
// targets, so a name changed in contenders() has to be changed there too.
struct Contender {
    std::string name;
    Kind kind;
    uint64_t pixelType; // input format (conversions, OpenCV)
    // Doubled so that packed 12-bit input, at 1.5 bytes per pixel, stays an integer: 3 here, and n
    // * 3 / 2 bytes per frame, which for 2448 x 2048 is 7520256.
    unsigned inBytesX2; // input bytes per pixel, times 2
    // Apart from sizing the output, this picks the reference in check() (1, 2 or 4) and the memcpy
    // row that main compares against.
    unsigned outBytes;  // output bytes per pixel
    int (*convert)(ZK_BUFFER_INFO, void*, uint64_t);
};

// The order matters: Runner builds its own list from this function and stores figures by position,
// and main reads them by position in a second list. Both calls must therefore return the same
// sequence.
std::vector<Contender> contenders()
{
    std::vector<Contender> c = {
        {"Mono12Packed -> Mono8", Kind::Convert, kMono12Packed, 3, 1, ZKUtilBuffer12BitTo8Bit},
        {"Mono12Packed -> 16 bit", Kind::Convert, kMono12Packed, 3, 2, ZKUtilBuffer12BitTo16Bit},
        {"Mono12 -> Mono8", Kind::Convert, kMono12, 4, 1, ZKUtilBuffer16BitTo8Bit},
        {"Mono16 -> Mono8", Kind::Convert, kMono16, 4, 1, ZKUtilBuffer16BitTo8Bit},
        {"BayerRG8 -> RGB32", Kind::Convert, kBayerRG8, 2, 4, ZKUtilBufferBayerToRGB32},
        {"BayerRG12 -> RGB32", Kind::Convert, kBayerRG12, 4, 4, ZKUtilBufferBayerToRGB32},
        {"BayerRG12Packed -> RGB32", Kind::Convert, kBayerRG12Packed, 3, 4, ZKUtilBufferBayerToRGB32},
        {"memcpy 1 B/px, 1 thread", Kind::Memcpy1, 0, 2, 1, nullptr},
        {"memcpy 2 B/px, 1 thread", Kind::Memcpy1, 0, 4, 2, nullptr},
        {"memcpy 4 B/px, 1 thread", Kind::Memcpy1, 0, 8, 4, nullptr},
        {"memcpy 1 B/px, all threads", Kind::MemcpyAll, 0, 2, 1, nullptr},
        {"memcpy 4 B/px, all threads", Kind::MemcpyAll, 0, 8, 4, nullptr},
        // What reading a 16-bit frame costs alone: the floor of the 16-to-8-bit conversions.
        {"read 2 B/px, 1 thread", Kind::Read, 0, 4, 1, nullptr},
    };
#ifdef ZKB_HAVE_OPENCV
    // Added at the end, so the positions of the other rows are the same with and without OpenCV.
    c.push_back({"OpenCV BayerRG8 -> BGRA", Kind::OpenCv8, kBayerRG8, 2, 4, nullptr});
    c.push_back({"OpenCV BayerRG12 -> BGRA", Kind::OpenCv12, kBayerRG12, 4, 4, nullptr});
#endif
    return c;
}

struct Size {
    const char* name;
    uint64_t width;
    uint64_t height;
};

// The number before the space is what --sizes matches, and the 5 MP entry must stay at index 1,
// because main ties two of its targets to that index.
const Size kSizes[] = {{"1.3 MP", 1280, 1024}, {"5 MP", 2448, 2048}, {"20 MP", 5472, 3648}};
constexpr int kSizeCount = 3;
// Has to be at least the length of contenders(), which is 13 rows, or 15 with OpenCV. time()
// writes the fixed arrays in RunResult by list position without a bounds test.
constexpr int kMaxContenders = 16;

struct Figures {
    double wallMs = 0;     // median time of a call
    double cpuMs = 0;      // median CPU of the call: the SDK's (the caller and its workers), else the process's
    double processMs = 0;  // median CPU of the process from a call to the next
    int result = 0;    // first non-zero result of a call
};

// Crosses the pipe from the child as raw bytes. That works because it holds just numbers and
// flags, with no pointers or containers, and both ends are the same program.
struct RunResult {
    Figures f[kSizeCount][kMaxContenders];
    bool checked = true;
    int threads = 0;
    int openCvThreads = 0;
};

// Frame memory of one size: slots that rotate, together larger than the
// last-level cache, each holding the largest input and output.
struct Frames {
    // Sized for the largest contender: 2 bytes per pixel in and 4 out. Rows that need less use the
    // start of a buffer.
    uint64_t w = 0, h = 0;
    size_t inBytes = 0, outBytes = 0;
    std::vector<std::vector<uint8_t>> in, out;
};

// Runs the contenders in one process. check() and time() share call(), so the OpenCV rows are
// verified through the same code that is timed. The thread count given here sets the size of the
// memcpy team and does not limit the SDK or OpenCV.
class Runner
{
public:
    Runner(int threads, const std::vector<bool>& sizes)
        : m_team(threads)
        , m_sizes(sizes)
        , m_list(contenders())
    {
    }

    bool check();
    // beforeRound runs before every round (the pass between the two processes).
    void time(int rounds, RunResult* result, const std::function<void()>& beforeRound);

private:
    void call(const Contender& c, Frames& f, size_t slot, int* result);

    Team m_team;
    // Volatile so that the result of the Read contender counts as used. Otherwise the compiler
    // could drop the whole loop and the row would time nothing.
    volatile uint64_t m_sink = 0;
    std::vector<bool> m_sizes;
    std::vector<Contender> m_list;
};

// Does one contender's work on one slot. The memcpy kinds read from the output buffer of the next
// slot, so f.out needs at least two entries or source and destination would coincide. That slot is
// also the one longest untouched by the rotation in time().
void Runner::call(const Contender& c, Frames& f, size_t slot, int* result)
{
    const uint64_t n = f.w * f.h;
    const uint8_t* in = f.in[slot].data();
    uint8_t* out = f.out[slot].data();
    const size_t outBytes = size_t(n * c.outBytes);
    switch (c.kind) {
    case Kind::Convert: {
        const ZK_BUFFER_INFO image = record(in, f.w, f.h, n * c.inBytesX2 / 2, c.pixelType);
        const int r = c.convert(image, out, outBytes);
        // The first error is kept and later ones do not overwrite it. main then prints the row as
        // failed instead of showing its times.
        if (r != 0 && *result == 0)
            *result = r;
        break;
    }
    case Kind::Memcpy1:
        // From the other half of the slot: the input half may be smaller.
        std::memcpy(out, f.out[(slot + 1) % f.out.size()].data(), outBytes);
        break;
    case Kind::MemcpyAll: {
        const uint8_t* from = f.out[(slot + 1) % f.out.size()].data();
        m_team.run([&](int i, int parts) {
            // Multiplying before dividing makes the parts meet without gaps and lets the last one
            // end exactly at outBytes: 10 bytes in 3 parts are 0 to 3, 3 to 6 and 6 to 10.
            const size_t b = outBytes * size_t(i) / size_t(parts), e = outBytes * size_t(i + 1) / size_t(parts);
            std::memcpy(out + b, from + b, e - b);
        });
        break;
    }
    case Kind::Read: {
        // Four parts in turn, as the SDK's loops read: one core keeps more
        // reads in flight over four streams than over one.
        const auto* words = reinterpret_cast<const uint64_t*>(in);
        // The frame is read as 8-byte words, 4 pixels at a time, and split into four equal parts.
        // Up to 3 words that do not divide evenly are read by the loop after it.
        const size_t count = size_t(n * 2 / 8), part = count / 4;
        uint64_t x[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < part; ++k)
            for (size_t j = 0; j < 4; ++j)
                x[j] ^= words[j * part + k];
        for (size_t k = 4 * part; k < count; ++k)
            x[0] ^= words[k];
        m_sink += x[0] ^ x[1] ^ x[2] ^ x[3];
        break;
    }
    case Kind::OpenCv8:
    case Kind::OpenCv12: {
#ifdef ZKB_HAVE_OPENCV
        // OpenCV names the pattern from the second row and column.
        cv::Mat dst(int(f.h), int(f.w), CV_8UC4, out);
        // dst already has the size and type that cvtColor wants, so OpenCV writes straight into
        // the slot and allocates no image of its own.
        if (c.kind == Kind::OpenCv8) {
            const cv::Mat src(int(f.h), int(f.w), CV_8UC1, const_cast<uint8_t*>(in));
            cv::cvtColor(src, dst, cv::COLOR_BayerBG2BGRA);
        } else {
            // To 8 bits as ours: floor(v / 16), saturated.
            const cv::Mat src(int(f.h), int(f.w), CV_16UC1, const_cast<uint8_t*>(in));
            // Kept between calls, so that after the first call of a size the intermediate image
            // costs no allocation in the timed part.
            thread_local cv::Mat narrow;
            // convertTo rounds to nearest, so 15/32 is subtracted to get the floor. For v = 31,
            // 1.9375 - 0.46875 = 1.46875 gives 1, and for v = 16, 0.53125 gives 1. At the top,
            // 4095 becomes 255.46875 and then 255.
            src.convertTo(narrow, CV_8U, 1.0 / 16, -0.46875);
            cv::cvtColor(narrow, dst, cv::COLOR_BayerBG2BGRA);
        }
#endif
        break;
    }
    }
}

// Each conversion against its reference, and OpenCV's against ours on
// the interior pixels, on well-formed frames of every size.
bool Runner::check()
{
    bool ok = true;
    for (int s = 0; s < kSizeCount; ++s) {
        if (!m_sizes[size_t(s)])
            continue;
        const uint64_t w = kSizes[s].width, h = kSizes[s].height, n = w * h;
        std::vector<uint8_t> in(size_t(n * 2)), ours(size_t(n * 4)), ref(size_t(n * 4));
        for (const Contender& c : m_list) {
            if (c.kind == Kind::Memcpy1 || c.kind == Kind::MemcpyAll || c.kind == Kind::Read)
                continue;
            // The seed mixes format and size, so the inputs differ from one combination to another
            // yet are the same in each run of the program.
            fillNoise(in.data(), in.size(), uint32_t(c.pixelType * 2654435761u + n));
            if (c.pixelType == kMono12 || c.pixelType == kBayerRG12)
                maskWords(in.data(), in.size(), 0x0FFF);
            const size_t outBytes = size_t(n * c.outBytes);
            // Filled with a fixed byte so that pixels a conversion leaves unwritten do not keep
            // the previous contender's output, which might happen to be right.
            std::fill(ours.begin(), ours.end(), 0xA5);
            if (c.kind == Kind::Convert) {
                const int r = c.convert(record(in.data(), w, h, n * c.inBytesX2 / 2, c.pixelType), ours.data(),
                                        outBytes);
                if (c.outBytes == 4)
                    referenceBayer(in.data(), c.pixelType, int64_t(w), int64_t(h), ref.data());
                else if (c.outBytes == 2)
                    referencePacked16(in.data(), n, reinterpret_cast<uint16_t*>(ref.data()));
                else
                    referenceMono8(in.data(), c.pixelType, n, ref.data());
                const bool same = r == 0 && std::memcmp(ours.data(), ref.data(), outBytes) == 0;
                if (!same) {
                    std::printf("CHECK FAILED  %s, %s: result %d, output differs from the reference\n",
                                kSizes[s].name, c.name.c_str(), r);
                    ok = false;
                }
                continue;
            }
            // OpenCV: the interior pixels equal the reference (ours equals it everywhere).
            Frames f;
            f.w = w, f.h = h;
            f.in.push_back(in);
            f.out.emplace_back(size_t(n * 4));
            f.out.emplace_back(size_t(n * 4));
            int result = 0;
            call(c, f, 0, &result);
            referenceBayer(in.data(), c.pixelType, int64_t(w), int64_t(h), ref.data());
            uint64_t differing = 0;
            // Skips the first and last row and, through the + 1 and w - 2, the first and last
            // pixel of the others, where border handling may differ. The count is of rows with a
            // difference, not of pixels.
            for (uint64_t y = 1; y + 1 < h; ++y)
                differing += std::memcmp(f.out[0].data() + (y * w + 1) * 4, ref.data() + (y * w + 1) * 4,
                                         size_t((w - 2) * 4))
                    != 0;
            if (differing) {
                std::printf("CHECK FAILED  %s, %s: %llu interior rows differ from ours\n", kSizes[s].name,
                            c.name.c_str(), static_cast<unsigned long long>(differing));
                ok = false;
            }
        }
    }
    return ok;
}

void Runner::time(int rounds, RunResult* result, const std::function<void()>& beforeRound)
{
    const uint64_t llc = lastLevelCacheBytes();
    // A fixed seed gives the child and the parent the same sequence of shuffles, so both run a
    // given round in the same order.
    std::mt19937 random(12345);
    for (int s = 0; s < kSizeCount; ++s) {
        if (!m_sizes[size_t(s)])
            continue;
        Frames f;
        f.w = kSizes[s].width, f.h = kSizes[s].height;
        const uint64_t n = f.w * f.h;
        f.inBytes = size_t(n * 2);
        f.outBytes = size_t(n * 4);
        // Enough slots to exceed twice the cache, and at least 3. With a 32 MiB cache, a 1.3 MP
        // slot takes 7864320 bytes: 67108864 / 7864320 is 8, plus 1 makes 9 slots. At 5 MP, with
        // 30081024 bytes a slot, it is 2 + 1 = 3.
        const size_t slots = std::max<size_t>(3, size_t(2 * llc / (f.inBytes + f.outBytes)) + 1);
        for (size_t k = 0; k < slots; ++k) {
            f.in.emplace_back(f.inBytes);
            // Writing the output buffers here makes the kernel map their pages now, so page faults
            // do not land in the first timed calls.
            f.out.emplace_back(f.outBytes, uint8_t(k));
            fillNoise(f.in.back().data(), f.inBytes, uint32_t(k * 7919 + s));
        }
        std::vector<size_t> order(m_list.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::vector<std::vector<double>> wall(m_list.size()), cpu(m_list.size()), process(m_list.size());
        size_t slot = 0;
        // One warm-up round, not counted.
        for (int r = -1; r < rounds; ++r) {
            beforeRound();
            std::shuffle(order.begin(), order.end(), random);
            for (size_t i : order) {
                slot = (slot + 1) % slots;
                // The SDK's CPU: the calling thread during the call, its
                // workers until the next call (the pause included).
                const bool sdk = m_list[i].kind == Kind::Convert;
                // Scanning /proc costs CPU time itself, so it is done before the process clock is
                // first read and after it is last read. The wall clock is read innermost, right
                // around the call.
                const double w0 = sdk ? sdkWorkersMs() : 0;
                const double c0 = nowMs(CLOCK_PROCESS_CPUTIME_ID);
                const double m0 = nowMs(CLOCK_THREAD_CPUTIME_ID);
                const double t0 = nowMs(CLOCK_MONOTONIC);
                call(m_list[i], f, slot, &result->f[s][i].result);
                const double t1 = nowMs(CLOCK_MONOTONIC);
                const double m1 = nowMs(CLOCK_THREAD_CPUTIME_ID);
                pause15();
                const double c1 = nowMs(CLOCK_PROCESS_CPUTIME_ID);
                const double w1 = sdk ? sdkWorkersMs() : 0;
                if (r >= 0) {
                    wall[i].push_back(t1 - t0);
                    process[i].push_back(c1 - c0);
                    // For the SDK, the caller's own CPU during the call is added to what the
                    // workers used up to the end of the pause, so workers still winding down after
                    // the return are charged to this call.
                    cpu[i].push_back(sdk ? (m1 - m0) + (w1 - w0) : c1 - c0);
                }
            }
        }
        for (size_t i = 0; i < m_list.size(); ++i) {
            result->f[s][i].wallMs = median(wall[i]);
            result->f[s][i].cpuMs = median(cpu[i]);
            result->f[s][i].processMs = median(process[i]);
        }
    }
}

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // The second field of statm is the resident size in pages; with 4096-byte pages, each counts
    // as 4 KiB. Returns 0 when the file cannot be read.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// write() may accept fewer bytes than asked, so this goes on until all are out. It gives up with
// false on the first call that fails.
bool writeAll(int fd, const void* data, size_t bytes)
{
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t r = write(fd, p, bytes);
        if (r <= 0)
            return false;
        p += r;
        bytes -= size_t(r);
    }
    return true;
}

bool readAll(int fd, void* data, size_t bytes)
{
    auto* p = static_cast<char*>(data);
    while (bytes > 0) {
        const ssize_t r = read(fd, p, bytes);
        // 0 means the other end has been closed, for example because that process has ended.
        // Reporting it as false keeps the reader from waiting for data that cannot come.
        if (r <= 0)
            return false;
        p += r;
        bytes -= size_t(r);
    }
    return true;
}

// Returns the position in the list, which is also the position in RunResult::f, or -1 when no name
// matches. main uses the result directly as an index, so the spelling has to agree with
// contenders().
int find(const std::vector<Contender>& list, const char* name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return int(i);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 25;
    long soak = 20000;
    std::vector<bool> sizes(kSizeCount, true);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc) {
            // At least 3 rounds, so that a median can outvote one outlier. Text that is not a
            // number reads as 0 and so also gives 3.
            rounds = std::max(3, std::atoi(argv[++i]));
        } else if (a == "--sizes" && i + 1 < argc) {
            // Commas around both the list and the token make the match whole: ",5," is found in
            // ",1.3,5,20," but not in ",25,". An entry that matches no size is ignored.
            const std::string list = std::string(",") + argv[++i] + ",";
            for (int s = 0; s < kSizeCount; ++s) {
                std::string token = kSizes[s].name;
                token = "," + token.substr(0, token.find(' ')) + ",";
                sizes[size_t(s)] = list.find(token) != std::string::npos;
            }
        } else if (a == "--soak" && i + 1 < argc) {
            soak = std::max(0L, std::atol(argv[++i]));
        } else {
            std::printf("usage: zkapi_conversions [--rounds N] [--sizes 1.3,5,20] [--soak FRAMES]\n");
            return 2;
        }
    }
    const std::vector<Contender> list = contenders();
    const int cpus = allowedCpus();

    // The single-threaded run in a child confined to the CPU we are on,
    // forked before this process has started any thread. The two take
    // their rounds in turn, so that both see the machine's load alike.
    RunResult single {};
    RunResult multi {};
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) {
        std::perror("pipe");
        return 1;
    }
    // fork() copies unflushed stdio buffers too, so text still pending here could otherwise be
    // printed by both processes.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    char token = 1;
    if (child == 0) {
        // Both sides close the pipe ends they do not use. A read then returns 0 once the other
        // process is gone, instead of blocking because this process still holds a write end.
        close(toChild[1]);
        close(toParent[0]);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::max(0, sched_getcpu()), &one);
        sched_setaffinity(0, sizeof one, &one);
        RunResult& r = single;
#ifdef ZKB_HAVE_OPENCV
        cv::setNumThreads(1);
        r.openCvThreads = cv::getNumThreads();
#endif
        Runner runner(1, sizes);
        r.checked = runner.check();
        r.threads = 1;
        char theirs = 0;
        const bool mine = r.checked;
        // The child reports its check and then waits for the parent's verdict, even if its own
        // check failed, so the parent's write always has its matching read. Timing starts only if
        // both passed.
        bool go = writeAll(toParent[1], &mine, 1) && readAll(toChild[0], &theirs, 1) && mine && theirs;
        if (go) {
            bool first = true;
            // The child takes the first turn: on its first call it just waits for the parent's
            // token. On later calls it first hands the turn over, then waits to get it back.
            runner.time(rounds, &r, [&] {
                if (!first)
                    writeAll(toParent[1], &token, 1);
                first = false;
                readAll(toChild[0], &token, 1);
            });
            // Hands over the turn for the last time. Without it, the parent would wait forever
            // before its final round.
            go = writeAll(toParent[1], &token, 1);
        }
        const bool written = writeAll(toParent[1], &r, sizeof r);
        // _exit skips the exit handlers and static destructors that the child inherited from the
        // parent.
        _exit(written ? 0 : 1);
    }
    close(toChild[0]);
    close(toParent[1]);
    bool childChecked = false;
    bool ok = readAll(toParent[0], &childChecked, 1);
#ifdef ZKB_HAVE_OPENCV
    multi.openCvThreads = cv::getNumThreads();
#endif
    multi.threads = cpus;
    bool checked = false;
    {
        // Built after the fork, because its team starts threads. The closing brace joins them
        // before the child's results are read.
        Runner runner(cpus, sizes);
        if (ok && childChecked)
            checked = runner.check();
        // Sent even when the check failed or was not run, since the child is blocked waiting for
        // this byte.
        ok = ok && writeAll(toChild[1], &checked, 1);
        if (ok && checked)
            runner.time(rounds, &multi, [&] {
                // The mirror of the child's turn: release the child for its round, then wait until
                // it hands back. The parent thus runs its round while the child sits in a blocking
                // read.
                writeAll(toChild[1], &token, 1);
                readAll(toParent[0], &token, 1);
            });
    }
    const bool gotChild = ok && readAll(toParent[0], &single, sizeof single);
    close(toChild[1]);
    close(toParent[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Separates a failed check, reported further down as differing output, from a child that
    // passed but delivered no figures.
    if (!childChecked || !checked) {
        checked = false;
    } else if (!gotChild) {
        std::printf("single-threaded run failed\n");
        return 1;
    }

    double load[3] = {0, 0, 0};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = load[1] = load[2] = 0;
        std::fclose(f);
    }
    std::printf("Conversions as the consumer calls them: median of %d rounds, each contender once a round in\n"
                "shuffled order, %.0f ms apart, on frames rotating through more than twice the last-level cache\n"
                "(%llu MiB). single: a process confined to one CPU; multi: %d CPUs allowed; the two take their\n"
                "rounds in turn. cpu: CPU time of the\n"
                "SDK's conversions (the calling thread and the SDK's workers, from the call to the next), of the\n"
                "others the whole process's; process: CPU of the whole process from a call to the next.\n"
                "Load average %.1f %.1f %.1f.\n",
                rounds, kPauseNs / 1e6, static_cast<unsigned long long>(lastLevelCacheBytes() >> 20), cpus, load[0],
                load[1], load[2]);
#ifdef ZKB_HAVE_OPENCV
    std::printf("OpenCV %s: %d threads multi, %d single.\n", CV_VERSION, multi.openCvThreads, single.openCvThreads);
#else
    std::printf("OpenCV not found at configure time: no comparison.\n");
#endif
    if (!checked) {
        std::printf("\nOutputs differ from the reference: nothing timed.\n");
        return 1;
    }

    // Up to here ok meant that the exchange with the child worked. From now on it collects the
    // verdict that sets the exit code.
    ok = true;
    std::vector<std::string> verdicts;
    // Stores the line instead of printing it, so that the verdicts appear together at the end, and
    // lets a single miss turn ok to false for good.
    auto target = [&](bool met, const std::string& text) {
        verdicts.push_back(std::string(met ? "  met     " : "  MISSED  ") + text);
        ok = ok && met;
    };
    char line[256];
    for (int s = 0; s < kSizeCount; ++s) {
        if (!sizes[size_t(s)])
            continue;
        const uint64_t n = kSizes[s].width * kSizes[s].height;
        std::printf("\n%s (%llu x %llu)       single ms   multi ms  multi cpu  process  x memcpy 1T (single)\n",
                    kSizes[s].name, static_cast<unsigned long long>(kSizes[s].width),
                    static_cast<unsigned long long>(kSizes[s].height));
        // Indexed by output bytes per pixel, so a row is compared with a copy of as many bytes as
        // it writes. The -1 entries stand for 0 and 3 bytes, which have no memcpy row.
        const int memcpy1[5] = {-1, find(list, "memcpy 1 B/px, 1 thread"), find(list, "memcpy 2 B/px, 1 thread"), -1,
                                find(list, "memcpy 4 B/px, 1 thread")};
        for (size_t i = 0; i < list.size(); ++i) {
            const Figures& a = single.f[s][i];
            const Figures& b = multi.f[s][i];
            if (a.result || b.result) {
                std::printf("  %-28s failed: %d / %d\n", list[i].name.c_str(), a.result, b.result);
                ok = false;
                continue;
            }
            const int m = memcpy1[list[i].outBytes];
            const double copy = m >= 0 ? single.f[s][m].wallMs : 0;
            // Bytes divided by ms * 1000 is bytes per microsecond, which equals MB/s: 20054016
            // bytes in 2 ms give 10027 MB/s.
            std::printf("  %-28s %9.3f %10.3f %10.3f %8.3f %8.2f   %6.0f MB/s out (multi)\n", list[i].name.c_str(),
                        a.wallMs, b.wallMs, b.cpuMs, b.processMs, copy > 0 ? a.wallMs / copy : 0,
                        double(n * list[i].outBytes) / (b.wallMs * 1e3));
        }
        // Targets.
        const int copy1 = memcpy1[1];
        const int read = find(list, "read 2 B/px, 1 thread");
        std::printf("  reading a 16-bit frame alone takes %.2f x the memcpy of its 8-bit output (single)\n",
                    single.f[s][read].wallMs / single.f[s][copy1].wallMs);
        for (const char* name : {"Mono12Packed -> Mono8", "Mono12 -> Mono8", "Mono16 -> Mono8"}) {
            const int i = find(list, name);
            const double ratio = single.f[s][i].wallMs / single.f[s][copy1].wallMs;
            std::snprintf(line, sizeof line, "%s %s single-threaded: %.2f x memcpy of the output (<= 1.3)",
                          kSizes[s].name, name, ratio);
            target(ratio <= 1.3, line);
        }
        const int bayer = find(list, "BayerRG8 -> RGB32");
#ifdef ZKB_HAVE_OPENCV
        const int cv8 = find(list, "OpenCV BayerRG8 -> BGRA");
        const int cv12 = find(list, "OpenCV BayerRG12 -> BGRA");
        const int bayer12 = find(list, "BayerRG12 -> RGB32");
        const double rs = single.f[s][bayer].wallMs / single.f[s][cv8].wallMs;
        const double rm = multi.f[s][bayer].wallMs / multi.f[s][cv8].wallMs;
        std::printf("  ours / OpenCV: BayerRG8 %.2f single, %.2f multi; BayerRG12 %.2f single, %.2f multi\n", rs, rm,
                    single.f[s][bayer12].wallMs / single.f[s][cv12].wallMs,
                    multi.f[s][bayer12].wallMs / multi.f[s][cv12].wallMs);
        if (s == 1) {
            std::snprintf(line, sizeof line, "5 MP BayerRG8 -> RGB32 / OpenCV: %.2f single, %.2f multi (<= 0.8)", rs,
                          rm);
            target(rs <= 0.8 && rm <= 0.8, line);
        }
#endif
        if (s == 1) {
            // CPU time is compared here, not elapsed time, so a call that gets faster by spreading
            // over workers still misses the target if the spreading costs more than 30 % extra
            // CPU.
            const double ratio = multi.f[s][bayer].cpuMs / single.f[s][bayer].cpuMs;
            std::snprintf(line, sizeof line,
                          "5 MP BayerRG8 -> RGB32 CPU per isolated call: %.3f ms multi, %.3f ms single: %.2f (<= 1.3)",
                          multi.f[s][bayer].cpuMs, single.f[s][bayer].cpuMs, ratio);
            target(ratio <= 1.3, line);
        }
    }
    // Memory over many frames: the consumer's calls on 5 MP frames back to back.
    if (soak > 0) {
        const uint64_t w = 2448, h = 2048, n = w * h;
        // Allocated once for the largest input and output among the four calls, so growth in
        // resident memory during the loop does not come from these buffers.
        std::vector<uint8_t> in(size_t(n * 2)), out(size_t(n * 4));
        fillNoise(in.data(), in.size(), 99);
        const Contender* calls[4] = {&list[size_t(find(list, "BayerRG8 -> RGB32"))],
                                     &list[size_t(find(list, "BayerRG12 -> RGB32"))],
                                     &list[size_t(find(list, "Mono12Packed -> 16 bit"))],
                                     &list[size_t(find(list, "Mono16 -> Mono8"))]};
        long warm = 0, peak = 0;
        int failures = 0;
        for (long k = 0; k < soak; ++k) {
            const Contender& c = *calls[k % 4];
            failures += c.convert(record(in.data(), w, h, n * c.inBytesX2 / 2, c.pixelType), out.data(),
                                  size_t(n * c.outBytes))
                != 0;
            // The first tenth lets pools, threads and caches reach their working size before the
            // baseline is taken. With 20000 frames the baseline is read at k = 2000, then the peak
            // is sampled at 2500, 3000 and so on, and once more after the loop.
            if (k == soak / 10)
                warm = residentKiB();
            if (k > soak / 10 && k % 500 == 0)
                peak = std::max(peak, residentKiB());
        }
        peak = std::max(peak, residentKiB());
        std::printf("\nMemory: %ld conversions of 5 MP frames back to back, resident %ld KiB after the first\n"
                    "tenth, at most %ld KiB after (%d failed).\n",
                    soak, warm, peak, failures);
        std::snprintf(line, sizeof line, "memory flat over %ld conversions: %ld KiB growth (< 1024)", soak,
                      peak - warm);
        target(failures == 0 && peak - warm < 1024, line);
    }

    std::printf("\nTargets:\n");
    for (const std::string& v : verdicts)
        std::printf("%s\n", v.c_str());
    return ok ? 0 : 1;
}
