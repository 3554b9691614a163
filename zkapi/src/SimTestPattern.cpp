/*
 * Renders test pictures as 16-bit samples and stores them in the camera's pixel format. The
 * constructor only sizes the ring; frame calls render the first time a slot is asked for. render
 * walks the image, maps each pixel to a sensor position, gets its colour from sample (which falls
 * back to scene), applies brightness, and then packs the finished row. Patterns are defined on the
 * sensor, so a moved or mirrored image region shows the matching part of the same picture.
 */
#include "SimTestPattern.h"

#include "SimPixelFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// White, yellow, cyan, green, magenta, red, blue, black.
const uint8_t kBars[8][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};

// Memory aim for one ring, from which the constructor derives the number of frames.
constexpr uint64_t kRingBytes = 64ull << 20;

// The 24 chart colours, row by row.
const uint8_t kChart[24][3] = {
    {0x74, 0x51, 0x43}, {0xc7, 0x93, 0x81}, {0x5b, 0x7a, 0x9c}, {0x5a, 0x6c, 0x40}, {0x82, 0x80, 0xb0}, {0x5c, 0xbe, 0xac},
    {0xe0, 0x7c, 0x2f}, {0x44, 0x5b, 0xaa}, {0xc6, 0x52, 0x61}, {0x5e, 0x3a, 0x6a}, {0x9f, 0xbd, 0x3f}, {0xe6, 0xa2, 0x27},
    {0x23, 0x3f, 0x93}, {0x43, 0x95, 0x4a}, {0xb4, 0x31, 0x39}, {0xee, 0xc6, 0x14}, {0xc1, 0x54, 0x97}, {0x00, 0x88, 0xaa},
    {0xf5, 0xf5, 0xf3}, {0xc8, 0xca, 0xca}, {0xa1, 0xa3, 0xa3}, {0x79, 0x79, 0x7a}, {0x52, 0x54, 0x56}, {0x31, 0x31, 0x33},
};
// 0x80 in both bytes (0x8080), so 8-bit formats get exactly 0x80 at brightness 1.
constexpr uint16_t kChartGrey = 0x80 * 257;

// 8-bit value v as a 16-bit sample whose upper byte is v again.
constexpr uint16_t wide(uint8_t v) { return static_cast<uint16_t>(v * 257); }

} // namespace

SimTestPattern::SimTestPattern(const SimAcquisition::Format& format, int64_t sensorWidth, int64_t sensorHeight)
    : m_format(format)
    , m_sensorWidth(std::max<int64_t>(1, sensorWidth))
    , m_sensorHeight(std::max<int64_t>(1, sensorHeight))
{
    m_frameBytes = SimAcquisition::payloadSize(format);
    size_t count = 8;
    // Between 2 and 8 frames. Frames of 20,000,000 bytes give 3; at 50,000,000 the division gives
    // 1 and is raised to 2, so large frames may exceed kRingBytes.
    if (m_frameBytes > 0)
        count = static_cast<size_t>(std::clamp<uint64_t>(kRingBytes / m_frameBytes, 2, 8));
    m_frames.resize(count);
}

// Covers each format field that render reads; a new one used there must be added here, or stale
// frames would be shown. Brightness is compared exactly.
bool SimTestPattern::matches(const SimAcquisition::Format& f) const
{
    const SimAcquisition::Format& m = m_format;
    return f.width == m.width && f.height == m.height && f.offsetX == m.offsetX && f.offsetY == m.offsetY
        && f.pixelFormat == m.pixelFormat && f.reverseX == m.reverseX && f.reverseY == m.reverseY
        && f.testPattern == m.testPattern && f.brightness[0] == m.brightness[0]
        && f.brightness[1] == m.brightness[1] && f.brightness[2] == m.brightness[2];
}

// The index wraps round the ring. A rendered frame is not replaced, so the pointer stays good as
// long as this object does.
const uint8_t* SimTestPattern::frame(size_t i)
{
    i %= m_frames.size();
    if (!m_frames[i])
        render(i);
    return m_frames[i].get();
}

uint16_t SimTestPattern::scene(int64_t x, int64_t y, int channel, int64_t sensorWidth, int64_t sensorHeight)
{
    // Wraps x, negative values included, because the shift of moving frames runs past the sensor's
    // edge: -1 becomes sensorWidth - 1.
    x = ((x % sensorWidth) + sensorWidth) % sensorWidth;
    y = std::clamp<int64_t>(y, 0, sensorHeight - 1);
    if (y >= sensorHeight * 3 / 4) // grey ramp
        return static_cast<uint16_t>(x * 65535 / std::max<int64_t>(1, sensorWidth - 1));
    // x is below sensorWidth, so the bar is 0 to 7. On a width of 1920 each bar takes 240 columns.
    const int64_t bar = x * 8 / sensorWidth;
    if (kBars[bar][channel] == 0)
        return 0;
    // From full brightness at the top down to a quarter.
    const int64_t rampRows = std::max<int64_t>(1, sensorHeight * 3 / 4 - 1);
    // At height 1080 the bars fill rows 0 to 809: row 0 gives 65535 and row 809 gives 65535 -
    // 49151 = 16384.
    return static_cast<uint16_t>(65535 - y * (65535 * 3 / 4) / rampRows);
}

