#include "ZebRunningMean.h"

namespace {
// Up to this many images the sums fit the fast path's 32-bit arithmetic.
constexpr int kFastCount = 1 << 15;

bool isEightBit(QImage::Format format)
{
    return format == QImage::Format_Indexed8 || format == QImage::Format_Grayscale8;
}

bool isThirtyTwoBit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
}

// The grey values of one row of image, whatever its format.
template <typename Fn>
void forEachGrey(const QImage& image, int y, Fn fn)
{
    const int width = image.width();
    if (isEightBit(image.format())) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < width; ++x)
            fn(x, quint32(row[x]));
    } else {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            fn(x, (quint32(qBlue(p)) + quint32(qGreen(p)) + quint32(qRed(p))) / 3);
        }
    }
}
} // namespace

bool ZebRunningMean::isSupported(const QImage& image)
{
    return !image.isNull() && (isEightBit(image.format()) || isThirtyTwoBit(image.format()));
}

void ZebRunningMean::reset()
{
    m_remainder = QVector<quint32>();
    m_count = 0;
}

bool ZebRunningMean::accumulate(QImage& mean, const QImage& image, int direction)
{
    if (mean.size() != image.size() || !isSupported(image) || (direction != 1 && direction != -1))
        return false;
    if (mean.format() != QImage::Format_Grayscale8)
        return false;
    const int before = m_count;
    const int after = before + direction;
    if (after < 0)
        return false;
    if (after == 0) {
        reset();
        return true;
    }
    const int width = image.width();
    const int height = image.height();
    const qint64 pixels = qint64(width) * height;
    if (m_remainder.size() != pixels) {
        m_remainder = QVector<quint32>();
        m_remainder.resize(int(pixels));
        if (m_remainder.size() != pixels)
            return false;
    }
    quint32* remainder = m_remainder.data();
    if (before < kFastCount) {
        // Sums stay below 2^23: a division by the count is a multiplication
        // by its reciprocal, mended by one step where rounding missed.
        const float inverse = 1.0f / float(after);
        QVector<qint32> grey(width);
        qint32* g = grey.data();
        for (int y = 0; y < height; ++y) {
            uchar* m = mean.scanLine(y);
            quint32* r = remainder + qint64(y) * width;
            forEachGrey(image, y, [g](int x, quint32 value) { g[x] = qint32(value); });
            for (int x = 0; x < width; ++x) {
                qint32 sum = before * qint32(m[x]) + qint32(r[x]) + direction * g[x];
                sum = sum < 0 ? 0 : sum;
                qint32 q = qint32(float(sum) * inverse);
                const qint32 rest = sum - q * after;
                q += qint32(rest >= after) - qint32(rest < 0);
                q = q > 255 ? 255 : q;
                m[x] = uchar(q);
                r[x] = quint32(sum - q * after);
            }
        }
        m_count = after;
        return true;
    }
    for (int y = 0; y < height; ++y) {
        uchar* m = mean.scanLine(y);
        quint32* r = remainder + qint64(y) * width;
        forEachGrey(image, y, [&](int x, quint32 g) {
            qint64 sum = qint64(before) * m[x] + r[x] + qint64(direction) * g;
            if (sum < 0)
                sum = 0;
            m[x] = uchar(qMin<qint64>(sum / after, 255));
            r[x] = quint32(sum - qint64(m[x]) * after);
        });
    }
    m_count = after;
    return true;
}

quint64 ZebRunningMean::checksum(const QImage& image)
{
    if (!isSupported(image))
        return 0;
    // FNV-1a over the grey values, row after row.
    quint64 hash = 1469598103934665603ull;
    for (int y = 0; y < image.height(); ++y)
        forEachGrey(image, y, [&](int, quint32 g) {
            hash ^= g;
            hash *= 1099511628211ull;
        });
    return hash ^ (quint64(image.width()) << 32 | quint64(image.height()));
}
