#include "ZebNUShadingInput.h"

#include <QtEndian>

#include <cmath>
#include <limits>
#include <new>

namespace {
// A vector of n zero floats; false when it cannot be allocated.
bool allocate(QVector<float>& vector, qint64 n)
{
    if (n < 0 || n > std::numeric_limits<int>::max())
        return false;
    try {
        QVector<float> fresh(int(n), 0.0f);
        vector.swap(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return vector.size() == n;
}
} // namespace

void ZebNUShadingInput::reset()
{
    m_mean.reset();
    m_floatMean = QVector<float>();
    m_floatMeanValid = false;
    m_map = QVector<float>();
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
    m_floatMeanValid = false;
    if (m_mean.count() == 0)
        reset();
    return true;
}

const QVector<float>& ZebNUShadingInput::mean() const
{
    if (!m_floatMeanValid)
        m_floatMeanValid = m_mean.floatMean(m_floatMean);
    return m_floatMean;
}

float ZebNUShadingInput::offsetOf(float darkMean, quint16 targetOffset)
{
    if (!(darkMean <= kMaxDarkMean))
        return 0.0f;
    float v = std::trunc(float(kOffsetScale) * darkMean - float(targetOffset));
    if (v < 0.0f)
        v = 0.0f;
    else if (v >= float(kOffsetRange))
        v = float(kOffsetRange - 1);
    return v / float(kOffsetScale);
}

bool ZebNUShadingInput::makeOffsetMap()
{
    const QVector<float>& means = mean();
    if (means.isEmpty())
        return false;
    QVector<float> offsets;
    if (!allocate(offsets, means.size()))
        return false;
    const float* m = means.constData();
    float* o = offsets.data();
    const quint16 target = m_targetOffset;
    for (int p = 0; p < offsets.size(); ++p)
        o[p] = offsetOf(m[p], target);
    m_map.swap(offsets);
    return true;
}

bool ZebNUShadingInput::makeGainMap(const QVector<float>* offsetMap)
{
    const QVector<float>& means = mean();
    if (!offsetMap || means.isEmpty() || offsetMap->size() != means.size())
        return false;
    const int pixels = means.size();
    QVector<float> gains;
    if (!allocate(gains, pixels))
        return false;
    // The bright mean less the offsets, in the gains' place until they are made.
    const float* m = means.constData();
    const float* o = offsetMap->constData();
    float* g = gains.data();
    double sum = 0.0;
    for (int p = 0; p < pixels; ++p) {
        g[p] = m[p] - o[p];
        sum += double(g[p]);
    }
    const float average = float(sum / double(pixels));
    const float target = average * m_targetGain;
    for (int p = 0; p < pixels; ++p) {
        float gain = target / g[p];
        if (gain < 1.0f)
            gain = 1.0f;
        else if (gain > 2.0f)
            gain = 2.0f;
        g[p] = gain;
    }
    m_map.swap(gains);
    return true;
}

quint16 ZebNUShadingInput::encodeWord(float offset, float gain)
{
    int o = 0;
    if (std::isfinite(offset)) {
        const float scaled = std::trunc(float(kOffsetScale) * offset);
        o = scaled <= 0.0f ? 0 : scaled >= float(kOffsetRange - 1) ? kOffsetRange - 1 : int(scaled);
    }
    int g = 0;
    if (std::isfinite(gain)) {
        const double scaled = std::trunc((double(gain) - 1.0) * kGainScale);
        g = scaled <= 0.0 ? 0 : scaled >= double(kGainScale - 1) ? kGainScale - 1 : int(scaled);
    }
    return quint16(o << 10 | g);
}

QByteArray ZebNUShadingInput::encodeWords(const QVector<float>& offsets, const QVector<float>& gains, bool swap)
{
    if (offsets.size() != gains.size())
        return QByteArray();
    QByteArray bytes;
    try {
        bytes.resize(offsets.size() * 2);
    } catch (const std::bad_alloc&) {
        return QByteArray();
    }
    uchar* out = reinterpret_cast<uchar*>(bytes.data());
    const float* o = offsets.constData();
    const float* g = gains.constData();
    for (int p = 0; p < offsets.size(); ++p) {
        const quint16 word = encodeWord(o[p], g[p]);
        if (swap)
            qToBigEndian(word, out + 2 * p);
        else
            qToLittleEndian(word, out + 2 * p);
    }
    return bytes;
}
