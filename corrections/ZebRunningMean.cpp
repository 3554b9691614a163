#include "ZebRunningMean.h"

#include <limits>
#include <new>

namespace {
// Below this a sum s gives floor(s / n) as trunc((s + 0.5) * (1 / n)) in
// float arithmetic: the fraction of (s + 0.5) / n keeps 0.5 / n from every
// integer, more than the rounding error of about s / n x 2^-23.
constexpr quint64 kFloatExact = quint64(1) << 21;

bool isEightBit(QImage::Format format)
{
    return format == QImage::Format_Indexed8 || format == QImage::Format_Grayscale8;
}

bool isThirtyTwoBit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
}

// The grey values of row y: the row itself for an 8-bit image, else
// trunc((B + G + R) / 3) of each pixel, written into buffer.
const uchar* greyRow(const QImage& image, int y, uchar* buffer)
{
    if (isEightBit(image.format()))
        return image.constScanLine(y);
    const int width = image.width();
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
        const quint32 p = row[x];
        buffer[x] = uchar(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3);
    }
    return buffer;
}

// The row loops below are plain loops over arrays that the compiler
// vectorises; each returns the largest sum of its row.
template <typename Sum>
Sum startRow(Sum* sums, const uchar* grey, int width)
{
    Sum largest = 0;
    for (int x = 0; x < width; ++x) {
        const Sum s = grey[x];
        sums[x] = s;
        largest = s > largest ? s : largest;
    }
    return largest;
}

template <typename Sum>
Sum addRow(Sum* sums, const uchar* grey, int width)
{
    Sum largest = 0;
    for (int x = 0; x < width; ++x) {
        const Sum s = Sum(sums[x] + grey[x]);
        sums[x] = s;
        largest = s > largest ? s : largest;
    }
    return largest;
}

// No sum goes below 0.
template <typename Sum>
Sum subtractRow(Sum* sums, const uchar* grey, int width)
{
    Sum largest = 0;
    for (int x = 0; x < width; ++x) {
        const Sum g = grey[x];
        const Sum s = sums[x] > g ? Sum(sums[x] - g) : Sum(0);
        sums[x] = s;
        largest = s > largest ? s : largest;
    }
    return largest;
}

// mean = min(floor(sum / count), 255); largest bounds the row's sums.
template <typename Sum>
void meanRow(const Sum* sums, uchar* mean, int width, quint32 count, quint64 largest)
{
    if (largest < kFloatExact) {
        const float inverse = float(1.0 / count);
        for (int x = 0; x < width; ++x) {
            const qint32 q = qint32((float(qint32(sums[x])) + 0.5f) * inverse);
            mean[x] = uchar(q < 255 ? q : 255);
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const quint64 q = quint64(sums[x]) / count;
        mean[x] = uchar(q < 255 ? q : 255);
    }
}
} // namespace

bool ZebRunningMean::isSupported(const QImage& image)
{
    return !image.isNull() && (isEightBit(image.format()) || isThirtyTwoBit(image.format()));
}

void ZebRunningMean::reset()
{
    m_sums.reset();
    m_sumBytes = 2;
    m_width = 0;
    m_pixels = 0;
    m_largest = 0;
    m_count = 0;
    m_remainder = QVector<quint32>();
    m_remainderValid = false;
}

template <typename Narrow, typename Wide>
bool ZebRunningMean::widenFrom()
{
    std::unique_ptr<uchar[]> wide(new (std::nothrow) uchar[size_t(m_pixels) * sizeof(Wide)]);
    if (!wide)
        return false;
    const auto* from = reinterpret_cast<const Narrow*>(m_sums.get());
    auto* to = reinterpret_cast<Wide*>(wide.get());
    for (qint64 i = 0; i < m_pixels; ++i)
        to[i] = from[i];
    m_sums = std::move(wide);
    m_sumBytes = int(sizeof(Wide));
    return true;
}

