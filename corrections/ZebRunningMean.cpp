/*
 * Keeps one integer sum per pixel and, for each image added or removed, updates the sums and
 * rewrites the 8-bit mean from them row by row. accumulate checks its input, widens the sums if
 * the next image could overflow them, and then runs update for the current sum type. Each row
 * reports its largest sum, which both picks the division method and decides the next widening. The
 * remainder and the float mean are derived from the sums on request, the remainder being cached
 * until the next change.
 */
#include "ZebRunningMean.h"

#include <limits>
#include <type_traits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        // Alpha is ignored. The three channels add up to at most 765, so the quotient fits a byte;
        // 10, 20 and 31 give 61 / 3 = 20.
        buffer[x] = uchar(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3);
    }
    return buffer;
}

// Passed as a template argument, so the choice is made once per row and not inside the pixel
// loops.
enum class RowOp { Start, Add, Subtract };

// One pixel's new sum; no sum goes below 0.
template <RowOp Op, typename Sum>
Sum combine(Sum sum, Sum grey)
{
    if (Op == RowOp::Start)
        return grey;
    if (Op == RowOp::Add)
        return Sum(sum + grey);
    // Removing an image that was never added could take more than the sum holds; an unsigned
    // difference would then wrap to a huge value.
    return sum > grey ? Sum(sum - grey) : Sum(0);
}

// A plain loop that the compiler vectorises; returns the row's largest sum.
template <RowOp Op, typename Sum>
Sum sumRow(Sum* sums, const uchar* grey, int width)
{
    Sum largest = 0;
    for (int x = 0; x < width; ++x) {
        const Sum s = combine<Op>(sums[x], Sum(grey[x]));
        sums[x] = s;
        largest = s > largest ? s : largest;
    }
    return largest;
}
// mean = min(floor(sum / count), 255); largest bounds the row's sums.
template <typename Sum>
void meanRow(const Sum* sums, uchar* mean, int width, quint32 count, quint64 largest)
{
    // count must be at least 1; accumulate returns before any row is processed when the new count
    // is 0.
    if (largest < kFloatExact) {
        const float inverse = float(1.0 / count);
        for (int x = 0; x < width; ++x) {
            // For a sum of 7 and a count of 2 this is 7.5 x 0.5 = 3.75, cut to 3. The quotient can
            // pass 255 after removals, hence the cap in the next line.
            const qint32 q = qint32((float(qint32(sums[x])) + 0.5f) * inverse);
            mean[x] = uchar(q < 255 ? q : 255);
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        // Large sums take integer division, which is exact where a float could no longer tell
        // neighbouring sums apart.
        const quint64 q = quint64(sums[x]) / count;
        mean[x] = uchar(q < 255 ? q : 255);
    }
}

// 16-bit sums, the usual case: sums and mean of a row in one pass, 16 pixels
// a step. Sums below 2^16 take the float division of meanRow; the saturating
// packs give min(q, 255).
template <RowOp Op>
void sumAndMeanRow16(quint16* sums, const uchar* grey, uchar* mean, int width, quint32 count, quint16& largest)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 inverse = _mm_set1_ps(float(1.0 / count));
    // Largest sum per lane. SSE2 has a 16-bit maximum for signed values only, which would misjudge
    // sums from 32768 up, so it is built from a saturating subtraction.
    __m128i top = zero;
    // The lanes arrive zero-extended from 16 bits, so the signed conversion sees no negative
    // value, and each sum is small enough for a float to hold exactly.
    const auto quotient = [&](__m128i s32) {
        return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(s32), half), inverse));
    };
    for (; x + 16 <= width; x += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
        __m128i* at = reinterpret_cast<__m128i*>(sums + x);
        __m128i lo = _mm_unpacklo_epi8(g, zero);
        __m128i hi = _mm_unpackhi_epi8(g, zero);
        // This addition wraps on overflow; it relies on accumulate having widened the sums
        // beforehand. For Start neither branch runs and the grey values themselves become the
        // sums.
        if (Op == RowOp::Add) {
            lo = _mm_add_epi16(_mm_loadu_si128(at), lo);
            hi = _mm_add_epi16(_mm_loadu_si128(at + 1), hi);
        } else if (Op == RowOp::Subtract) {
            // Saturates at 0, the same clamp that combine applies to the pixels left over at the
            // end of the row.
            lo = _mm_subs_epu16(_mm_loadu_si128(at), lo);
            hi = _mm_subs_epu16(_mm_loadu_si128(at + 1), hi);
        }
        _mm_storeu_si128(at, lo);
        _mm_storeu_si128(at + 1, hi);
        // Unsigned max: (top - s, saturated) + s.
        top = _mm_add_epi16(_mm_subs_epu16(top, lo), lo);
        top = _mm_add_epi16(_mm_subs_epu16(top, hi), hi);
        const __m128i q0 = quotient(_mm_unpacklo_epi16(lo, zero));
        const __m128i q1 = quotient(_mm_unpackhi_epi16(lo, zero));
        const __m128i q2 = quotient(_mm_unpacklo_epi16(hi, zero));
        const __m128i q3 = quotient(_mm_unpackhi_epi16(hi, zero));
        // The first pack limits to 32767 and the second to 255, so a quotient of 40000 still ends
        // as 255. The pack order also restores the pixel order that the unpacking split.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_packs_epi32(q2, q3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mean + x), bytes);
    }
    alignas(16) quint16 lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), top);
    for (quint16 lane : lanes)
        largest = qMax(largest, lane);
