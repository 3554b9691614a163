/*
 * Builds pixel value histograms in a worker thread. setImage and setRoi leave a copy of the image
 * and the region under m_dataLock and wake run, which takes them over, counts without the lock and
 * emits the counters. Only the latest request is kept: images that arrive during a count overwrite
 * one another in m_pending. countPixels checks the request and picks the tally variant for the
 * sample size; tally counts row by row into small scratch tables and adds these to the bands.
 * Nothing is counted until startExtraction is called, and the destructor ends the thread and waits
 * for it.
 */
#include "ZebPixelExtractionThread.h"

#include "ZebLogTrace.h"
#include "ZebUtil.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

const char kRun[] = "ZebPixelExtractionThread::run";

// Band (0 red, 1 green, 2 blue) of the 2 x 2 cell positions dx + 2 * dy.
constexpr int kPatternRG[4] = {0, 1, 1, 2};
// Read as two rows of a cell, this is green, red above blue, green.
constexpr int kPatternGR[4] = {1, 0, 2, 1};
constexpr int kPatternBG[4] = {2, 1, 1, 0};
constexpr int kPatternGB[4] = {1, 2, 0, 1};

// The result points to a constant table and is never null; the caller uses null itself to mean
// monochrome.
const int* bayerPattern(quint64 format)
{
    switch (format) {
    case 0x01080008: case 0x0110000C: case 0x01100010: case 0x010C002A: case 0x0110002E:
        return kPatternGR;
    case 0x0108000B: case 0x0110000F: case 0x01100013: case 0x010C002D: case 0x01100031:
        return kPatternBG;
    case 0x0108000A: case 0x0110000E: case 0x01100012: case 0x010C002C: case 0x01100030:
        return kPatternGB;
    default:
        return kPatternRG; // BayerRG and every other colour code
    }
}

// Counts one row into four tables by column modulo 4, so that runs of equal
// values do not wait on each other; the loop is unrolled by hand. With
// Clamp, values above the largest land in the extra counter at index limit;
// without, every sample value is a valid index.
template <typename Sample, int Shift, bool Clamp>
void tallyRow(const Sample* p, qint64 n, quint32 limit, quint32* const t[4])
{
    // Shift drops low bits that carry no data: with Shift 4 the word 0xABC0 counts as 0xABC.
    const auto at = [p, limit](qint64 c) {
        const quint32 v = quint32(p[c]) >> Shift;
        return Clamp ? std::min(v, limit) : v;
    };
    quint32* const t0 = t[0];
    quint32* const t1 = t[1];
    quint32* const t2 = t[2];
    quint32* const t3 = t[3];
    qint64 c = 0;
    // Eight is a multiple of four, so column c + k belongs to table k modulo 4 in every round.
    for (; c + 8 <= n; c += 8) {
        const quint32 a0 = at(c), a1 = at(c + 1), a2 = at(c + 2), a3 = at(c + 3);
        const quint32 b0 = at(c + 4), b1 = at(c + 5), b2 = at(c + 6), b3 = at(c + 7);
        ++t0[a0];
        ++t1[a1];
        ++t2[a2];
        ++t3[a3];
        ++t0[b0];
        ++t1[b1];
        ++t2[b2];
        ++t3[b3];
    }
    // Takes the up to seven columns left over. c is a multiple of 8 here, so c & 3 goes on in the
    // same order: with n = 10, columns 8 and 9 go to tables 0 and 1.
    for (; c < n; ++c)
        ++t[c & 3][at(c)];
}

// Tables are 32-bit; they are folded into the bands at least every this
// many pixels, far below what one table can hold.
constexpr qint64 kFoldPixels = qint64(1) << 30;