bool ZebRunningMean::widen()
{
    return m_sumBytes == 2 ? widenFrom<quint16, quint32>() : widenFrom<quint32, quint64>();
}

template <typename Sum>
void ZebRunningMean::update(QImage& mean, const QImage& image, int direction)
{
    const int width = image.width();
    const int height = image.height();
    const bool first = m_count == 0;
    const quint32 count = quint32(m_count + direction);
    QVector<uchar> buffer(isEightBit(image.format()) ? 0 : width);
    quint64 largest = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* grey = greyRow(image, y, buffer.data());
        Sum* sums = reinterpret_cast<Sum*>(m_sums.get()) + qint64(y) * width;
        const Sum rowLargest = first ? startRow(sums, grey, width)
                               : direction > 0 ? addRow(sums, grey, width)
                                               : subtractRow(sums, grey, width);
        largest = qMax<quint64>(largest, rowLargest);
        meanRow(sums, mean.scanLine(y), width, count, rowLargest);
    }
    m_largest = largest;
}

bool ZebRunningMean::accumulate(QImage& mean, const QImage& image, int direction)
{
    if (mean.size() != image.size() || !isSupported(image) || (direction != 1 && direction != -1))
        return false;
    if (mean.format() != QImage::Format_Grayscale8)
        return false;
    const qint64 pixels = qint64(image.width()) * image.height();
    if (m_count > 0 && (image.width() != m_width || pixels != m_pixels))
        return false;
    const int after = m_count + direction;
    if (after < 0 || (direction > 0 && m_count == std::numeric_limits<int>::max()))
        return false;
    if (after == 0) {
        reset();
        return true;
    }
    if (m_count == 0) {
        reset();
        m_sums.reset(new (std::nothrow) uchar[size_t(pixels) * sizeof(quint16)]);
        if (!m_sums)
            return false;
        m_width = image.width();
        m_pixels = pixels;
    }
    // An added image raises no sum by more than 255.
    if (direction > 0) {
        const quint64 limit = m_sumBytes == 2 ? 0xFFFFu : m_sumBytes == 4 ? 0xFFFFFFFFu : ~quint64(0);
        if (m_largest + 255 > limit && !widen())
            return false;
    }
    if (m_sumBytes == 2)
        update<quint16>(mean, image, direction);
    else if (m_sumBytes == 4)
        update<quint32>(mean, image, direction);
    else
        update<quint64>(mean, image, direction);
    m_count = after;
    m_remainderValid = false;
    return true;
}

template <typename Sum>
void ZebRunningMean::fillRemainder() const
{
    const auto* sums = reinterpret_cast<const Sum*>(m_sums.get());
    const quint64 count = quint64(m_count);
    m_remainder.resize(int(m_pixels));
    for (qint64 i = 0; i < m_pixels; ++i)
        m_remainder[int(i)] = quint32(sums[i] - count * qMin<quint64>(sums[i] / count, 255));
}

const QVector<quint32>& ZebRunningMean::remainder() const
{
    if (!m_remainderValid) {
        if (m_count == 0)
            m_remainder = QVector<quint32>();
        else if (m_sumBytes == 2)
            fillRemainder<quint16>();
        else if (m_sumBytes == 4)
            fillRemainder<quint32>();
        else
            fillRemainder<quint64>();
        m_remainderValid = true;
    }
    return m_remainder;
}

quint64 ZebRunningMean::checksum(const QImage& image)
{
    if (!isSupported(image))
        return 0;
    // FNV-1a over the grey values, row after row.
    quint64 hash = 1469598103934665603ull;
    QVector<uchar> buffer(image.width());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* grey = greyRow(image, y, buffer.data());
        for (int x = 0; x < image.width(); ++x) {
            hash ^= grey[x];
            hash *= 1099511628211ull;
        }
    }
    return hash ^ (quint64(image.width()) << 32 | quint64(image.height()));
}
