#include "ZebDefectPixelDetector.h"

#include <QVector>

namespace {
constexpr int kBefore = 9;
constexpr int kAfter = 10;

// Running box mean along one line of n values at in[i * step], written to
// out[i * step]: the window [i - 9, i + 10] clipped to the line.
void boxLine(const uchar* in, uchar* out, int n, qptrdiff step)
{
    quint32 sum = 0;
    int first = 0; // first index inside the window
    int last = -1; // last index inside the window
    for (int i = 0; i < n; ++i) {
        const int hi = qMin(n - 1, i + kAfter);
        while (last < hi)
            sum += in[++last * step];
        const int lo = qMax(0, i - kBefore);
        while (first < lo)
            sum -= in[first++ * step];
        out[i * step] = uchar(sum / quint32(last - first + 1));
    }
}
} // namespace

QByteArray ZebDefectPixelDetector::localAverage(const QImage& mean)
{
    const int w = mean.width();
    const int h = mean.height();
    QByteArray horizontal(w * h, Qt::Uninitialized);
    auto* hData = reinterpret_cast<uchar*>(horizontal.data());
    for (int y = 0; y < h; ++y)
        boxLine(mean.constScanLine(y), hData + qptrdiff(y) * w, w, 1);
    QByteArray local(w * h, Qt::Uninitialized);
    auto* vData = reinterpret_cast<uchar*>(local.data());
    for (int x = 0; x < w; ++x)
        boxLine(hData + x, vData + x, h, w);
    return local;
}

bool ZebDefectPixelDetector::detect(const QImage& mean, bool absolute)
{
    if (mean.isNull() || mean.format() != QImage::Format_Grayscale8)
        return false;
    const int w = mean.width();
    const int h = mean.height();
    if (m_mask.size() != w * h)
        m_mask = QByteArray(w * h, '\0');
    const QByteArray local = localAverage(mean);

    // The threshold for every local average.
    int band[256];
    for (int v = 0; v < 256; ++v)
        band[v] = absolute ? m_absoluteThreshold : int(double(v) * (double(m_relativeThresholdPercent) * 0.01));

    const auto* v = reinterpret_cast<const uchar*>(local.constData());
    auto* out = reinterpret_cast<uchar*>(m_mask.data());
    for (int y = 0; y < h; ++y) {
        const uchar* p = mean.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int avg = v[x];
            const int t = band[avg];
            const int pixel = p[x];
            out[x] = (pixel < avg - t || pixel > avg + t) ? 0xFF : 0;
        }
        v += w;
        out += w;
    }
    return true;
}

void ZebDefectPixelDetector::reset()
{
    m_mean.reset();
    m_mask = QByteArray();
}