#endif
    // Up to 15 pixels remain after the vector loop, or the whole row without SSE2; both routes
    // must give the same results.
    const int rest = width - x;
    const quint16 restLargest = sumRow<Op>(sums + x, grey + x, rest);
    meanRow(sums + x, mean + x, rest, count, restLargest);
    largest = qMax(largest, restLargest);
}
} // namespace

bool ZebRunningMean::isSupported(const QImage& image)
{
    return !image.isNull() && (isEightBit(image.format()) || isThirtyTwoBit(image.format()));
}

// Also returns to 16-bit sums, so a new series starts narrow even if the last one had been
// widened.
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
    // Old and new sums exist side by side until the copy is done, so a failed allocation leaves
    // the old ones usable.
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
    // Not reached with 8-byte sums: the limit in accumulate is then the largest quint64, which no
    // value can exceed.
    return m_sumBytes == 2 ? widenFrom<quint16, quint32>() : widenFrom<quint32, quint64>();
}

template <typename Sum>
void ZebRunningMean::update(QImage& mean, const QImage& image, int direction)
{
    const int width = image.width();
    const int height = image.height();
    // Start overwrites the sums, so the uninitialised content of a new buffer has no effect.
    const RowOp op = m_count == 0 ? RowOp::Start : direction > 0 ? RowOp::Add : RowOp::Subtract;
    // The mean is divided by the count as it will be after this image; m_count itself is changed
    // later, by accumulate.
    const quint32 count = quint32(m_count + direction);
    QVector<uchar> buffer(isEightBit(image.format()) ? 0 : width);
    quint64 largest = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* grey = greyRow(image, y, buffer.data());
        // The sums are packed without padding, unlike image rows, whose stride may be larger than
        // the width.
        Sum* sums = reinterpret_cast<Sum*>(m_sums.get()) + qint64(y) * width;
        uchar* meanRowData = mean.scanLine(y);
        // Must be decided at compile time, because sumAndMeanRow16 accepts no other sum type.
        if constexpr (std::is_same<Sum, quint16>::value) {
            quint16 rowLargest = 0;
            if (op == RowOp::Start)
                sumAndMeanRow16<RowOp::Start>(sums, grey, meanRowData, width, count, rowLargest);
            else if (op == RowOp::Add)
                sumAndMeanRow16<RowOp::Add>(sums, grey, meanRowData, width, count, rowLargest);
            else
                sumAndMeanRow16<RowOp::Subtract>(sums, grey, meanRowData, width, count, rowLargest);
            largest = qMax<quint64>(largest, rowLargest);
        } else {
            const Sum rowLargest = op == RowOp::Start ? sumRow<RowOp::Start>(sums, grey, width)
                                   : op == RowOp::Add ? sumRow<RowOp::Add>(sums, grey, width)
                                                      : sumRow<RowOp::Subtract>(sums, grey, width);
            largest = qMax<quint64>(largest, rowLargest);
            meanRow(sums, meanRowData, width, count, rowLargest);
        }
    }
    // Taken afresh from all rows, so it also falls when an image is removed and may put off the
    // next widening.
    m_largest = largest;
}