// stride is in samples, not bytes. The region must already be known to lie inside the image, since
// no index is checked here.
template <typename Sample, int Shift, bool Clamp>
bool tally(const Sample* base, qint64 stride, const QRect& region, int bins, const int* pattern, quint64* const bands[3],
           const std::atomic<bool>* abort)
{
    // Mono: four tables by column; Bayer: the four cell positions, each split
    // in two by column pair (tables position and position + 4).
    const int tables = pattern ? 8 : 4;
    // The extra entry takes the clamped samples. With 1024 bins a sample of 1500 lands at index
    // 1024, which fold does not add to a band.
    const size_t span = size_t(bins) + 1;
    // Keeps its memory from one count to the next, and being per thread it lets several threads
    // count at once. The assign also clears what an aborted count left behind.
    thread_local std::vector<quint32> scratch;
    scratch.assign(span * size_t(tables), 0);
    quint32* table[8];
    for (int i = 0; i < tables; ++i)
        table[i] = scratch.data() + span * size_t(i);

    // i & 3 brings tables i and i + 4 back to the same cell position, and the two green positions
    // add to the same band. The tables are cleared afterwards, or the next fold would add the same
    // pixels again.
    const auto fold = [&] {
        for (int i = 0; i < tables; ++i) {
            quint64* band = bands[pattern ? pattern[i & 3] : 0];
            quint32* counts = table[i];
            for (int v = 0; v < bins; ++v)
                band[v] += counts[v];
            std::fill(counts, counts + span, 0u);
        }
    };

    const qint64 width = region.width();
    qint64 pending = 0;
    for (int r = 0; r < region.height(); ++r) {
        // Looked at once per row, which keeps the inner loop free of it. Relaxed order is enough,
        // because the flag announces no other data.
        if (abort && abort->load(std::memory_order_relaxed))
            return false;
        const Sample* row = base + (qint64(region.top()) + r) * stride + region.left();
        if (pattern) {
            const int dy = (r & 1) * 2;
            // Columns 0 to 3 have dx 0, 1, 0, 1; the second pair goes to the tables four higher.
            // With dy = 2 these are tables 2, 3, 6 and 7.
            quint32* const t[4] = {table[dy], table[dy + 1], table[dy + 4], table[dy + 5]};
            tallyRow<Sample, Shift, Clamp>(row, width, quint32(bins), t);
        } else {
            tallyRow<Sample, Shift, Clamp>(row, width, quint32(bins), table);
        }
        pending += width;
        // Tested after a whole row, so pending can pass the limit by less than one row. With rows
        // of at most 2^20 samples it stays far below 2^32.
        if (pending >= kFoldPixels) {
            fold();
            pending = 0;
        }
    }
    // Adds the rest since the last fold, which for regions below kFoldPixels is the whole count.
    fold();
    return true;
}

} // namespace

ZebPixelExtractionThread::ZebPixelExtractionThread(QObject* parent)
    : QThread(parent)
{
}

ZebPixelExtractionThread::~ZebPixelExtractionThread()
{
    {
        // The flag changes under the lock, so that run cannot test it, miss the wake-up and then
        // sleep for good.
        QMutexLocker locker(&m_dataLock);
        m_stopRequested = true;
        m_abort = true;
        m_wake.wakeAll();
    }
    // Outside the lock, because run needs the lock to see the request and leave. The members must
    // outlive the thread, so this cannot be left to the base class.
    wait();
}

// Returns false when the thread already runs. An image set before the start is not lost; run finds
// it pending and counts it first.
bool ZebPixelExtractionThread::startExtraction(QThread::Priority priority)
{
    if (isRunning())
        return false;
    {
        QMutexLocker locker(&m_dataLock);
        m_stopRequested = false;
        m_abort = false;
    }
    start(priority);
    return true;
}

void ZebPixelExtractionThread::setImage(const ZK_BUFFER_INFO& image, const QRect& region)
{
    QMutexLocker locker(&m_dataLock);
    if (region.isValid())
        m_region = region;
    // A record that cannot be copied still counts as the new image: run takes over the invalid
    // plane, emits nothing for it and no longer holds the previous image.
    copyPlane(image, m_pending);
    m_hasPending = true;
    m_wake.wakeAll();
}

void ZebPixelExtractionThread::setRoi(const QRect& region)
{
    QMutexLocker locker(&m_dataLock);
    m_region = region;
    // No samples are copied; run counts the plane it already holds, or does nothing if it has
    // none.
    m_recount = true;
    m_wake.wakeAll();
}

bool ZebPixelExtractionThread::copyPlane(const ZK_BUFFER_INFO& image, Plane& plane)
{
    // Cleared first, so that each early return below leaves the plane marked invalid.
    plane.valid = false;
    plane.format = ZebUtil::toPfnc(image.pixelType);
    plane.width = image.width;
    plane.height = image.height;
    // Beyond any sensor; keeps the products below from overflowing.
    constexpr quint64 kMaxSide = quint64(1) << 20;
    // At this limit the largest product is 2^20 x 2^20 x 2 = 2^41 bytes, which fits 64 bits.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide)
        return false;
    const quint64 pixels = image.width * image.height;
    const quint32 depth = ZebUtil::bitsPerPixel(plane.format);
    const bool color = ZebUtil::isColor(plane.format);
    const void* source = nullptr;
    quint64 bytes = 0;
    if (depth == 8) {
        source = color ? image.data2 : image.data;
        bytes = pixels;
        if (!color && image.size < bytes)
            return false;
    } else if (depth == 12 || depth == 16) {
        source = image.data2;
        bytes = pixels * 2;
    }
    if (!source)
        return false;
    // Rounded up, as 8-bit samples share the 16-bit storage: 9 bytes need 5 words.
    const size_t words = size_t((bytes + 1) / 2);
    if (plane.storage.size() != words)
        plane.storage.resize(words);
    std::memcpy(plane.storage.data(), source, size_t(bytes));
    plane.valid = true;
    return true;
}

