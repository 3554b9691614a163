#include "SimImageConvert.h"

#include "SimParallel.h"
#include "SimPixelFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZK_X86_SIMD 1
#endif

// Hot loops get an AVX2 clone, chosen at load time on CPUs that have it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZK_VECTOR_CLONES
#endif

namespace {

using Storage = SimPixelFormat::Storage;
// Unaligned, aliasing-safe access to 16-bit samples.
typedef uint16_t __attribute__((may_alias, aligned(1))) Word;

uint64_t pixelCount(const ZK_BUFFER_INFO& image)
{
    return image.width * image.height;
}

// Outputs from this size on go out with streaming stores when several
// threads write them, or when input and output together do not fit the
// last-level cache: they skip the cache and the read of the lines they
// fill. Where the memory bus is the limit that saves a third of the
// traffic; a single thread whose frame fits the cache writes faster
// through it.
constexpr uint64_t kStreamBytes = uint64_t(4) << 20;

// The largest cache of CPU 0 as the kernel describes it (32 MiB when it
// does not).
uint64_t lastLevelCacheBytes()
{
    static const uint64_t bytes = [] {
        uint64_t largest = 0;
        for (int i = 0; i < 8; ++i) {
            const std::string path = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/size";
            FILE* f = std::fopen(path.c_str(), "r");
            if (!f)
                break;
            unsigned long long value = 0;
            char unit = 0;
            if (std::fscanf(f, "%llu%c", &value, &unit) >= 1)
                largest = std::max<uint64_t>(largest, value << (unit == 'K' ? 10 : unit == 'M' ? 20 : 0));
            std::fclose(f);
        }
        return largest ? largest : uint64_t(32) << 20;
    }();
    return bytes;
}

bool streamOutput(uint64_t inBytes, uint64_t outBytes, int64_t items, int64_t minChunk)
{
    return outBytes >= kStreamBytes
        && (SimParallel::threadsFor(items, minChunk) > 1 || inBytes + outBytes > lastLevelCacheBytes());
}

#ifdef ZK_X86_SIMD
const bool kHaveAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

__attribute__((target("avx2"))) inline void store32(uint8_t* p, __m256i v, bool stream)
{
    if (stream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) inline __m256i load32(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Runs of at least this many pixels go as four parts interleaved, 32
// pixels of each in turn: one core keeps more reads from memory in flight
// over four streams than over one, and is limited by that, not by its work.
constexpr uint64_t kInterleaveMin = 65536;

// Step size of the interleaved parts of a run of count pixels: a multiple
// of 32, leaving at least 32 pixels after the four parts; 0 below
// kInterleaveMin.
inline uint64_t interleavedPart(uint64_t count)
{
    return count >= kInterleaveMin ? ((count - 32) / 4) & ~uint64_t(31) : 0;
}

// Pixels [i, i + 32) of 16-bit words s to 8 bits, v >> shift saturated, in
// 16-bit lanes.
__attribute__((target("avx2"))) inline void wordsTo8Step(const uint8_t* s, __m128i bits, __m256i top, uint64_t i,
                                                         uint8_t* out, bool stream)
{
    const __m256i a = _mm256_min_epu16(_mm256_srl_epi16(load32(s + 2 * i), bits), top);
    const __m256i b = _mm256_min_epu16(_mm256_srl_epi16(load32(s + 2 * i + 32), bits), top);
    // packus works within 128-bit lanes: put the quarters back in order.
    store32(out + i, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8), stream);
}

// Samples [0, count) of 16-bit words s to 8 bits, v >> shift saturated,
// 32 at a time; gives how many were done. stream: out is 32-byte aligned.
__attribute__((target("avx2"))) uint64_t wordsTo8Avx2(const uint8_t* s, unsigned shift, uint64_t count, uint8_t* out,
                                                      bool stream)
{
    const __m128i bits = _mm_cvtsi32_si128(int(shift));
    const __m256i top = _mm256_set1_epi16(255);
    const uint64_t part = interleavedPart(count);
    for (uint64_t i = 0; i < part; i += 32)
        for (uint64_t k = 0; k < 4; ++k)
            wordsTo8Step(s, bits, top, k * part + i, out, stream);
    uint64_t i = 4 * part;
    for (; i + 32 <= count; i += 32)
        wordsTo8Step(s, bits, top, i, out, stream);
    return i;
}

// 16 bytes from p in the low lane, 16 from q in the high one.
__attribute__((target("avx2"))) inline __m256i load2(const uint8_t* p, const uint8_t* q)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), 1);
}

// Pixels [i, i + 32) of 12-bit packed pairs s to their top 8 bits, bytes
// 0 and 2 of each three; reads 52 bytes from pixel i on.
__attribute__((target("avx2"))) inline void packed12To8Step(const uint8_t* s, __m256i pick, uint64_t i, uint8_t* out,
                                                            bool stream)
{
    const uint8_t* p = s + (i / 2) * 3;
    const __m256i lo = _mm256_shuffle_epi8(load2(p, p + 12), pick);      // pixels 0-7 | 8-15
    const __m256i hi = _mm256_shuffle_epi8(load2(p + 24, p + 36), pick); // 16-23 | 24-31
    store32(out + i, _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(lo, hi), 0xD8), stream);
}