void SimTestPattern::chartRect(int64_t sensorWidth, int64_t sensorHeight, int64_t& left, int64_t& top, int64_t& cell)
{
    // Three quarters of the sensor at most, a cell a multiple of 6 pixels,
    // centred on even coordinates.
    cell = std::min(sensorWidth * 3 / 4 / 6, sensorHeight * 3 / 4 / 4);
    // For 1920 x 1080 the smaller limit is 202, cut to 198; left is 366 and top 144. As cells are
    // multiples of 6, each one starts on even coordinates.
    cell -= cell % 6;
    // On a tiny sensor the minimum wins and the chart may be larger than the picture; left and top
    // then stay at 0.
    cell = std::max<int64_t>(cell, 6);
    left = std::max<int64_t>(0, (sensorWidth - 6 * cell) / 2) & ~int64_t(1);
    top = std::max<int64_t>(0, (sensorHeight - 4 * cell) / 2) & ~int64_t(1);
}

uint16_t SimTestPattern::sample(int pattern, int64_t x, int64_t y, int channel, int64_t sensorWidth,
                               int64_t sensorHeight)
{
    switch (pattern) {
    case GreyHorizontalRamp:
        // The still ramps clamp instead of wrapping, so a position outside the sensor takes the
        // edge value.
        x = std::clamp<int64_t>(x, 0, sensorWidth - 1);
        return static_cast<uint16_t>(x * 65535 / std::max<int64_t>(1, sensorWidth - 1));
    case GreyVerticalRamp:
        y = std::clamp<int64_t>(y, 0, sensorHeight - 1);
        return static_cast<uint16_t>(y * 65535 / std::max<int64_t>(1, sensorHeight - 1));
    case ColorChart: {
        int64_t left = 0, top = 0, cell = 6;
        chartRect(sensorWidth, sensorHeight, left, top, cell);
        const int64_t dx = x - left, dy = y - top;
        if (dx < 0 || dy < 0 || dx >= 6 * cell || dy >= 4 * cell)
            return kChartGrey;
        // A grey gutter of a twelfth of the cell around each patch.
        const int64_t gap = cell / 12, cx = dx % cell, cy = dy % cell;
        // A cell of 198 has a gap of 16 and leaves a patch of 166; a cell of 6 has a gap of 0, so
        // its patches touch.
        if (cx < gap || cy < gap || cx >= cell - gap || cy >= cell - gap)
            return kChartGrey;
        return wide(kChart[(dy / cell) * 6 + dx / cell][channel]);
    }
    case GreyDiagonalRampMoving: {
        const int64_t period = std::max<int64_t>(2, sensorWidth + sensorHeight);
        // The second modulo brings negative sums into 0 to period - 1, so the result spans exactly
        // 0 to 65535.
        const int64_t d = (((x + y) % period) + period) % period;
        return static_cast<uint16_t>(d * 65535 / (period - 1));
    }
    default:
        return scene(x, y, channel, sensorWidth, sensorHeight);
    }
}

