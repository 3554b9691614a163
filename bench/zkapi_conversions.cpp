// Speed of the SDK's image conversions on a 2448 x 2048 frame: each
// conversion the viewer's consumer runs, in MB/s of output and as a ratio
// to memcpy of the same output size (and to OpenCV's Bayer conversion when
// OpenCV was found at configure time).

#include "zkapi.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#ifdef ZKB_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

const uint64_t kWidth = 2448;
const uint64_t kHeight = 2048;
const int kRuns = 40;

// Best time of kRuns calls, in seconds, after two warm-up calls.
double best(const std::function<void()>& f)
{
    f();
    f();
    double t = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        t = std::min(t, d.count());
    }
    return t;
}

std::vector<uint8_t> noise(size_t bytes, unsigned mask16 = 0xFFFF)
{
    std::vector<uint8_t> v(bytes);
    uint32_t seed = 2463534242u;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const unsigned w = seed & mask16;
        v[i] = uint8_t(w);
        v[i + 1] = uint8_t(w >> 8);
    }
    return v;
}

struct Case {
    const char* name;
    uint64_t pixelType;
    uint64_t inputBytes;
    uint64_t outputBytes;
    int (*convert)(ZK_BUFFER_INFO, void*, uint64_t);
    unsigned mask16;
};

} // namespace

int main()
{
    const uint64_t n = kWidth * kHeight;
    const Case cases[] = {
        {"Mono12Packed -> 8 bit", 0x010C0006, n * 3 / 2, n, ZKUtilBuffer12BitTo8Bit, 0xFFFF},
        {"Mono12Packed -> 16 bit", 0x010C0006, n * 3 / 2, n * 2, ZKUtilBuffer12BitTo16Bit, 0xFFFF},
        {"Mono12 -> 8 bit", 0x01100005, n * 2, n, ZKUtilBuffer16BitTo8Bit, 0x0FFF},
        {"Mono16 -> 8 bit", 0x01100007, n * 2, n, ZKUtilBuffer16BitTo8Bit, 0xFFFF},
        {"BayerRG8 -> RGB32", 0x01080009, n, n * 4, ZKUtilBufferBayerToRGB32, 0xFFFF},
        {"BayerRG12 -> RGB32", 0x01100011, n * 2, n * 4, ZKUtilBufferBayerToRGB32, 0x0FFF},
        {"BayerRG12Packed -> RGB32", 0x010C002B, n * 3 / 2, n * 4, ZKUtilBufferBayerToRGB32, 0xFFFF},
    };
    std::printf("Frame %llu x %llu, best of %d runs, %u cores\n", static_cast<unsigned long long>(kWidth),
                static_cast<unsigned long long>(kHeight), kRuns, std::thread::hardware_concurrency());
#ifdef ZKB_HAVE_OPENCV
    std::printf("OpenCV %s, %d threads\n", CV_VERSION, cv::getNumThreads());
#endif
    std::printf("\n");
    std::printf("%-26s %10s %10s %10s %12s\n", "conversion", "ms", "MB/s out", "memcpy ms", "x memcpy");
    for (const Case& c : cases) {
        std::vector<uint8_t> input = noise(static_cast<size_t>(c.inputBytes), c.mask16);
        std::vector<uint8_t> output(static_cast<size_t>(c.outputBytes));
        std::vector<uint8_t> copySource(static_cast<size_t>(c.outputBytes), 1);
        ZK_BUFFER_INFO image {};
        image.data = input.data();
        image.width = kWidth;
        image.height = kHeight;
        image.size = c.inputBytes;
        image.pixelType = c.pixelType;
        int result = 0;
        const double t = best([&] { result = c.convert(image, output.data(), output.size()); });
        if (result != 0) {
            std::printf("%-26s failed: %d\n", c.name, result);
            return 1;
        }
        const double tc = best([&] { std::memcpy(output.data(), copySource.data(), output.size()); });
        std::printf("%-26s %10.2f %10.0f %10.2f %12.2f\n", c.name, t * 1e3, double(c.outputBytes) / t / 1e6,
                    tc * 1e3, t / tc);
#ifdef ZKB_HAVE_OPENCV
        if (c.pixelType == 0x01080009 || c.pixelType == 0x01100011) {
            const bool deep = c.pixelType == 0x01100011;
            cv::Mat in(int(kHeight), int(kWidth), deep ? CV_16UC1 : CV_8UC1, input.data());
            cv::Mat out;
            const double to = best([&] { cv::cvtColor(in, out, cv::COLOR_BayerRG2BGRA); });
            std::printf("%-26s %10.2f %10s %10s %12.2f  (ours / OpenCV: %.2f)\n", "  OpenCV cvtColor", to * 1e3,
                        "", "", to / tc, t / to);
        }
#endif
    }
#ifndef ZKB_HAVE_OPENCV
    std::printf("\nOpenCV not found at configure time: no comparison.\n");
#endif
    return 0;
}
