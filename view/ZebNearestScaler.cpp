/*
 * Enlarges or reduces an image by picking one source pixel for each destination pixel. A call to
 * scale clips the requested part, brings the column and row lookup tables up to date, then either
 * samples the rows itself or publishes a job as bands that it and the pooled helpers claim through
 * one atomic word. It returns once the claimed bands are written, so the job's pointers need to
 * live no longer than the call. The tables and the job are members that scale changes without a
 * lock, so one scaler serves one call at a time.
 */
#include "ZebNearestScaler.h"

#include <QThread>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr quint32 kBlack = 0xFF000000u;
// Fewer pixels than this a band are not worth another thread.
constexpr qint64 kPixelsPerBand = 64 * 1024;
// Counts the calling thread too, so the pool gets at most seven.
constexpr int kMaxBands = 8;
constexpr int kBandsPerThread = 4;

quint32 fromGrey(quint32 g)
{
    // Grey 0x7F becomes 0xFF7F7F7F.
    return kBlack | g | (g << 8) | (g << 16);
}

// Indices of a table into [0, limit): the mapping only grows, so they form one run.
void validRun(const std::vector<int>& table, int limit, int* first, int* end)
{
    // For a table of -1, 0, 1, 2 and a limit of 2, the run is [1, 3).
    const auto begin = std::lower_bound(table.begin(), table.end(), 0);
    const auto stop = std::lower_bound(begin, table.end(), limit);
    *first = int(begin - table.begin());
    *end = int(stop - table.begin());
}

} // namespace

// On a single core there is still one helper, because the pool size is kept at 1 or more.
ZebNearestScaler::ZebNearestScaler()
{
    // The calling thread takes one band itself.
    m_pool.setMaxThreadCount(qMax(1, qMin(QThread::idealThreadCount(), kMaxBands) - 1));
    for (int i = 0; i < m_pool.maxThreadCount(); ++i)
        m_helpers.push_back(std::make_unique<Helper>(this));
}

int ZebNearestScaler::takeBands(bool helper)
{
    // Twenty bits are ample: scale makes at most 8 * 4 = 32 bands.
    constexpr quint64 kField = (quint64(1) << 20) - 1;
    int done = 0;
    quint64 claim = m_claim.load(std::memory_order_acquire);
    for (;;) {
        const int band = int(claim & kField);
        const int bands = int((claim >> 20) & kField);
        if (band >= bands)
            return done;
        // The exchange compares the job number as well. A helper holding the word of an earlier
        // job therefore fails here, gets the current word in claim and starts over, instead of
        // taking a band under old numbers.
        if (!m_claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel))
            continue;
        // A band not yet done keeps its job (and m_job) alive.
        scaleRows(m_job, m_jobRows * band / bands, m_jobRows * (band + 1) / bands);
        ++done;
        // Released after the rows are written. The caller's own bands are not released; scale
        // subtracts the returned count instead.
        if (helper)
            m_bandsDone.release();
        claim = m_claim.load(std::memory_order_acquire);
    }
}

ZebNearestScaler::~ZebNearestScaler()
{
    // m_helpers is declared after m_pool and so destroyed before it; a helper still queued or
    // running would otherwise be used after its deletion.
    m_pool.waitForDone();
}

// Sampling at pixel centres spreads the repeats evenly: for 2 source pixels over 4, i = 0 to 3
// gives 2/8, 6/8, 10/8 and 14/8, so indices 0, 0, 1, 1.
int ZebNearestScaler::sourceIndex(int i, int sourceStart, int sourceLength, int destinationLength)
{
    // floor((i + 0.5) * length / destination) in exact integers (i >= 0).
    const qint64 scaled = (2 * qint64(i) + 1) * sourceLength / (2 * qint64(destinationLength));
    return int(qBound<qint64>(INT_MIN, sourceStart + scaled, INT_MAX));
}

void ZebNearestScaler::updateTables(const QSize& imageSize, const QRect& source, const QSize& size,
                                    const QPoint& extent)
{
    // Tables start at destination index 0, not at the part, so scrolling within the covered extent
    // needs no rebuild.
    const bool same = imageSize == m_tableImageSize && source == m_tableSource && size == m_tableSize;
    if (same && int(m_columns.size()) >= extent.x() && int(m_rows.size()) >= extent.y())
        return;
    m_tableImageSize = imageSize;
    m_tableSource = source;
    m_tableSize = size;

    // While the geometry stays the same the tables never shrink, so alternating wide and tall
    // parts does not rebuild them each time.
    const int columns = same ? qMax(extent.x(), int(m_columns.size())) : extent.x();
    const int rows = same ? qMax(extent.y(), int(m_rows.size())) : extent.y();
    m_columns.resize(size_t(columns));
    for (int x = 0; x < columns; ++x)
        m_columns[size_t(x)] = sourceIndex(x, source.x(), source.width(), size.width());
    m_rows.resize(size_t(rows));
    for (int y = 0; y < rows; ++y)
        m_rows[size_t(y)] = sourceIndex(y, source.y(), source.height(), size.height());
    validRun(m_columns, imageSize.width(), &m_firstColumn, &m_endColumn);
    validRun(m_rows, imageSize.height(), &m_firstRow, &m_endRow);
}