// Pixels [0, count) of 12-bit packed pairs s (bytes of s: inBytes) to their
// top 8 bits, 32 at a time; count is even. Gives how many were done.
// stream: out is 32-byte aligned.
__attribute__((target("avx2"))) uint64_t packed12To8Avx2(const uint8_t* s, uint64_t count, uint64_t inBytes,
                                                         uint8_t* out, bool stream)
{
    const __m256i pick = _mm256_setr_epi8(0, 2, 3, 5, 6, 8, 9, 11, -1, -1, -1, -1, -1, -1, -1, -1, //
                                          0, 2, 3, 5, 6, 8, 9, 11, -1, -1, -1, -1, -1, -1, -1, -1);
    // The four parts end 32 pixels or more before the end: their loads
    // stay inside.
    const uint64_t part = interleavedPart(count);
    for (uint64_t i = 0; i < part; i += 32)
        for (uint64_t k = 0; k < 4; ++k)
            packed12To8Step(s, pick, k * part + i, out, stream);
    uint64_t i = 4 * part;
    // 32 pixels are 48 bytes; the last load reads 4 more.
    for (; i + 32 <= count && (i / 2) * 3 + 52 <= inBytes; i += 32)
        packed12To8Step(s, pick, i, out, stream);
    return i;
}
#endif

// Samples of pixels [first, first + count) of an image, as 8 bits.
// stream: write out with streaming stores where it can.
ZK_VECTOR_CLONES void unpack8(const uint8_t* img, Storage storage, unsigned bits, uint64_t first, uint64_t count,
                              uint8_t* out, bool stream = false)
{
#ifndef ZK_X86_SIMD
    stream = false;
#endif
    auto aligned = [](const void* p) { return (reinterpret_cast<uintptr_t>(p) & 31) == 0; };
    switch (storage) {
    case Storage::Byte:
        std::memcpy(out, img + first, count);
        stream = false;
        break;
    case Storage::Word: {
        const Word* s = reinterpret_cast<const Word*>(img + 2 * first);
        const unsigned shift = bits > 8 ? bits - 8 : 0;
        auto one = [&](uint64_t i) { out[i] = static_cast<uint8_t>(std::min<unsigned>(s[i] >> shift, 255)); };
        uint64_t i = 0;
#ifdef ZK_X86_SIMD
        if (kHaveAvx2) {
            for (; stream && i < count && !aligned(out + i); ++i)
                one(i);
            i += wordsTo8Avx2(reinterpret_cast<const uint8_t*>(s + i), shift, count - i, out + i, stream);
        }
#endif
        for (; i < count; ++i)
            one(i);
        break;
    }
    case Storage::Packed12: {
        uint64_t n = 0;
        if (first & 1) {
            out[n++] = img[(first / 2) * 3 + 2];
        }
        const uint8_t* s = img + ((first + n) / 2) * 3;
        const uint64_t pairs = (count - n) / 2;
        uint8_t* o = out + n;
        auto pair = [&](uint64_t i) {
            o[2 * i] = s[3 * i];
            o[2 * i + 1] = s[3 * i + 2];
        };
        uint64_t i = 0;
#ifdef ZK_X86_SIMD
        if (kHaveAvx2) {
            stream = stream && (reinterpret_cast<uintptr_t>(o) & 1) == 0;
            for (; stream && i < pairs && !aligned(o + 2 * i); ++i)
                pair(i);
            i += packed12To8Avx2(s + 3 * i, 2 * (pairs - i), 3 * (pairs - i), o + 2 * i, stream) / 2;
        }
#endif
        for (; i < pairs; ++i)
            pair(i);
        n += 2 * pairs;
        if (n < count)
            out[n] = img[((first + n) / 2) * 3];
        break;
    }
    default:
        std::memset(out, 0, count);
        stream = false;
        break;
    }
#ifdef ZK_X86_SIMD
    if (stream)
        _mm_sfence(); // streaming stores are visible before the loop reports its chunk done
#endif
}