bool ZebRunningMean::accumulate(QImage& mean, const QImage& image, int direction)
{
    if (mean.size() != image.size() || !isSupported(image) || (direction != 1 && direction != -1))
        return false;
    if (mean.format() != QImage::Format_Grayscale8)
        return false;
    const qint64 pixels = qint64(image.width()) * image.height();
    // Equal width and equal pixel count together imply equal height, so the height needs no
    // member.
    if (m_count > 0 && (image.width() != m_width || pixels != m_pixels))
        return false;
    const int after = m_count + direction;
    if (after < 0 || (direction > 0 && m_count == std::numeric_limits<int>::max()))
        return false;
    // The mean image keeps its old pixels here; the next first image overwrites them.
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
        // 257 white images reach 257 x 255 = 65535 and still fit 16 bits. Before the 258th, 65535
        // + 255 exceeds the limit and the sums become 32-bit.
        const quint64 limit = m_sumBytes == 2 ? 0xFFFFu : m_sumBytes == 4 ? 0xFFFFFFFFu : ~quint64(0);
        // Comes before any row is touched, so running out of memory leaves sums, mean and count in
        // step.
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
    // The cached remainder belongs to the previous sums and count.
    m_remainderValid = false;
    return true;
}

// Caps the quotient as the mean does, so S = n x M + R also holds for capped pixels. Two white
// images and a black one, with black then removed twice, leave S = 510 and n = 1: M is 255 and R
// is 255.
template <typename Sum>
void ZebRunningMean::fillRemainder() const
{
    const auto* sums = reinterpret_cast<const Sum*>(m_sums.get());
    const quint64 count = quint64(m_count);
    m_remainder.resize(int(m_pixels));
    for (qint64 i = 0; i < m_pixels; ++i)
        m_remainder[int(i)] = quint32(sums[i] - count * qMin<quint64>(sums[i] / count, 255));
}

// Rebuilt at the first call after a change. The reference is to the cache itself, so its values
// are replaced by a later rebuild or reset; copy them to keep them.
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

template <typename Sum>
void ZebRunningMean::fillFloatMean(qint64 first, qint64 count, float* out) const
{
    const Sum* sums = reinterpret_cast<const Sum*>(m_sums.get()) + first;
    // Not capped at 255, unlike the 8-bit mean, and it keeps the fraction: a sum of 7 over 2
    // images gives 3.5.
    const float n = float(m_count);
    for (qint64 i = 0; i < count; ++i)
        out[i] = float(sums[i]) / n;
}

void ZebRunningMean::floatMean(qint64 first, qint64 count, float* out) const
{
    if (m_count == 0 || first < 0 || first >= m_pixels)
        return;
    // A range that runs past the end is cut, and the rest of out is left untouched.
    count = qMin(count, m_pixels - first);
    if (m_sumBytes == 2)
        fillFloatMean<quint16>(first, count, out);
    else if (m_sumBytes == 4)
        fillFloatMean<quint32>(first, count, out);
    else
        fillFloatMean<quint64>(first, count, out);
}

bool ZebRunningMean::floatMean(QVector<float>& out) const
{
    if (m_count == 0) {
        out = QVector<float>();
        return true;
    }
    try {
        out.resize(int(m_pixels));
    } catch (const std::bad_alloc&) {
        out = QVector<float>();
        return false;
    }
    floatMean(0, m_pixels, out.data());
    return true;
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
    // Mixes in the size, so a 2 x 3 and a 3 x 2 image with the same bytes differ. The format is
    // not mixed in: an indexed and a grey image with equal bytes give equal checksums.
    return hash ^ (quint64(image.width()) << 32 | quint64(image.height()));
}