void ZebNearestScaler::scale(const QImage& image, const QRect& source, const QSize& size, const QRect& part,
                             uchar* out, qsizetype bytesPerLine)
{
    const QRect area = part & QRect(QPoint(0, 0), size);
    if (!out || area.isEmpty())
        return;
    // Where the clipped part starts in the output.
    out += (area.y() - part.y()) * bytesPerLine + (area.x() - part.x()) * 4;

    const bool usable = !image.isNull() && source.width() > 0 && source.height() > 0
        && (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_RGB32);
    if (!usable) {
        for (int y = 0; y < area.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(out + y * bytesPerLine);
            std::fill(line, line + area.width(), kBlack);
        }
        return;
    }
    updateTables(image.size(), source, size, QPoint(area.x() + area.width(), area.y() + area.height()));

    Job job;
    job.bits = image.constBits();
    job.bytesPerLine = image.bytesPerLine();
    job.grey = image.format() == QImage::Format_Grayscale8;
    job.identity = source.width() == size.width();
    job.part = area;
    job.out = out;
    job.outBytesPerLine = bytesPerLine;

    const int rows = area.height();
    const qint64 pixels = qint64(area.width()) * rows;
    // A 512 x 512 part has 262144 pixels, enough for 4 threads if there are three helpers. Below
    // 131072 pixels the caller works alone.
    const int threads = int(qBound<qint64>(1, pixels / kPixelsPerBand, qMin(rows, int(m_helpers.size()) + 1)));
    if (threads == 1) {
        scaleRows(job, 0, rows);
        return;
    }
    // A few bands a thread: one that starts late leaves its share to the others.
    const int bands = qMin(rows, threads * kBandsPerThread);
    m_job = job;
    m_jobRows = rows;
    // The release store comes after m_job and m_jobRows are set, so a thread that loads this word
    // with acquire sees both.
    const quint64 next = (m_claim.load(std::memory_order_relaxed) >> 40) + 1;
    m_claim.store((next << 40) | (quint64(bands) << 20), std::memory_order_release);
    for (int i = 1; i < threads; ++i)
        m_pool.start(m_helpers[size_t(i - 1)].get());
    const int own = takeBands(false);
    // Helpers may still be writing their last bands; returning earlier would let them use the
    // image and output after the caller has moved on.
    m_bandsDone.acquire(bands - own);
}

// Rows [firstRow, endRow) of the job's part, counted from its top.
void ZebNearestScaler::scaleRows(const Job& job, int firstRow, int endRow) const
{
    const int left = job.part.x();
    const int width = job.part.width();
    // The columns inside the image, relative to the part.
    const int x0 = qBound(0, m_firstColumn - left, width);
    // With a part starting at column 10, 100 wide, and an image that ends at destination column
    // 50, x0 is 0 and x1 is 40; the rest is filled black.
    const int x1 = qBound(x0, m_endColumn - left, width);
    const int* columns = m_columns.data() + left;
    const int firstColumn = x1 > x0 ? columns[x0] : 0;

    for (int r = firstRow; r < endRow; ++r) {
        const int y = job.part.y() + r;
        auto* line = reinterpret_cast<quint32*>(job.out + r * job.outBytesPerLine);
        if (y < m_firstRow || y >= m_endRow) {
            std::fill(line, line + width, kBlack);
            continue;
        }
        const int row = m_rows[size_t(y)];
        // A row that repeats the one above (when enlarging) is a copy.
        if (r > firstRow && y - 1 >= m_firstRow && m_rows[size_t(y - 1)] == row) {
            // The test on firstRow keeps the copy inside the band, as another thread may not have
            // written the row above yet.
            std::memcpy(line, job.out + (r - 1) * job.outBytesPerLine, size_t(width) * 4);
            continue;
        }
        std::fill(line, line + x0, kBlack);
        std::fill(line + x1, line + width, kBlack);
        const uchar* in = job.bits + row * job.bytesPerLine;
        // The next row's pixels are on their way while this one is sampled.
        if (r + 1 < endRow && y + 1 < m_endRow && x1 > x0) {
            const int bytesPerPixel = job.grey ? 1 : 4;
            const uchar* next = job.bits + m_rows[size_t(y + 1)] * job.bytesPerLine;
            const uchar* end = next + (columns[x1 - 1] + 1) * bytesPerPixel;
            for (const uchar* p = next + firstColumn * bytesPerPixel; p < end; p += 64)
                __builtin_prefetch(p);
        }
        const int count = x1 - x0;
        quint32* to = line + x0;
        if (job.grey) {
            // Equal widths make sourceIndex step by exactly one, so the pixels are contiguous and
            // need no table lookup.
            if (job.identity) {
                const uchar* from = in + firstColumn;
                for (int i = 0; i < count; ++i)
                    to[i] = fromGrey(from[i]);
            } else {
                for (int x = x0; x < x1; ++x)
                    line[x] = fromGrey(in[columns[x]]);
            }
        } else {
            const auto* pixels = reinterpret_cast<const quint32*>(in);
            if (job.identity) {
                const quint32* from = pixels + firstColumn;
                for (int i = 0; i < count; ++i)
                    to[i] = kBlack | from[i];
            } else {
                for (int x = x0; x < x1; ++x)
                    line[x] = kBlack | pixels[columns[x]];
            }
        }
    }
}