// The same as 16-bit samples, MSB-aligned (a 12-bit value v gives v << 4).
ZK_VECTOR_CLONES void unpack16(const uint8_t* img, Storage storage, unsigned bits, uint64_t first, uint64_t count, uint16_t* out)
{
    switch (storage) {
    case Storage::Byte: {
        const uint8_t* s = img + first;
        for (uint64_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(s[i] << 8);
        break;
    }
    case Storage::Word: {
        const Word* s = reinterpret_cast<const Word*>(img + 2 * first);
        const unsigned b = bits >= 8 && bits <= 16 ? bits : 16;
        const unsigned shift = 16 - b;
        const uint16_t maxValue = static_cast<uint16_t>((1u << b) - 1);
        for (uint64_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(std::min<uint16_t>(s[i], maxValue) << shift);
        break;
    }
    case Storage::Packed12: {
        auto even = [](const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | ((p[1] & 0x0F) << 4)); };
        auto odd = [](const uint8_t* p) { return static_cast<uint16_t>((p[2] << 8) | (p[1] & 0xF0)); };
        uint64_t n = 0;
        if (first & 1)
            out[n++] = odd(img + (first / 2) * 3);
        const uint8_t* s = img + ((first + n) / 2) * 3;
        const uint64_t pairs = (count - n) / 2;
        uint16_t* o = out + n;
        for (uint64_t i = 0; i < pairs; ++i) {
            const uint8_t* p = s + 3 * i;
            o[2 * i] = static_cast<uint16_t>((p[0] << 8) | ((p[1] & 0x0F) << 4));
            o[2 * i + 1] = static_cast<uint16_t>((p[2] << 8) | (p[1] & 0xF0));
        }
        n += 2 * pairs;
        if (n < count)
            out[n] = even(img + ((first + n) / 2) * 3);
        break;
    }
    default:
        std::memset(out, 0, count * 2);
        break;
    }
}

void unpack(const uint8_t* img, Storage st, unsigned bits, uint64_t first, uint64_t count, uint8_t* out,
            bool stream = false)
{
    unpack8(img, st, bits, first, count, out, stream);
}

void unpack(const uint8_t* img, Storage st, unsigned bits, uint64_t first, uint64_t count, uint16_t* out,
            bool = false)
{
    unpack16(img, st, bits, first, count, out);
}

// One output pixel of bilinear demosaicing. a, c, b: rows above, at and
// below; x: column. Green: the pixel is green; then c-colour = horizontal
// mean and d-colour = vertical mean. Otherwise the pixel is the c-colour,
// green = mean of the 4 neighbours, d-colour = mean of the 4 diagonals.
template <class T, int N, bool Green, int CIdx>
inline void demosaicPixel(const T* a, const T* c, const T* b, int64_t x, T* o)
{
    constexpr int DIdx = 2 - CIdx;
    if (Green) {
        o[1] = c[x];
        o[CIdx] = static_cast<T>((unsigned(c[x - 1]) + c[x + 1] + 1) >> 1);
        o[DIdx] = static_cast<T>((unsigned(a[x]) + b[x] + 1) >> 1);
    } else {
        o[CIdx] = c[x];
        o[1] = static_cast<T>((unsigned(c[x - 1]) + c[x + 1] + a[x] + b[x] + 2) >> 2);
        o[DIdx] = static_cast<T>((unsigned(a[x - 1]) + a[x + 1] + b[x - 1] + b[x + 1] + 2) >> 2);
    }
    if (N == 4)
        o[N - 1] = static_cast<T>(~T(0));
}

// One output row. GreenEven: green sits at the even columns of this row;
// CIdx: output channel (0 blue, 2 red) of the other colour of this row.
template <class T, int N, bool GreenEven, int CIdx>
ZK_VECTOR_CLONES void demosaicRow(const T* a, const T* c, const T* b, int64_t width, T* out)
{
    const int64_t pairs = width / 2;
    for (int64_t i = 0; i < pairs; ++i) {
        const int64_t x = 2 * i;
        demosaicPixel<T, N, GreenEven, CIdx>(a, c, b, x, out + N * x);
        demosaicPixel<T, N, !GreenEven, CIdx>(a, c, b, x + 1, out + N * (x + 1));
    }
    if (width & 1)
        demosaicPixel<T, N, GreenEven, CIdx>(a, c, b, width - 1, out + N * (width - 1));
}

// Rounded means of 8-bit samples, kept in 8 bits. The mean of four is the
// mean of the two pair means, less the 1 that rounding twice adds when the
// outer mean and an inner one both round up; it equals (p + q + r + s + 2) >> 2.
inline uint8_t mean2(unsigned p, unsigned q)
{
    return static_cast<uint8_t>((p + q + 1) >> 1);
}

inline uint8_t mean4(uint8_t p, uint8_t q, uint8_t r, uint8_t s)
{
    const uint8_t x = mean2(p, q);
    const uint8_t y = mean2(r, s);
    return static_cast<uint8_t>(mean2(x, y) - ((x ^ y) & ((p ^ q) | (r ^ s)) & 1));
}

// Pixels 2i and 2i + 1, i in [i0, i1), of one row as B, G, R, 255 from the
// 8-bit rows above (a), at (c) and below (b); columns 2 * i0 - 1 to 2 * i1
// must be inside the rows. See demosaicPixel.
template <bool GreenEven, int CIdx>
void demosaicPairs(const uint8_t* a, const uint8_t* c, const uint8_t* b, int64_t i0, int64_t i1, uint8_t* out)
{
    constexpr int DIdx = 2 - CIdx;
    for (int64_t i = i0; i < i1; ++i) {
        const int64_t x = 2 * i;
        uint8_t* o = out + 4 * x;
        if (GreenEven) {
            o[1] = c[x];
            o[CIdx] = mean2(c[x - 1], c[x + 1]);
            o[DIdx] = mean2(a[x], b[x]);
            o[4 + CIdx] = c[x + 1];
            o[5] = mean4(c[x], c[x + 2], a[x + 1], b[x + 1]);
            o[4 + DIdx] = mean4(a[x], a[x + 2], b[x], b[x + 2]);
        } else {
            o[CIdx] = c[x];
            o[1] = mean4(c[x - 1], c[x + 1], a[x], b[x]);
            o[DIdx] = mean4(a[x - 1], a[x + 1], b[x - 1], b[x + 1]);
            o[5] = c[x + 1];
            o[4 + CIdx] = mean2(c[x], c[x + 2]);
            o[4 + DIdx] = mean2(a[x + 1], b[x + 1]);
        }
        o[3] = 255;
        o[7] = 255;
    }
}

#ifdef ZK_X86_SIMD
// demosaicPairs 16 (SSE2) or 32 (AVX2) pixels at a time: both formulas for
// every column, then the green columns take one and the others the other.
// They do columns [x, end) from an even x in whole steps, give the first
// column not done and read columns x - 1 to end.

// mean4 from the pair means m, n and the xor of each pair's samples.
inline __m128i mean4(__m128i m, __m128i n, __m128i odd)
{
    const __m128i up = _mm_and_si128(_mm_and_si128(_mm_xor_si128(m, n), odd), _mm_set1_epi8(1));
    return _mm_sub_epi8(_mm_avg_epu8(m, n), up);
}

inline __m128i load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

template <bool GreenEven, int CIdx>
int64_t demosaicSse2(const uint8_t* a, const uint8_t* c, const uint8_t* b, int64_t x, int64_t end, uint8_t* out)
{
    const __m128i green = _mm_set1_epi16(GreenEven ? 0x00FF : -256); // 0xFF at green columns
    const __m128i alpha = _mm_set1_epi8(-1);
    for (; x + 16 <= end; x += 16) {
        const __m128i cl = load16(c + x - 1), cx = load16(c + x), cr = load16(c + x + 1);
        const __m128i al = load16(a + x - 1), ax = load16(a + x), ar = load16(a + x + 1);
        const __m128i bl = load16(b + x - 1), bx = load16(b + x), br = load16(b + x + 1);
        const __m128i h = _mm_avg_epu8(cl, cr);
        const __m128i v = _mm_avg_epu8(ax, bx);
        const __m128i g4 = mean4(h, v, _mm_or_si128(_mm_xor_si128(cl, cr), _mm_xor_si128(ax, bx)));
        const __m128i d4 = mean4(_mm_avg_epu8(al, bl), _mm_avg_epu8(ar, br),
                                 _mm_or_si128(_mm_xor_si128(al, bl), _mm_xor_si128(ar, br)));
        const __m128i g = _mm_or_si128(_mm_and_si128(green, cx), _mm_andnot_si128(green, g4));
        const __m128i cc = _mm_or_si128(_mm_and_si128(green, h), _mm_andnot_si128(green, cx));
        const __m128i dd = _mm_or_si128(_mm_and_si128(green, v), _mm_andnot_si128(green, d4));
        const __m128i blue = CIdx == 0 ? cc : dd;
        const __m128i red = CIdx == 0 ? dd : cc;
        const __m128i bgLo = _mm_unpacklo_epi8(blue, g), bgHi = _mm_unpackhi_epi8(blue, g);
        const __m128i raLo = _mm_unpacklo_epi8(red, alpha), raHi = _mm_unpackhi_epi8(red, alpha);
        __m128i* o = reinterpret_cast<__m128i*>(out + 4 * x);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
    return x;
}

__attribute__((target("avx2"))) inline __m256i mean4(__m256i m, __m256i n, __m256i odd)
{
    const __m256i up = _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(m, n), odd), _mm256_set1_epi8(1));
    return _mm256_sub_epi8(_mm256_avg_epu8(m, n), up);
}

