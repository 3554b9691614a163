#include "SimImageConvert.h"

#include "SimParallel.h"
#include "SimPixelFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Hot loops get an AVX2 clone, chosen at load time on CPUs that have it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZK_VECTOR_CLONES
#endif

namespace {

using Storage = SimPixelFormat::Storage;
// Unaligned, aliasing-safe access to 16-bit samples and 32-bit pixels.
typedef uint16_t __attribute__((may_alias, aligned(1))) Word;
typedef uint32_t __attribute__((may_alias, aligned(1))) Pixel32;

uint64_t pixelCount(const ZK_BUFFER_INFO& image)
{
    return image.width * image.height;
}

// Samples of pixels [first, first + count) of an image, as 8 bits.
ZK_VECTOR_CLONES void unpack8(const uint8_t* img, Storage storage, unsigned bits, uint64_t first, uint64_t count, uint8_t* out)
{
    switch (storage) {
    case Storage::Byte:
        std::memcpy(out, img + first, count);
        break;
    case Storage::Word: {
        const Word* s = reinterpret_cast<const Word*>(img + 2 * first);
        const unsigned shift = bits > 8 ? bits - 8 : 0;
        for (uint64_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(std::min<uint16_t>(static_cast<uint16_t>(s[i] >> shift), 255));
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
        for (uint64_t i = 0; i < pairs; ++i) {
            o[2 * i] = s[3 * i];
            o[2 * i + 1] = s[3 * i + 2];
        }
        n += 2 * pairs;
        if (n < count)
            out[n] = img[((first + n) / 2) * 3];
        break;
    }
    default:
        std::memset(out, 0, count);
        break;
    }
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

void unpack(const uint8_t* img, Storage st, unsigned bits, uint64_t first, uint64_t count, uint8_t* out)
{
    unpack8(img, st, bits, first, count, out);
}

void unpack(const uint8_t* img, Storage st, unsigned bits, uint64_t first, uint64_t count, uint16_t* out)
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

// Even and odd samples of a row: e[i] = row[2i] for i from 0 to pairs,
// o[i] = row[2i + 1] for i from -1 to pairs (the row's padding included).
struct Planes {
    const uint8_t* e;
    const uint8_t* o;
};

ZK_VECTOR_CLONES void split(const uint8_t* row, int64_t pairs, uint8_t* e, uint8_t* o)
{
    o[-1] = row[-1];
    for (int64_t i = 0; i <= pairs; ++i) {
        e[i] = row[2 * i];
        o[i] = row[2 * i + 1];
    }
}

// 32-bit B, G, R, 255 pixels of one row, two pixels per step on the planes
// of the rows above (a), at (c) and below (b); see demosaicPixel.
template <bool GreenEven, int CIdx>
ZK_VECTOR_CLONES void demosaicPairs(Planes a, Planes c, Planes b, int64_t pairs, uint8_t* out)
{
    constexpr unsigned cShift = CIdx * 8;
    constexpr unsigned dShift = (2 - CIdx) * 8;
    Pixel32* o = reinterpret_cast<Pixel32*>(out);
    for (int64_t i = 0; i < pairs; ++i) {
        unsigned g0, c0, d0, g1, c1, d1;
        if (GreenEven) {
            g0 = c.e[i];
            c0 = (unsigned(c.o[i - 1]) + c.o[i] + 1) >> 1;
            d0 = (unsigned(a.e[i]) + b.e[i] + 1) >> 1;
            c1 = c.o[i];
            g1 = (unsigned(c.e[i]) + c.e[i + 1] + a.o[i] + b.o[i] + 2) >> 2;
            d1 = (unsigned(a.e[i]) + a.e[i + 1] + b.e[i] + b.e[i + 1] + 2) >> 2;
        } else {
            c0 = c.e[i];
            g0 = (unsigned(c.o[i - 1]) + c.o[i] + a.e[i] + b.e[i] + 2) >> 2;
            d0 = (unsigned(a.o[i - 1]) + a.o[i] + b.o[i - 1] + b.o[i] + 2) >> 2;
            g1 = c.o[i];
            c1 = (unsigned(c.e[i]) + c.e[i + 1] + 1) >> 1;
            d1 = (unsigned(a.o[i]) + b.o[i] + 1) >> 1;
        }
        o[2 * i] = 0xFF000000u | (g0 << 8) | (c0 << cShift) | (d0 << dShift);
        o[2 * i + 1] = 0xFF000000u | (g1 << 8) | (c1 << cShift) | (d1 << dShift);
    }
}

using PairFn = void (*)(Planes, Planes, Planes, int64_t, uint8_t*);

template <class T, int N>
using RowFn = void (*)(const T*, const T*, const T*, int64_t, T*);

// Rows per chunk of work spread over threads: about 256 K pixels.
int64_t chunkRows(uint64_t width)
{
    return std::max<int64_t>(16, static_cast<int64_t>(262144 / std::max<uint64_t>(1, width)));
}

template <class T, int N>
int demosaicRows(const ZK_BUFFER_INFO& image, T* dst, int64_t y0, int64_t y1);

template <class T, int N>
int demosaic(const ZK_BUFFER_INFO& image, T* dst)
{
    if (SimPixelFormat::bayer(image.pixelType) == SimPixelFormat::Bayer::None)
        return ZK_ERR_INVALID_PARAMETER;
    SimParallel::run(static_cast<int64_t>(image.height), chunkRows(image.width),
                     [&](int64_t y0, int64_t y1) { demosaicRows<T, N>(image, dst, y0, y1); });
    return ZK_SUCCESS;
}

template <class T, int N>
int demosaicRows(const ZK_BUFFER_INFO& image, T* dst, int64_t y0, int64_t y1)
{
    const uint64_t code = image.pixelType;
    const Storage st = SimPixelFormat::storage(code);
    const unsigned bits = SimPixelFormat::significantBits(code);
    const int64_t w = static_cast<int64_t>(image.width);
    const int64_t h = static_cast<int64_t>(image.height);
    const uint8_t* img = static_cast<const uint8_t*>(image.data);

    // Row kinds of the even and odd rows: (green at even columns, colour channel).
    bool evenGreen = false;
    bool evenRed = true;
    switch (SimPixelFormat::bayer(code)) {
    case SimPixelFormat::Bayer::RG: evenGreen = false; evenRed = true; break;
    case SimPixelFormat::Bayer::GR: evenGreen = true; evenRed = true; break;
    case SimPixelFormat::Bayer::GB: evenGreen = true; evenRed = false; break;
    case SimPixelFormat::Bayer::BG: evenGreen = false; evenRed = false; break;
    default: return ZK_ERR_INVALID_PARAMETER;
    }
    auto pick = [](bool green, bool red) -> RowFn<T, N> {
        if (green)
            return red ? demosaicRow<T, N, true, 2> : demosaicRow<T, N, true, 0>;
        return red ? demosaicRow<T, N, false, 2> : demosaicRow<T, N, false, 0>;
    };
    const RowFn<T, N> evenRow = pick(evenGreen, evenRed);
    const RowFn<T, N> oddRow = pick(!evenGreen, !evenRed);
    auto pickPairs = [](bool green, bool red) -> PairFn {
        if (green)
            return red ? demosaicPairs<true, 2> : demosaicPairs<true, 0>;
        return red ? demosaicPairs<false, 2> : demosaicPairs<false, 0>;
    };
    const PairFn evenPairs = pickPairs(evenGreen, evenRed);
    const PairFn oddPairs = pickPairs(!evenGreen, !evenRed);
    constexpr bool fast = sizeof(T) == 1 && N == 4;
    const int64_t pairs = w / 2;

    // Three padded rows in turn: [-1] and [w] mirror columns 1 and w - 2.
    // Rows in turn: a padded row (T) and, on the fast path, its planes.
    const int64_t stride = w + 4;
    const int64_t planeStride = pairs + 4;
    std::vector<T> rows(static_cast<size_t>(stride * 3));
    std::vector<uint8_t> planes(fast ? static_cast<size_t>(planeStride * 6) : 0);
    struct Row {
        T* p;
        Planes planes;
    };
    Row ring[3];
    for (int k = 0; k < 3; ++k) {
        ring[k].p = rows.data() + k * stride + 1;
        if (fast)
            ring[k].planes = Planes {planes.data() + (2 * k) * planeStride + 1,
                                     planes.data() + (2 * k + 1) * planeStride + 1};
    }
    auto load = [&](int64_t y, Row& row) {
        T* p = row.p;
        unpack(img, st, bits, static_cast<uint64_t>(y * w), static_cast<uint64_t>(w), p);
        p[-1] = w > 1 ? p[1] : p[0];
        p[w] = w > 1 ? p[w - 2] : p[0];
        p[w + 1] = p[w];
        if constexpr (fast)
            split(reinterpret_cast<const uint8_t*>(p), pairs, const_cast<uint8_t*>(row.planes.e),
                  const_cast<uint8_t*>(row.planes.o));
    };
    auto mirror = [h](int64_t y) { return y < 0 ? (h > 1 ? 1 : 0) : (y >= h ? (h > 1 ? h - 2 : 0) : y); };
    Row* prev = &ring[0];
    Row* cur = &ring[1];
    Row* next = &ring[2];
    load(mirror(y0 - 1), *prev);
    load(y0, *cur);
    for (int64_t y = y0; y < y1; ++y) {
        load(mirror(y + 1), *next);
        T* out = dst + N * w * y;
        if constexpr (fast) {
            (y & 1 ? oddPairs : evenPairs)(prev->planes, cur->planes, next->planes, pairs,
                                          reinterpret_cast<uint8_t*>(out));
            if (w & 1) // the last pixel
                (y & 1 ? oddRow : evenRow)(prev->p + (w - 1), cur->p + (w - 1), next->p + (w - 1), 1,
                                           out + N * (w - 1));
        } else {
            (y & 1 ? oddRow : evenRow)(prev->p, cur->p, next->p, w, out);
        }
        Row* t = prev;
        prev = cur;
        cur = next;
        next = t;
    }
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
    SimParallel::run(static_cast<int64_t>(image.height), chunkRows(w), [&](int64_t y0, int64_t y1) {
        unpack(img, st, bits, uint64_t(y0) * w, uint64_t(y1 - y0) * w, dst + uint64_t(y0) * w);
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
