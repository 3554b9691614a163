#pragma once

#include "SimAcquisition.h"

#include <cstdint>
#include <memory>
#include <vector>

// A small ring of pre-rendered frames of a test pattern in one image format.
// TestPattern Off shows the scene: eight colour bars over a vertical
// brightness ramp, a grey ramp in the bottom quarter, moving right to left
// by a step per frame and repeating after the ring. GreyHorizontalRamp and
// GreyVerticalRamp are still grey ramps across and down the sensor,
// GreyDiagonalRampMoving a diagonal one that moves. Each channel is scaled
// by the format's brightness and saturates at the format's maximum. Colour
// cameras get the picture mosaiced in their Bayer order; mono formats its
// luminance. ColorChart is a still 24-patch colour chart on mid-grey
// (chartRect). Frames are rendered on first use.
// Not thread-safe: one generator thread owns it.
class SimTestPattern
{
public:
    SimTestPattern(const SimAcquisition::Format& format, int64_t sensorWidth, int64_t sensorHeight);

    const SimAcquisition::Format& format() const { return m_format; }
    bool matches(const SimAcquisition::Format& format) const;
    uint64_t frameBytes() const { return m_frameBytes; }
    size_t frameCount() const { return m_frames.size(); }
    // Frame i of the ring (rendered now when needed).
    const uint8_t* frame(size_t i);

    enum Pattern { Off = 0, GreyHorizontalRamp = 1, GreyVerticalRamp = 2, GreyDiagonalRampMoving = 3, ColorChart = 4 };
    // Where ColorChart puts its 6 x 4 square patches on the sensor: the
    // chart's left, top and the side of one patch cell (the chart is 6 x 4 cells).
    static void chartRect(int64_t sensorWidth, int64_t sensorHeight, int64_t& left, int64_t& top, int64_t& cell);
    // 16-bit sample of the scene at sensor position (x, y), channel 0 R, 1 G, 2 B.
    static uint16_t scene(int64_t x, int64_t y, int channel, int64_t sensorWidth, int64_t sensorHeight);
    // The same for a TestPattern entry (x already shifted for the moving ones).
    static uint16_t sample(int pattern, int64_t x, int64_t y, int channel, int64_t sensorWidth,
                           int64_t sensorHeight);

private:
    void render(size_t i);

    SimAcquisition::Format m_format;
    int64_t m_sensorWidth;
    int64_t m_sensorHeight;
    uint64_t m_frameBytes = 0;
    std::vector<std::unique_ptr<uint8_t[]>> m_frames;
};