// stream: out + 4 * x is 32-byte aligned; the stores then go past the cache.
template <bool GreenEven, int CIdx>
__attribute__((target("avx2"))) int64_t demosaicAvx2(const uint8_t* a, const uint8_t* c, const uint8_t* b, int64_t x,
                                                     int64_t end, uint8_t* out, bool stream)
{
    const __m256i green = _mm256_set1_epi16(GreenEven ? 0x00FF : -256);
    const __m256i alpha = _mm256_set1_epi8(-1);
    for (; x + 32 <= end; x += 32) {
        const __m256i cl = load32(c + x - 1), cx = load32(c + x), cr = load32(c + x + 1);
        const __m256i al = load32(a + x - 1), ax = load32(a + x), ar = load32(a + x + 1);
        const __m256i bl = load32(b + x - 1), bx = load32(b + x), br = load32(b + x + 1);
        const __m256i h = _mm256_avg_epu8(cl, cr);
        const __m256i v = _mm256_avg_epu8(ax, bx);
        const __m256i g4 = mean4(h, v, _mm256_or_si256(_mm256_xor_si256(cl, cr), _mm256_xor_si256(ax, bx)));
        const __m256i d4 = mean4(_mm256_avg_epu8(al, bl), _mm256_avg_epu8(ar, br),
                                 _mm256_or_si256(_mm256_xor_si256(al, bl), _mm256_xor_si256(ar, br)));
        const __m256i g = _mm256_blendv_epi8(g4, cx, green);
        const __m256i cc = _mm256_blendv_epi8(cx, h, green);
        const __m256i dd = _mm256_blendv_epi8(d4, v, green);
        const __m256i blue = CIdx == 0 ? cc : dd;
        const __m256i red = CIdx == 0 ? dd : cc;
        // Unpacking stays within 128-bit lanes: q0 holds pixels 0-3 and
        // 16-19, q1 4-7 and 20-23, q2 8-11 and 24-27, q3 12-15 and 28-31.
        const __m256i bgLo = _mm256_unpacklo_epi8(blue, g), bgHi = _mm256_unpackhi_epi8(blue, g);
        const __m256i raLo = _mm256_unpacklo_epi8(red, alpha), raHi = _mm256_unpackhi_epi8(red, alpha);
        const __m256i q0 = _mm256_unpacklo_epi16(bgLo, raLo), q1 = _mm256_unpackhi_epi16(bgLo, raLo);
        const __m256i q2 = _mm256_unpacklo_epi16(bgHi, raHi), q3 = _mm256_unpackhi_epi16(bgHi, raHi);
        uint8_t* o = out + 4 * x;
        store32(o, _mm256_permute2x128_si256(q0, q1, 0x20), stream);
        store32(o + 32, _mm256_permute2x128_si256(q2, q3, 0x20), stream);
        store32(o + 64, _mm256_permute2x128_si256(q0, q1, 0x31), stream);
        store32(o + 96, _mm256_permute2x128_si256(q2, q3, 0x31), stream);
    }
    return x;
}

