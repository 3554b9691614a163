#pragma once
// Plain references for the benchmarks' output checks: one pixel at a time,
// as the SDK's image utilities define their results.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zkb {

constexpr uint64_t kMono8 = 0x01080001;
constexpr uint64_t kMono12Packed = 0x010C0006;
constexpr uint64_t kMono12 = 0x01100005;
constexpr uint64_t kMono16 = 0x01100007;
constexpr uint64_t kBayerRG8 = 0x01080009;
constexpr uint64_t kBayerRG12 = 0x01100011;
constexpr uint64_t kBayerRG12Packed = 0x010C002B;

inline uint16_t word(const uint8_t* p, uint64_t i)
{
    return uint16_t(p[2 * i] | (p[2 * i + 1] << 8));
}

// The 8-bit sample of pixel i, as the conversions define it.
inline uint8_t sample8(const uint8_t* p, uint64_t pixelType, uint64_t i)
{
    switch (pixelType) {
    case kMono8:
    case kBayerRG8:
        return p[i];
    case kMono12Packed:
    case kBayerRG12Packed:
        return p[(i / 2) * 3 + (i & 1 ? 2 : 0)];
    case kMono12:
    case kBayerRG12:
        return uint8_t(std::min(word(p, i) >> 4, 255));
    case kMono16:
        return uint8_t(word(p, i) >> 8);
    }
    return 0;
}

inline void referenceMono8(const uint8_t* in, uint64_t pixelType, uint64_t n, uint8_t* out)
{
    for (uint64_t i = 0; i < n; ++i)
        out[i] = sample8(in, pixelType, i);
}

inline void referencePacked16(const uint8_t* in, uint64_t n, uint16_t* out)
{
    for (uint64_t i = 0; i < n; ++i) {
        const uint8_t* g = in + (i / 2) * 3;
        out[i] = i & 1 ? uint16_t((g[2] << 8) | (g[1] & 0xF0)) : uint16_t((g[0] << 8) | ((g[1] & 0x0F) << 4));
    }
}

// Bilinear demosaicing of an RG pattern (red at even row, even column) to
// B, G, R, 255, rows and columns outside the image mirrored (-1 is 1).
inline void referenceBayer(const uint8_t* in, uint64_t pixelType, int64_t w, int64_t h, uint8_t* out)
{
    std::vector<uint8_t> s(size_t(w * h));
    for (int64_t i = 0; i < w * h; ++i)
        s[size_t(i)] = sample8(in, pixelType, uint64_t(i));
    auto m = [](int64_t v, int64_t n) { return v < 0 ? (n > 1 ? 1 : 0) : v >= n ? (n > 1 ? n - 2 : 0) : v; };
    auto at = [&](int64_t x, int64_t y) { return unsigned(s[size_t(m(y, h) * w + m(x, w))]); };
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const unsigned c = at(x, y);
            const unsigned hor = (at(x - 1, y) + at(x + 1, y) + 1) >> 1;
            const unsigned ver = (at(x, y - 1) + at(x, y + 1) + 1) >> 1;
            const unsigned cross = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) + 2) >> 2;
            const unsigned diag = (at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1) + 2) >> 2;
            unsigned r, g, b;
            const bool evenRow = (y & 1) == 0, evenCol = (x & 1) == 0;
            if (evenRow && evenCol) { // red
                r = c, g = cross, b = diag;
            } else if (!evenRow && !evenCol) { // blue
                b = c, g = cross, r = diag;
            } else if (evenRow) { // green in a red row
                g = c, r = hor, b = ver;
            } else { // green in a blue row
                g = c, b = hor, r = ver;
            }
            uint8_t* o = out + 4 * (y * w + x);
            o[0] = uint8_t(b), o[1] = uint8_t(g), o[2] = uint8_t(r), o[3] = 255;
        }
    }
}

} // namespace zkb
