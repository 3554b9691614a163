// Helper of tst_ZkImageUtil: confines itself to the CPUs named on the
// command line (none: all it has), converts one large frame and prints how
// many conversion workers the SDK started and the conversion's result.
// With --check it converts large mono frames to 8 bits and a large Bayer
// frame to 32 bits instead, each in one piece when it runs on one CPU, and
// prints how many pixels differ from a plain reference.
//
//   zk_pool_probe [--check] [cpu...]

#include "zkapi.h"

#include <dirent.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

ZK_BUFFER_INFO record(const std::vector<uint8_t>& bytes, uint64_t w, uint64_t h, uint64_t pixelType)
{
    ZK_BUFFER_INFO image;
    std::memset(&image, 0, sizeof image);
    image.data = const_cast<uint8_t*>(bytes.data());
    image.width = w;
    image.height = h;
    image.size = bytes.size();
    image.pixelType = pixelType;
    return image;
}

// BayerRG8 to B, G, R, 255 (bilinear, borders mirrored) on a frame whose
// input and output together exceed the last-level cache, into destinations
// at two offsets; gives the bytes that differ or were written outside.
long checkBayer()
{
    const int64_t w = 3001, h = 2501;
    std::vector<uint8_t> mosaic(size_t(w * h));
    uint32_t seed = 88172645u;
    for (uint8_t& v : mosaic) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = uint8_t(seed >> 7);
    }
    auto at = [&](int64_t x, int64_t y) {
        x = x < 0 ? 1 : (x >= w ? w - 2 : x);
        y = y < 0 ? 1 : (y >= h ? h - 2 : y);
        return unsigned(mosaic[size_t(y * w + x)]);
    };
    // 0 red, 1 green, 2 blue at (x, y) of an RG pattern.
    auto colour = [](int64_t x, int64_t y) { return int((x & 1) + (y & 1)); };
    std::vector<uint8_t> expected(size_t(w * h * 4));
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            unsigned rgb[3];
            const int c = colour(x, y);
            if (c == 1) {
                const int across = (y & 1) ? 2 : 0; // the colour beside it in its row
                rgb[1] = at(x, y);
                rgb[across] = (at(x - 1, y) + at(x + 1, y) + 1) / 2;
                rgb[2 - across] = (at(x, y - 1) + at(x, y + 1) + 1) / 2;
            } else {
                rgb[c] = at(x, y);
                rgb[1] = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) + 2) / 4;
                rgb[2 - c] = (at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1) + 2) / 4;
            }
            uint8_t* o = expected.data() + (y * w + x) * 4;
            o[0] = uint8_t(rgb[2]);
            o[1] = uint8_t(rgb[1]);
            o[2] = uint8_t(rgb[0]);
            o[3] = 255;
        }
    long wrong = 0;
    const size_t n = expected.size();
    std::vector<uint8_t> buffer(n + 192);
    for (int offset : {0, 8}) {
        uint8_t* out = buffer.data() + 64 + (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64 + offset;
        std::memset(buffer.data(), 0xEE, buffer.size());
        if (ZKUtilBufferBayerToRGB32(record(mosaic, uint64_t(w), uint64_t(h), 0x01080009), out, n) != 0)
            return -1;
        for (size_t i = 0; i < n; ++i)
            wrong += out[i] != expected[i];
        for (uint8_t* p = buffer.data(); p < out; ++p)
            wrong += *p != 0xEE;
        for (uint8_t* p = out + n; p < buffer.data() + buffer.size(); ++p)
            wrong += *p != 0xEE;
    }
    return wrong;
}

// Mono12Packed, Mono12 and Mono16 to 8 bits on random frames of several
// sizes into destinations at several offsets; gives the pixels that differ
// from value >> (bits - 8), saturated, or were written outside.
long checkMono()
{
    long wrong = 0;
    uint32_t seed = 2463534242u;
    const struct {
        uint64_t w, h;
        int offset;
    } frames[] = {{2448, 2048, 0}, {2047, 1201, 1}, {1283, 517, 4}, {263, 251, 8}};
    for (const auto& f : frames) {
        const uint64_t n = f.w * f.h;
        std::vector<unsigned> values(n);
        for (unsigned& v : values) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            v = seed & 0xFFFF;
        }
        std::vector<uint8_t> words(n * 2), packed((n + 1) / 2 * 3);
        for (uint64_t i = 0; i < n; ++i) {
            words[2 * i] = uint8_t(values[i]);
            words[2 * i + 1] = uint8_t(values[i] >> 8);
            const unsigned v = values[i] & 0xFFF;
            uint8_t* p = packed.data() + i / 2 * 3;
            if (i % 2 == 0) {
                p[0] = uint8_t(v >> 4);
                p[1] = uint8_t((p[1] & 0xF0) | (v & 0x0F));
            } else {
                p[1] = uint8_t((p[1] & 0x0F) | ((v & 0x0F) << 4));
                p[2] = uint8_t(v >> 4);
            }
        }
        std::vector<uint8_t> buffer(n + 128);
        uint8_t* out = buffer.data() + 64 + f.offset;
        const struct {
            const std::vector<uint8_t>* bytes;
            uint64_t type;
            unsigned mask, shift;
            int (*convert)(ZK_BUFFER_INFO, void*, uint64_t);
        } cases[] = {{&packed, 0x010C0006, 0xFFF, 4, ZKUtilBuffer12BitTo8Bit},
                     {&words, 0x01100005, 0xFFFF, 4, ZKUtilBuffer16BitTo8Bit},
                     {&words, 0x01100007, 0xFFFF, 8, ZKUtilBuffer16BitTo8Bit}};
        for (const auto& c : cases) {
            std::memset(buffer.data(), 0xEE, buffer.size());
            if (c.convert(record(*c.bytes, f.w, f.h, c.type), out, n) != 0)
                return -1;
            for (uint64_t i = 0; i < n; ++i)
                wrong += out[i] != std::min(255u, (values[i] & c.mask) >> c.shift);
            for (uint8_t* p = buffer.data(); p < out; ++p)
                wrong += *p != 0xEE;
            for (uint8_t* p = out + n; p < buffer.data() + buffer.size(); ++p)
                wrong += *p != 0xEE;
        }
    }
    return wrong + checkBayer();
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    if (argc > 1 + check) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 1 + check; i < argc; ++i)
            CPU_SET(std::atoi(argv[i]), &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
            std::perror("sched_setaffinity");
            return 2;
        }
    }
    const uint64_t w = 2448, h = 2048;
    std::vector<uint8_t> in(w * h, 0x5A), out(w * h * 4);
    const long wrong = check ? checkMono() : 0;
    const int result = check ? 0 : ZKUtilBufferBayerToRGB32(record(in, w, h, 0x01080009), out.data(), out.size()); // BayerRG8

    int workers = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.')
                continue;
            char name[32] = {};
            if (FILE* f = std::fopen((std::string("/proc/self/task/") + e->d_name + "/comm").c_str(), "r")) {
                if (std::fgets(name, sizeof name, f) && std::strncmp(name, "zk-convert", 10) == 0)
                    ++workers;
                std::fclose(f);
            }
        }
        closedir(tasks);
    }
    if (check)
        std::printf("workers=%d mismatches=%ld\n", workers, wrong);
    else
        std::printf("workers=%d result=%d\n", workers, result);
    return 0;
}