#endif

// One pixel at any column, the columns outside mirrored as in demosaicRows.
template <bool GreenEven, int CIdx>
void demosaicEdge(const uint8_t* a, const uint8_t* c, const uint8_t* b, int64_t w, int64_t x, uint8_t* o)
{
    constexpr int DIdx = 2 - CIdx;
    const int64_t l = x > 0 ? x - 1 : (w > 1 ? 1 : 0);
    const int64_t r = x + 1 < w ? x + 1 : (w > 1 ? w - 2 : 0);
    if (((x & 1) == 0) == GreenEven) {
        o[1] = c[x];
        o[CIdx] = mean2(c[l], c[r]);
        o[DIdx] = mean2(a[x], b[x]);
    } else {
        o[CIdx] = c[x];
        o[1] = static_cast<uint8_t>((unsigned(c[l]) + c[r] + a[x] + b[x] + 2) >> 2);
        o[DIdx] = static_cast<uint8_t>((unsigned(a[l]) + a[r] + b[l] + b[r] + 2) >> 2);
    }
    o[3] = 255;
}

// One row of w pixels: the two first and the last one or two on their
// own, the rest in pairs.
template <bool GreenEven, int CIdx>
void demosaicRow32(const uint8_t* a, const uint8_t* c, const uint8_t* b, int64_t w, uint8_t* out, bool stream)
{
    const int64_t inner = w >= 3 ? (w - 1) / 2 : 1; // pairs [1, inner) have both neighbours
    int64_t x = 2;
#ifdef ZK_X86_SIMD
    if (kHaveAvx2) {
        // Steps of 32 columns; the last one may overlap the one before.
        const int64_t end = 2 * inner;
        // Streaming stores fill whole cache lines only: from a column whose
        // output starts a line (there is one when the row is 8-byte
        // aligned), at least one step in, in steps of two lines, and at
        // least one step before the end. A line that streaming stores
        // share with ordinary ones goes to memory and is read back: a
        // round trip at each end of every row.
        const uintptr_t o = reinterpret_cast<uintptr_t>(out);
        int64_t first = int64_t(((64 - (o & 63)) & 63) / 4);
        while (first < 34)
            first += 16;
        stream = stream && (o & 7) == 0 && first + 64 <= end;
        if (stream) {
            demosaicAvx2<GreenEven, CIdx>(a, c, b, 2, 34, out, false);
            demosaicAvx2<GreenEven, CIdx>(a, c, b, first - 32, first, out, false);
            x = demosaicAvx2<GreenEven, CIdx>(a, c, b, first, end - 32, out, true);
        }
        x = demosaicAvx2<GreenEven, CIdx>(a, c, b, x, end, out, false);
        if (x < end && end >= 34)
            x = demosaicAvx2<GreenEven, CIdx>(a, c, b, end - 32, end, out, false);
    } else {
        x = demosaicSse2<GreenEven, CIdx>(a, c, b, x, 2 * inner, out);
    }
#else
    (void)stream;
#endif
    demosaicPairs<GreenEven, CIdx>(a, c, b, x / 2, inner, out);
    for (x = 0; x < std::min<int64_t>(2, w); ++x)
        demosaicEdge<GreenEven, CIdx>(a, c, b, w, x, out + 4 * x);
    for (x = std::max<int64_t>(2, 2 * inner); x < w; ++x)
        demosaicEdge<GreenEven, CIdx>(a, c, b, w, x, out + 4 * x);
}