int ZebPixelExtractionThread::binCount(quint64 format)
{
    return int(ZebUtil::maxPixelValue(format)) + 1;
}

bool ZebPixelExtractionThread::countPixels(const Plane& plane, const QRect& region, quint64* band0, quint64* band1,
                                           quint64* band2, const std::atomic<bool>* abort)
{
    // Negative corners are refused before the casts below, which would turn them into huge
    // unsigned numbers.
    if (!plane.valid || !region.isValid() || region.left() < 0 || region.top() < 0)
        return false;
    // A region may end exactly at the edge: left 100 and width 540 fit an image 640 wide.
    if (quint64(region.left()) + quint64(region.width()) > plane.width
        || quint64(region.top()) + quint64(region.height()) > plane.height)
        return false;
    const bool color = ZebUtil::isColor(plane.format);
    const quint32 depth = ZebUtil::bitsPerPixel(plane.format);
    if (!band0 || (color && (!band1 || !band2)))
        return false;
    const int* pattern = color ? bayerPattern(plane.format) : nullptr;
    const int bins = binCount(plane.format);
    quint64* const bands[3] = {band0, band1, band2};
    const qint64 stride = qint64(plane.width);
    // Only formats whose largest value is below the samples' own range need
    // the check (Mono10 words, Mono10Packed).
    switch (depth) {
    // 256 bins cover all values of a byte, so the clamp can be left out; with fewer bins it keeps
    // the index inside the table.
    case 8:
        return bins >= 256 ? tally<uchar, 0, false>(plane.bytes(), stride, region, bins, pattern, bands, abort)
                           : tally<uchar, 0, true>(plane.bytes(), stride, region, bins, pattern, bands, abort);
    case 12:
        // The value sits in the upper 12 bits of the word, so 0xFFF0 counts as 4095 and 4096 bins
        // need no clamp.
        return bins >= 4096 ? tally<quint16, 4, false>(plane.words(), stride, region, bins, pattern, bands, abort)
                            : tally<quint16, 4, true>(plane.words(), stride, region, bins, pattern, bands, abort);
    case 16:
        return bins >= 65536 ? tally<quint16, 0, false>(plane.words(), stride, region, bins, pattern, bands, abort)
                             : tally<quint16, 0, true>(plane.words(), stride, region, bins, pattern, bands, abort);
    default:
        return false;
    }
}

void ZebPixelExtractionThread::run()
{
    ZebLogTrace(ZebLogEntryExit, "%s Entry!", kRun);
    Plane current;
    std::vector<quint64> bands[3];
    int bins = 0;

    QMutexLocker locker(&m_dataLock);
    for (;;) {
        // Tests the flags again after each wake-up, because a wait may end without a request. A
        // request made during a count has set its flag, so the loop then does not sleep at all.
        while (!m_stopRequested && !m_hasPending && !m_recount)
            m_wake.wait(&m_dataLock);
        if (m_stopRequested)
            break;
        if (m_hasPending) {
            // The swap keeps the time under the lock short and hands the old buffer back, so the
            // next copyPlane can reuse its memory.
            std::swap(current, m_pending);
            m_hasPending = false;
        }
        // Also cleared when an image was taken, so that a new image and a new region together lead
        // to one count.
        m_recount = false;
        const QRect region = m_region;
        // Counting and emitting run unlocked: callers are not held up, and a slot called directly
        // may use setImage or setRoi without a deadlock.
        locker.unlock();

        if (current.valid) {
            const int needed = binCount(current.format);
            if (needed != bins) {
                // Swapping with an empty vector frees the memory, which clear() would keep.
                for (std::vector<quint64>& band : bands)
                    std::vector<quint64>().swap(band);
                bins = needed;
            }
            const int used = ZebUtil::isColor(current.format) ? 3 : 1;
            // countPixels adds to what the bands hold, so they must start at zero.
            for (int i = 0; i < used; ++i)
                bands[i].assign(size_t(bins), 0);
            if (countPixels(current, region, bands[0].data(), bands[1].empty() ? nullptr : bands[1].data(),
                            bands[2].empty() ? nullptr : bands[2].data(), &m_abort)) {
                // The next count writes into the same arrays, so a receiver has to run directly in
                // this thread and copy what it wants to keep.
                emit pixelCountReady(region, bands[0].data(), bands[1].empty() ? nullptr : bands[1].data(),
                                     bands[2].empty() ? nullptr : bands[2].data(), bins);
            }
        }
        locker.relock();
    }
    locker.unlock();
    ZebLogTrace(ZebLogEntryExit, "%s Exit!", kRun);
}
