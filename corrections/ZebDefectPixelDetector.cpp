#include "ZebDefectPixelDetector.h"

#include <QVector>

#include <cstring>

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

// The local average row after row: fn(y, row) gets the 20 x 20 box mean of
// row y. Only the horizontal pass of the last 20 rows is kept (row r in slot
// r % 20), with a running sum per column.
template <typename Fn>
void forEachLocalAverageRow(const QImage& mean, Fn fn)
{
    const int w = mean.width();
    const int h = mean.height();
    QVector<uchar> ring(kWindow * w);
    QVector<quint16> scratch(3 * w);
    QVector<quint16> columns(w, 0);
    QVector<uchar> local(w);
    quint16* sum = columns.data();
    const auto slot = [&](int row) { return ring.data() + qptrdiff(row % kWindow) * w; };
    int first = 0; // first row inside the window
    int last = -1; // last row inside the window
    for (int y = 0; y < h; ++y) {
        // Out first: the row coming in takes the slot of the row going out.
        for (const int lo = qMax(0, y - kBefore); first < lo; ++first) {
            const uchar* row = slot(first);
            for (int x = 0; x < w; ++x)
                sum[x] = quint16(sum[x] - row[x]);
        }
        for (const int hi = qMin(h - 1, y + kAfter); last < hi;) {
            uchar* row = slot(++last);
            boxRow(mean.constScanLine(last), row, w, scratch.data());
            for (int x = 0; x < w; ++x)
                sum[x] = quint16(sum[x] + row[x]);
        }
        const quint32 scale = kReciprocals.scale[last - first + 1];
        uchar* out = local.data();
        for (int x = 0; x < w; ++x)
            out[x] = uchar((quint32(sum[x]) * scale) >> kShift);
        fn(y, local.constData());
    }
}

// mask = 0xFF where pixel < average - t or pixel > average + t; t is clamped
// to +-256, which flags the same bytes.
void thresholdRow(const uchar* pixel, const uchar* average, uchar* mask, int w, int t)
{
    const qint16 band = qint16(qBound(-256, t, 256));
    for (int x = 0; x < w; ++x) {
        const qint16 d = qint16(pixel[x] - average[x]);
        mask[x] = (d < -band || d > band) ? 0xFF : 0;
    }
}

// The same with the band t = (average x scale) >> 16.
void thresholdRow(const uchar* pixel, const uchar* average, uchar* mask, int w, quint32 scale)
{
    for (int x = 0; x < w; ++x) {
        const qint32 v = average[x];
        const qint32 t = qint32((quint32(v) * scale) >> 16);
        const qint32 d = qint32(pixel[x]) - v;
        mask[x] = (d < -t || d > t) ? 0xFF : 0;
    }
}

// The same with a band per average.
void thresholdRow(const uchar* pixel, const uchar* average, uchar* mask, int w, const qint16* lower,
                  const qint16* upper)
{
    for (int x = 0; x < w; ++x) {
        const int v = average[x];
        mask[x] = (pixel[x] < lower[v] || pixel[x] > upper[v]) ? 0xFF : 0;
    }
}

// A scale with (v x scale) >> 16 == band[v] for every byte v, or 0 when there
// is none. band[v] = trunc(v x percent x 0.01) in double arithmetic; of 0 to
// 100 % only 58 % has no such scale.
quint32 bandScale(const int* band)
{
    const qint64 base = qint64(band[255]) * 65536 / 255;
    for (qint64 scale = qMax<qint64>(1, base - 2); scale <= base + 258 && scale <= 65536; ++scale) {
        bool all = true;
        for (int v = 0; v < 256 && all; ++v)
            all = qint64((quint32(v) * quint32(scale)) >> 16) == band[v];
        if (all)
            return quint32(scale);
    }
    return 0;
}
} // namespace

QByteArray ZebDefectPixelDetector::localAverage(const QImage& mean)
{
    const int w = mean.width();
    QByteArray local(w * mean.height(), Qt::Uninitialized);
    forEachLocalAverageRow(mean, [&](int y, const uchar* row) {
        std::memcpy(local.data() + qptrdiff(y) * w, row, size_t(w));
    });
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
    auto* mask = reinterpret_cast<uchar*>(m_mask.data());
    if (absolute) {
        const int t = m_absoluteThreshold;
        forEachLocalAverageRow(mean, [&](int y, const uchar* average) {
            thresholdRow(mean.constScanLine(y), average, mask + qptrdiff(y) * w, w, t);
        });
        return true;
    }
    // The band of every local average.
    int band[256];
    qint16 lower[256];
    qint16 upper[256];
    for (int v = 0; v < 256; ++v) {
        band[v] = qBound(-256, int(double(v) * (double(m_relativeThresholdPercent) * 0.01)), 256);
        lower[v] = qint16(v - band[v]);
        upper[v] = qint16(v + band[v]);
    }
    if (const quint32 scale = bandScale(band)) {
        forEachLocalAverageRow(mean, [&](int y, const uchar* average) {
            thresholdRow(mean.constScanLine(y), average, mask + qptrdiff(y) * w, w, scale);
        });
        return true;
    }
    forEachLocalAverageRow(mean, [&](int y, const uchar* average) {
        thresholdRow(mean.constScanLine(y), average, mask + qptrdiff(y) * w, w, lower, upper);
    });
    return true;
}

void ZebDefectPixelDetector::reset()
{
    m_mean.reset();
    m_mask = QByteArray();
}