using Row32Fn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, int64_t, uint8_t*, bool);

template <class T, int N>
using RowFn = void (*)(const T*, const T*, const T*, int64_t, T*);

// Row kinds of the even and odd rows: green at the even columns, and
// whether the other colour is red.
struct RowKinds {
    bool evenGreen;
    bool evenRed;
};

bool rowKinds(uint64_t code, RowKinds* k)
{
    switch (SimPixelFormat::bayer(code)) {
    case SimPixelFormat::Bayer::RG: *k = {false, true}; return true;
    case SimPixelFormat::Bayer::GR: *k = {true, true}; return true;
    case SimPixelFormat::Bayer::GB: *k = {true, false}; return true;
    case SimPixelFormat::Bayer::BG: *k = {false, false}; return true;
    default: return false;
    }
}

// Rows outside the image mirror rows 1 and h - 2.
int64_t mirrorRow(int64_t y, int64_t h)
{
    return y < 0 ? (h > 1 ? 1 : 0) : (y >= h ? (h > 1 ? h - 2 : 0) : y);
}

// Rows per chunk of work spread over threads: about 256 K pixels.
int64_t chunkRows(uint64_t width)
{
    return std::max<int64_t>(16, static_cast<int64_t>(262144 / std::max<uint64_t>(1, width)));
}

// Any depth to T samples, N channels: padded rows unpacked in turn.
template <class T, int N>
int demosaicRows(const ZK_BUFFER_INFO& image, T* dst, int64_t y0, int64_t y1)
{
    const uint64_t code = image.pixelType;
    const Storage st = SimPixelFormat::storage(code);
    const unsigned bits = SimPixelFormat::significantBits(code);
    const int64_t w = static_cast<int64_t>(image.width);
    const int64_t h = static_cast<int64_t>(image.height);
    const uint8_t* img = static_cast<const uint8_t*>(image.data);
    RowKinds kinds;
    if (!rowKinds(code, &kinds))
        return ZK_ERR_INVALID_PARAMETER;
    auto pick = [](bool green, bool red) -> RowFn<T, N> {
        if (green)
            return red ? demosaicRow<T, N, true, 2> : demosaicRow<T, N, true, 0>;
        return red ? demosaicRow<T, N, false, 2> : demosaicRow<T, N, false, 0>;
    };
    const RowFn<T, N> evenRow = pick(kinds.evenGreen, kinds.evenRed);
    const RowFn<T, N> oddRow = pick(!kinds.evenGreen, !kinds.evenRed);

    // Three padded rows in turn: [-1] and [w] mirror columns 1 and w - 2.
    const int64_t stride = w + 4;
    // Kept per thread: no allocation per chunk.
    static thread_local std::vector<T> rows;
    if (rows.size() < static_cast<size_t>(stride * 3))
        rows.resize(static_cast<size_t>(stride * 3));
    T* ring[3];
    for (int k = 0; k < 3; ++k)
        ring[k] = rows.data() + k * stride + 1;
    auto load = [&](int64_t y, T* p) {
        unpack(img, st, bits, static_cast<uint64_t>(y * w), static_cast<uint64_t>(w), p);
        p[-1] = w > 1 ? p[1] : p[0];
        p[w] = w > 1 ? p[w - 2] : p[0];
        p[w + 1] = p[w];
    };
    T* prev = ring[0];
    T* cur = ring[1];
    T* next = ring[2];
    load(mirrorRow(y0 - 1, h), prev);
    load(y0, cur);
    for (int64_t y = y0; y < y1; ++y) {
        load(mirrorRow(y + 1, h), next);
        (y & 1 ? oddRow : evenRow)(prev, cur, next, w, dst + N * w * y);
        T* t = prev;
        prev = cur;
        cur = next;
        next = t;
    }
    return ZK_SUCCESS;
}

