#include "ZebNUShadingInput.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>


void ZebNUShadingInput::reset()
{
    m_mean.reset();
    m_map = Map();
}

bool ZebNUShadingInput::accumulate(QImage& mean, const QImage& source, int direction)
{
    bool added = false;
    try {
        added = m_mean.accumulate(mean, source, direction);
    } catch (const std::bad_alloc&) {
        added = false;
    }
    if (!added)
        return false;
    m_width = source.width();
    m_height = source.height();
    if (m_mean.count() == 0)
        reset();
    return true;
}

QVector<float> ZebNUShadingInput::mean() const
{
    QVector<float> values;
    m_mean.floatMean(values);
    return values;
}

namespace {
// Pixels whose float means are made at a time, so that they stay in the cache.
constexpr int kChunk = 4096;
// Pixels per task of the thread pool: a whole number of chunks.
constexpr qint64 kBlock = qint64(kChunk) * 64;

// The offset of one dark mean, in a form the compiler vectorises: the
// clamps come before the truncation, which then needs no rounding call.
inline float offsetFor(float darkMean, float target)
{
    float v = float(ZebNUShadingInput::kOffsetScale) * darkMean - target;
    v = v > 0.0f ? v : 0.0f;
    v = v < float(ZebNUShadingInput::kOffsetRange - 1) ? v : float(ZebNUShadingInput::kOffsetRange - 1);
    v = float(int(v)) / float(ZebNUShadingInput::kOffsetScale);
    return darkMean > ZebNUShadingInput::kMaxDarkMean ? 0.0f : v;
}

// trunc(value) clamped to 0 ... top; 0 for a value that is not finite.
inline int clampedField(float value, float top)
{
    const bool finite = value - value == 0.0f;
    float v = value > 0.0f ? value : 0.0f;
    v = v < top ? v : top;
    return finite ? int(v) : 0;
}

inline quint16 wordFor(float offset, float gain)
{
    // In [1, 2] gain - 1 is exact in float, and outside it the field clamps
    // as it would in double.
    const int o = clampedField(float(ZebNUShadingInput::kOffsetScale) * offset,
                               float(ZebNUShadingInput::kOffsetRange - 1));
    const int g = clampedField((gain - 1.0f) * float(ZebNUShadingInput::kGainScale),
                               float(ZebNUShadingInput::kGainScale - 1));
    return quint16(o << 10 | g);
}
} // namespace

float ZebNUShadingInput::offsetOf(float darkMean, quint16 targetOffset)
{
    return offsetFor(darkMean, float(targetOffset));
}

bool ZebNUShadingInput::makeOffsetMap()
{
    const qint64 pixels = m_mean.pixelCount();
    Map offsets;
    if (pixels == 0 || !offsets.allocate(pixels))
        return false;
    float* o = offsets.data();
    const float target = float(m_targetOffset);
    ZebPixelMemory::forBlocks(pixels, kBlock, [&](qint64 start, qint64 count) {
        float means[kChunk];
        for (qint64 first = start; first < start + count; first += kChunk) {
            const int n = int(qMin<qint64>(kChunk, start + count - first));
            m_mean.floatMean(first, n, means);
            float* out = o + first;
            for (int i = 0; i < n; ++i)
                out[i] = offsetFor(means[i], target);
        }
    });
    m_map = offsets;
    return true;
}

bool ZebNUShadingInput::makeGainMap(const Map* offsetMap)
{
    const qint64 pixels = m_mean.pixelCount();
    if (!offsetMap || pixels == 0 || offsetMap->size() != pixels)
        return false;
    Map gains;
    if (!gains.allocate(pixels))
        return false;
    // The bright mean less the offsets, in the gains' place until they are
    // made; each block's sum in eight running sums side by side, so that no
    // addition waits for the one before, and the blocks' sums added in order.
    constexpr int kLanes = 8;
    const qint64 blocks = (pixels + kBlock - 1) / kBlock;
    QVector<double> blockSums(int(blocks), 0.0);
    const float* o = offsetMap->constData();
    float* g = gains.data();
    ZebPixelMemory::forBlocks(pixels, kBlock, [&](qint64 start, qint64 count) {
        double sums[kLanes] = {};
        float means[kChunk];
        for (qint64 first = start; first < start + count; first += kChunk) {
            const int n = int(qMin<qint64>(kChunk, start + count - first));
            m_mean.floatMean(first, n, means);
            float* b = g + first;
            const float* offsets = o + first;
            for (int i = 0; i < n; ++i)
                b[i] = means[i] - offsets[i];
            int i = 0;
            for (; i + kLanes <= n; i += kLanes)
                for (int k = 0; k < kLanes; ++k)
                    sums[k] += double(b[i + k]);
            for (; i < n; ++i)
                sums[0] += double(b[i]);
        }
        double sum = 0.0;
        for (double s : sums)
            sum += s;
        blockSums[int(start / kBlock)] = sum;
    });
    double sum = 0.0;
    for (double s : blockSums)
        sum += s;
    const float average = float(sum / double(pixels));
    const float target = average * m_targetGain;
    ZebPixelMemory::forBlocks(pixels, kBlock, [&](qint64 start, qint64 count) {
        float* b = g + start;
        for (qint64 p = 0; p < count; ++p) {
            float gain = target / b[p];
            gain = gain < 1.0f ? 1.0f : gain;
            gain = gain > 2.0f ? 2.0f : gain;
            b[p] = gain;
        }
    });
    m_map = gains;
    return true;
}

quint16 ZebNUShadingInput::encodeWord(float offset, float gain)
{
    return wordFor(offset, gain);
}

ZebNUShadingInput::Words ZebNUShadingInput::encodeWords(const Map& offsets, const Map& gains, bool swap)
{
    Words words;
    if (offsets.size() != gains.size() || !words.allocate(offsets.size()))
        return Words();
    const float* o = offsets.constData();
    const float* g = gains.constData();
    quint16* out = words.data();
    ZebPixelMemory::forBlocks(offsets.size(), kBlock, [&](qint64 start, qint64 count) {
        if (swap) {
            for (qint64 i = start; i < start + count; ++i)
                out[i] = qToBigEndian(wordFor(o[i], g[i]));
        } else {
            for (qint64 i = start; i < start + count; ++i)
                out[i] = qToLittleEndian(wordFor(o[i], g[i]));
        }
    });
    return words;
}