void SimTestPattern::render(size_t i)
{
    const SimAcquisition::Format& f = m_format;
    const int64_t w = std::max<int64_t>(0, f.width);
    const int64_t h = std::max<int64_t>(0, f.height);
    const uint64_t code = f.pixelFormat;
    m_frames[i].reset(new uint8_t[std::max<uint64_t>(1, m_frameBytes)]);
    uint8_t* out = m_frames[i].get();
    // Formats that reach no storage case below keep these zeros, as do unused bits of packed
    // pixels.
    std::memset(out, 0, static_cast<size_t>(m_frameBytes));
    if (w == 0 || h == 0)
        return;

    const int pattern = f.testPattern;
    const bool moving = pattern == Off || pattern == GreyDiagonalRampMoving;
    // Spreads one sensor width over the ring: with 1920 columns and 8 frames the step is 240. In
    // the scene, frame 7 at 1680 is thus followed by frame 0 without a jump.
    const int64_t shift =
        moving ? static_cast<int64_t>(i) * m_sensorWidth / static_cast<int64_t>(m_frames.size()) : 0;
    // Brightness in 1/4096 steps; 4096 draws the picture as it is.
    int64_t scale[3];
    for (int c = 0; c < 3; ++c)
        scale[c] = static_cast<int64_t>(std::clamp(f.brightness[c], 0.0, 65535.0) * 4096.0 + 0.5);
    // Brightness 0.5 becomes 2048 and halves a sample; at 2.0 a sample of 40000 would reach 80000
    // and is held at 65535.
    const auto lit = [&scale](unsigned value, int c) {
        return static_cast<uint16_t>(std::min<int64_t>(65535, (int64_t(value) * scale[c]) >> 12));
    };
    const SimPixelFormat::Bayer bayer = SimPixelFormat::bayer(code);
    const SimPixelFormat::Storage storage = SimPixelFormat::storage(code);
    const bool rgb = storage == SimPixelFormat::Storage::Rgb24;
    // Colour at (even/odd row, even/odd column) of the 2 x 2 cell.
    int cell[2][2] = {{1, 1}, {1, 1}};
    // Only red and blue need placing, as the cell starts out all green.
    switch (bayer) {
    case SimPixelFormat::Bayer::RG: cell[0][0] = 0; cell[1][1] = 2; break;
    case SimPixelFormat::Bayer::GR: cell[0][1] = 0; cell[1][0] = 2; break;
    case SimPixelFormat::Bayer::GB: cell[0][1] = 2; cell[1][0] = 0; break;
    case SimPixelFormat::Bayer::BG: cell[0][0] = 2; cell[1][1] = 0; break;
    default: break;
    }
    const unsigned bits = std::max(8u, SimPixelFormat::significantBits(code));

    // Scene values of one row, then stored in the format (linear pixel index
    // for the packed formats, whose pixel pairs may span rows).
    std::vector<uint16_t> row(static_cast<size_t>(w) * (rgb ? 3 : 1));
    for (int64_t y = 0; y < h; ++y) {
        // Mirrors inside the image region, not the sensor: with offset 100 and height 4, row 0
        // reads sensor row 103.
        const int64_t sy = f.offsetY + (f.reverseY ? h - 1 - y : y);
        for (int64_t x = 0; x < w; ++x) {
            // The shift is added after mirroring, so a mirrored picture also moves the other way.
            const int64_t sx = f.offsetX + (f.reverseX ? w - 1 - x : x) + shift;
            if (rgb) {
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = lit(sample(pattern, sx, sy, c, m_sensorWidth, m_sensorHeight), c);
            } else if (bayer != SimPixelFormat::Bayer::None) {
                // Uses the image position, not the sensor position, so offsets and mirroring leave
                // the format's Bayer order intact.
                const int c = cell[y & 1][x & 1];
                row[x] = lit(sample(pattern, sx, sy, c, m_sensorWidth, m_sensorHeight), c);
            } else {
                const unsigned r = lit(sample(pattern, sx, sy, 0, m_sensorWidth, m_sensorHeight), 0);
                const unsigned g = lit(sample(pattern, sx, sy, 1, m_sensorWidth, m_sensorHeight), 1);
                const unsigned b = lit(sample(pattern, sx, sy, 2, m_sensorWidth, m_sensorHeight), 2);
                // The weights add up to 256, so full white stays 65535 after the shift.
                row[x] = static_cast<uint16_t>((r * 77 + g * 150 + b * 29) >> 8);
            }
        }
        // The layouts written here have to agree with SimAcquisition::payloadSize, which set the
        // size of the buffer.
        switch (storage) {
        case SimPixelFormat::Storage::Byte:
            for (int64_t x = 0; x < w; ++x)
                out[y * w + x] = static_cast<uint8_t>(row[x] >> 8);
            break;
        case SimPixelFormat::Storage::Rgb24:
            for (int64_t x = 0; x < 3 * w; ++x)
                out[3 * y * w + x] = static_cast<uint8_t>(row[x] >> 8);
            break;
        case SimPixelFormat::Storage::Word:
            for (int64_t x = 0; x < w; ++x) {
                // Keeps the top bits, right-aligned and low byte first: at 12 bits 0xFFFF is
                // stored as FF 0F.
                const uint16_t v = static_cast<uint16_t>(row[x] >> (16 - bits));
                out[2 * (y * w + x)] = static_cast<uint8_t>(v);
                out[2 * (y * w + x) + 1] = static_cast<uint8_t>(v >> 8);
            }
            break;
        case SimPixelFormat::Storage::Packed12:
        case SimPixelFormat::Storage::Packed10:
            for (int64_t x = 0; x < w; ++x) {
                // Two pixels share three bytes. At width 3, pixel 0 of row 1 has n = 3 and
                // completes the pair begun by the last pixel of row 0.
                const uint64_t n = static_cast<uint64_t>(y * w + x);
                uint8_t* p = out + (n / 2) * 3;
                const unsigned v = row[x] >> (16 - bits);
                const unsigned low = bits - 8; // bits kept in the shared middle byte
                const unsigned lowBits = v & ((1u << low) - 1);
                // The outer bytes take the upper 8 bits, the middle one the rest: 0xABC at 12 bits
                // gives 0xAB and 0xC, 0x2AB at 10 bits gives 0xAA and 3. Each mask preserves the
                // partner's half of the middle byte.
                if ((n & 1) == 0) {
                    p[0] = static_cast<uint8_t>(v >> low);
                    p[1] = static_cast<uint8_t>((p[1] & 0xF0) | lowBits);
                } else {
                    p[2] = static_cast<uint8_t>(v >> low);
                    p[1] = static_cast<uint8_t>((p[1] & 0x0F) | (lowBits << 4));
                }
            }
            break;
        default:
            break;
        }
    }
}