// Any depth to 8-bit B, G, R, 255. 8-bit rows are read in place, deeper
// ones unpacked once each: row y into buffer y % 3, so that the rows above,
// at and below never share one.
// stream: write dst with streaming stores.
int demosaicRows32(const ZK_BUFFER_INFO& image, uint8_t* dst, int64_t y0, int64_t y1, bool stream)
{
    const uint64_t code = image.pixelType;
    const Storage st = SimPixelFormat::storage(code);
    const unsigned bits = SimPixelFormat::significantBits(code);
    const int64_t w = static_cast<int64_t>(image.width);
    const int64_t h = static_cast<int64_t>(image.height);
    const uint8_t* img = static_cast<const uint8_t*>(image.data);
    RowKinds kinds;
    if (!rowKinds(code, &kinds))
        return ZK_ERR_INVALID_PARAMETER;
    auto pick = [](bool green, bool red) -> Row32Fn {
        if (green)
            return red ? demosaicRow32<true, 2> : demosaicRow32<true, 0>;
        return red ? demosaicRow32<false, 2> : demosaicRow32<false, 0>;
    };
    const Row32Fn evenRow = pick(kinds.evenGreen, kinds.evenRed);
    const Row32Fn oddRow = pick(!kinds.evenGreen, !kinds.evenRed);

    const bool inPlace = st == Storage::Byte;
    // Kept per thread: no allocation per chunk.
    static thread_local std::vector<uint8_t> buffers;
    if (!inPlace && buffers.size() < static_cast<size_t>(3 * w))
        buffers.resize(static_cast<size_t>(3 * w));
    int64_t loaded[3] = {-1, -1, -1};
    auto row = [&](int64_t y) -> const uint8_t* {
        if (inPlace)
            return img + y * w;
        const int k = static_cast<int>(y % 3);
        uint8_t* p = buffers.data() + k * w;
        if (loaded[k] != y) {
            unpack8(img, st, bits, static_cast<uint64_t>(y * w), static_cast<uint64_t>(w), p);
            loaded[k] = y;
        }
        return p;
    };
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* a = row(mirrorRow(y - 1, h));
        const uint8_t* c = row(y);
        const uint8_t* b = row(mirrorRow(y + 1, h));
        (y & 1 ? oddRow : evenRow)(a, c, b, w, dst + 4 * w * y, stream);
    }
#ifdef ZK_X86_SIMD
    if (stream)
        _mm_sfence(); // streaming stores are visible before the loop reports its chunk done
#endif
    return ZK_SUCCESS;
}

template <class T, int N>
int demosaic(const ZK_BUFFER_INFO& image, T* dst)
{
    if (SimPixelFormat::bayer(image.pixelType) == SimPixelFormat::Bayer::None)
        return ZK_ERR_INVALID_PARAMETER;
    const bool stream = streamOutput(SimImageConvert::requiredBytes(image), pixelCount(image) * sizeof(T) * N,
                                     int64_t(image.height), chunkRows(image.width));
    SimParallel::run(static_cast<int64_t>(image.height), chunkRows(image.width), [&](int64_t y0, int64_t y1) {
        if constexpr (sizeof(T) == 1 && N == 4)
            demosaicRows32(image, dst, y0, y1, stream);
        else
            demosaicRows<T, N>(image, dst, y0, y1);
    });
    return ZK_SUCCESS;
}

template <class T, int N>
ZK_VECTOR_CLONES void rgbToBgr(const uint8_t* s, T* dst, uint64_t begin, uint64_t end)
{
    constexpr unsigned shift = sizeof(T) == 2 ? 8 : 0;
    for (uint64_t i = begin; i < end; ++i) {
        dst[N * i] = static_cast<T>(s[3 * i + 2] << shift);
        dst[N * i + 1] = static_cast<T>(s[3 * i + 1] << shift);
        dst[N * i + 2] = static_cast<T>(s[3 * i] << shift);
        if (N == 4)
            dst[N * i + 3] = static_cast<T>(~T(0));
    }
}

