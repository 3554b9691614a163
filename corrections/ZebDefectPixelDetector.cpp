#include "ZebDefectPixelDetector.h"

#include <QVector>

namespace {
constexpr int kBefore = 9;
constexpr int kAfter = 10;
constexpr int kWindow = kBefore + kAfter + 1;
// floor(sum / count) as (sum * kScale[count]) >> kShift, exact for sums of up
// to kWindow bytes: the error stays below 1 / count.
constexpr int kShift = 19;
struct Reciprocals {
    quint32 scale[kWindow + 1] = {};
    constexpr Reciprocals()
    {
        for (int c = 1; c <= kWindow; ++c)
            scale[c] = ((1u << kShift) + quint32(c) - 1) / quint32(c);
    }
};
constexpr Reciprocals kReciprocals;

// floor(sum / count) of a clipped window.
uchar average(quint32 sum, int count)
{
    return uchar((sum * kReciprocals.scale[count]) >> kShift);
}

// Horizontal pass of one row, window [x - 9, x + 10] clipped to the row, one
// pixel at a time with a running sum: for short rows and the row's ends.
void boxRowClipped(const uchar* in, uchar* out, int n, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const int lo = qMax(0, i - kBefore);
        const int hi = qMin(n - 1, i + kAfter);
        quint32 sum = 0;
        for (int j = lo; j <= hi; ++j)
            sum += in[j];
        out[i] = average(sum, hi - lo + 1);
    }
}

// The whole row: inside, the 20-pixel window sums come from sums of 2, 4, 8
// and 16 neighbours, each a plain loop that the compiler vectorises.
void boxRow(const uchar* in, uchar* out, int n, quint16* scratch)
{
    if (n < kWindow) {
        boxRowClipped(in, out, n, 0, n);
        return;
    }
    quint16* s2 = scratch;      // s2[i] = in[i] + in[i + 1]
    quint16* s4 = scratch + n;  // s4[i] = in[i] + ... + in[i + 3]
    quint16* s8 = scratch + 2 * n;
    for (int i = 0; i + 1 < n; ++i)
        s2[i] = quint16(in[i] + in[i + 1]);
    for (int i = 0; i + 3 < n; ++i)
        s4[i] = quint16(s2[i] + s2[i + 2]);
    for (int i = 0; i + 7 < n; ++i)
        s8[i] = quint16(s4[i] + s4[i + 4]);
    // Window i ... i + 19 = 16 + 4 pixels, written to out[i + 9].
    const int windows = n - kWindow + 1;
    uchar* inner = out + kBefore;
    for (int i = 0; i < windows; ++i) {
        const quint32 sum = quint32(s8[i]) + s8[i + 8] + s4[i + 16];
        inner[i] = uchar((sum * kReciprocals.scale[kWindow]) >> kShift);
    }
    boxRowClipped(in, out, n, 0, kBefore);
    boxRowClipped(in, out, n, n - kAfter, n);
}
} // namespace

QByteArray ZebDefectPixelDetector::localAverage(const QImage& mean)
{
    const int w = mean.width();
    const int h = mean.height();
    QByteArray horizontal(w * h, Qt::Uninitialized);
    auto* hData = reinterpret_cast<uchar*>(horizontal.data());
    QVector<quint16> scratch(3 * w);
    for (int y = 0; y < h; ++y)
        boxRow(mean.constScanLine(y), hData + qptrdiff(y) * w, w, scratch.data());
    // Vertical pass row by row: a running sum per column.
    QByteArray local(w * h, Qt::Uninitialized);
    auto* vData = reinterpret_cast<uchar*>(local.data());
    QVector<quint32> columns(w, 0);
    quint32* sum = columns.data();
    int first = 0;
    int last = -1;
    for (int y = 0; y < h; ++y) {
        const int hi = qMin(h - 1, y + kAfter);
        while (last < hi) {
            const uchar* row = hData + qptrdiff(++last) * w;
            for (int x = 0; x < w; ++x)
                sum[x] += row[x];
        }
        const int lo = qMax(0, y - kBefore);
        while (first < lo) {
            const uchar* row = hData + qptrdiff(first++) * w;
            for (int x = 0; x < w; ++x)
                sum[x] -= row[x];
        }
        const quint32 scale = kReciprocals.scale[last - first + 1];
        uchar* out = vData + qptrdiff(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = uchar((sum[x] * scale) >> kShift);
    }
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
