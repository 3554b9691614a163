#pragma once

#include "ZebPixelArray.h"
#include "ZebRunningMean.h"

#include <QImage>
#include <QVector>

// One image series of the non-uniform shading tool (dark or bright): the
// exact running mean of its images (ZebRunningMean, with an 8-bit mean
// image) and the per-pixel map made from it: offsets from the dark series,
// gains from the bright one.
class ZebNUShadingInput
{
public:
    using Map = ZebPixelArray<float>;
    using Words = ZebPixelArray<quint16>;

    static constexpr int kGainScale = 1024;
    static constexpr int kOffsetScale = 4;
    static constexpr int kOffsetRange = 64;
    static constexpr float kDefaultTargetGain = 1.1f;
    static constexpr quint16 kDefaultTargetOffset = 16;
    // A dark mean above this gives no offset.
    static constexpr float kMaxDarkMean = 200.0f;

    // Adds (+1) or removes (-1) source from mean (8-bit grey, changed in
    // place; its content is ignored for the first image). False, with the
    // count unchanged, when the buffers cannot be allocated or the image does
    // not fit the mean. When the count returns to 0 the buffers and the map
    // are freed.
    bool accumulate(QImage& mean, const QImage& source, int direction);
    // Frees the buffers and the map; no image counted.
    void reset();

    int count() const { return m_mean.count(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    // The float mean (total / count) per pixel, row by row; empty without
    // images or when it cannot be allocated.
    QVector<float> mean() const;

    // The offset map of the dark input, the gain map of the bright input.
    bool hasMap() const { return !m_map.isEmpty(); }
    const Map& map() const { return m_map; }
    void setMap(const Map& map) { m_map = map; }
    void freeMap() { m_map = Map(); }

    float targetGain() const { return m_targetGain; }
    quint16 targetOffset() const { return m_targetOffset; }
    void setTargets(float gain, quint16 offset)
    {
        m_targetGain = gain;
        m_targetOffset = offset;
    }

    // Dark input: the offsets of its mean for the target offset. False without a mean.
    bool makeOffsetMap();
    // Bright input: the gains that bring its mean, less the offsets, to
    // targetGain times their average. False without an offset map of the
    // mean's size.
    bool makeGainMap(const Map* offsetMap);

    static float offsetOf(float darkMean, quint16 targetOffset);
    // The camera's 16-bit word of one pixel: offset in quarter steps in bits
    // 15-10, gain fraction in 1/1024 in bits 9-0. A value that is not a finite
    // number gives 0 in its field.
    static quint16 encodeWord(float offset, float gain);
    // The words of both maps, row by row, each in the camera's byte order:
    // big-endian when swap is set, little-endian otherwise. Empty when the
    // maps differ in size or memory runs out.
    static Words encodeWords(const Map& offsets, const Map& gains, bool swap);

private:
    ZebRunningMean m_mean;
    Map m_map;
    int m_width = 0;
    int m_height = 0;
    float m_targetGain = kDefaultTargetGain;
    quint16 m_targetOffset = kDefaultTargetOffset;
};