// Checks common to all conversions; gives the number of pixels.
int check(const ZK_BUFFER_INFO& image, const void* dst, uint64_t dstSize, uint64_t outBytesPerPixel, uint64_t* pixels)
{
    const uint64_t need = SimImageConvert::requiredBytes(image);
    if (need == 0 || image.size < need)
        return ZK_ERR_INVALID_PARAMETER;
    if (dst == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    *pixels = pixelCount(image);
    if (dstSize < *pixels * outBytesPerPixel)
        return ZK_ERR_BUFFER_TOO_SMALL;
    return ZK_SUCCESS;
}

template <class T>
int colour(const ZK_BUFFER_INFO& image, T* dst, uint64_t dstSize, int channels)
{
    if (channels != 3 && channels != 4)
        return ZK_ERR_INVALID_PARAMETER;
    const Storage st = SimPixelFormat::storage(image.pixelType);
    const bool isBayer = SimPixelFormat::bayer(image.pixelType) != SimPixelFormat::Bayer::None;
    if (st != Storage::Rgb24 && !(isBayer && st != Storage::None))
        return ZK_ERR_INVALID_PARAMETER;
    uint64_t pixels = 0;
    if (int r = check(image, dst, dstSize, sizeof(T) * static_cast<uint64_t>(channels), &pixels))
        return r;
    if (st == Storage::Rgb24) {
        const uint8_t* src = static_cast<const uint8_t*>(image.data);
        SimParallel::run(static_cast<int64_t>(pixels), 262144, [&](int64_t b, int64_t e) {
            if (channels == 4)
                rgbToBgr<T, 4>(src, dst, uint64_t(b), uint64_t(e));
            else
                rgbToBgr<T, 3>(src, dst, uint64_t(b), uint64_t(e));
        });
        return ZK_SUCCESS;
    }
    return channels == 4 ? demosaic<T, 4>(image, dst) : demosaic<T, 3>(image, dst);
}

// Mono or any depth to T samples, row by row through unpack.
template <class T>
int mono(const ZK_BUFFER_INFO& image, T* dst, uint64_t dstSize)
{
    const Storage st = SimPixelFormat::storage(image.pixelType);
    if (st != Storage::Byte && st != Storage::Word && st != Storage::Packed12)
        return ZK_ERR_INVALID_PARAMETER;
    uint64_t pixels = 0;
    if (int r = check(image, dst, dstSize, sizeof(T), &pixels))
        return r;
    const uint8_t* img = static_cast<const uint8_t*>(image.data);
    const unsigned bits = SimPixelFormat::significantBits(image.pixelType);
    const uint64_t w = image.width;
    const bool stream = streamOutput(SimImageConvert::requiredBytes(image), pixels * sizeof(T), int64_t(image.height),
                                     chunkRows(w));
    SimParallel::run(static_cast<int64_t>(image.height), chunkRows(w), [&](int64_t y0, int64_t y1) {
        unpack(img, st, bits, uint64_t(y0) * w, uint64_t(y1 - y0) * w, dst + uint64_t(y0) * w, stream);
    });
    return ZK_SUCCESS;
}

} // namespace

uint64_t SimImageConvert::requiredBytes(const ZK_BUFFER_INFO& image)
{
    if (image.data == nullptr || image.width == 0 || image.height == 0)
        return 0;
    if (image.width > (1u << 20) || image.height > (1u << 20))
        return 0;
    if (SimPixelFormat::storage(image.pixelType) == Storage::None)
        return 0;
    return SimPixelFormat::imageBytes(image.pixelType, image.width, image.height);
}

int SimImageConvert::packed12To8(const ZK_BUFFER_INFO& image, void* dst, uint64_t dstSize)
{
    if (SimPixelFormat::storage(image.pixelType) != Storage::Packed12)
        return ZK_ERR_INVALID_PARAMETER;
    return mono(image, static_cast<uint8_t*>(dst), dstSize);
}

int SimImageConvert::packed12To16(const ZK_BUFFER_INFO& image, void* dst, uint64_t dstSize)
{
    if (SimPixelFormat::storage(image.pixelType) != Storage::Packed12)
        return ZK_ERR_INVALID_PARAMETER;
    // A destination not aligned for 16-bit words (the caller's choice) gets
    // them through an aligned copy: no misaligned stores.
    if (dst != nullptr && reinterpret_cast<uintptr_t>(dst) % alignof(uint16_t) != 0) {
        if (requiredBytes(image) == 0)
            return ZK_ERR_INVALID_PARAMETER;
        const uint64_t words = std::min<uint64_t>(dstSize / sizeof(uint16_t), image.width * image.height);
        std::vector<uint16_t> staging(static_cast<size_t>(words));
        if (int r = mono(image, staging.data(), words * sizeof(uint16_t)))
            return r;
        std::memcpy(dst, staging.data(), static_cast<size_t>(words * sizeof(uint16_t)));
        return ZK_SUCCESS;
    }
    return mono(image, static_cast<uint16_t*>(dst), dstSize);
}

int SimImageConvert::wordsTo8(const ZK_BUFFER_INFO& image, void* dst, uint64_t dstSize)
{
    if (SimPixelFormat::storage(image.pixelType) != Storage::Word)
        return ZK_ERR_INVALID_PARAMETER;
    return mono(image, static_cast<uint8_t*>(dst), dstSize);
}

int SimImageConvert::toBgr8(const ZK_BUFFER_INFO& image, void* dst, uint64_t dstSize, int channels)
{
    return colour(image, static_cast<uint8_t*>(dst), dstSize, channels);
}

int SimImageConvert::toBgr16(const ZK_BUFFER_INFO& image, uint16_t* dst, uint64_t dstSize, int channels)
{
    return colour(image, dst, dstSize, channels);
}

int SimImageConvert::monoTo8(const ZK_BUFFER_INFO& image, uint8_t* dst, uint64_t dstSize)
{
    if (!SimPixelFormat::isMono(image.pixelType))
        return ZK_ERR_INVALID_PARAMETER;
    return mono(image, dst, dstSize);
}

int SimImageConvert::monoTo16(const ZK_BUFFER_INFO& image, uint16_t* dst, uint64_t dstSize)
{
    if (!SimPixelFormat::isMono(image.pixelType))
        return ZK_ERR_INVALID_PARAMETER;
    return mono(image, dst, dstSize);
}
