#pragma once

#include <QImage>
#include <QRect>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

// Nearest-pixel sampling of an 8-bit grey or 32-bit RGB image into 32-bit
// pixels 0xFFRRGGBB, in bands of rows over a few threads. The source
// rectangle is spread over a destination of the given size: destination
// pixel (x, y) shows image pixel (source.x + floor((x + 0.5) * source.width
// / width), likewise for y), and is black where that pixel lies outside the
// image.
class ZebNearestScaler
{
public:
    ZebNearestScaler();
    ~ZebNearestScaler();

    ZebNearestScaler(const ZebNearestScaler&) = delete;
    ZebNearestScaler& operator=(const ZebNearestScaler&) = delete;

    // Writes the destination pixels of part (clipped to the destination) to
    // out, the address of part's top-left pixel, with rows bytesPerLine
    // apart. image: Format_Grayscale8 or Format_RGB32; anything else, or an
    // empty source, gives black.
    void scale(const QImage& image, const QRect& source, const QSize& size, const QRect& part, uchar* out,
               qsizetype bytesPerLine);

    // The image column or row of destination column or row i.
    static int sourceIndex(int i, int sourceStart, int sourceLength, int destinationLength);

private:
    struct Job
    {
        const uchar* bits;
        qsizetype bytesPerLine;
        bool grey;
        bool identity; // one image column per destination column
        QRect part;
        uchar* out;
        qsizetype outBytesPerLine;
    };

    // A pool thread's part: takes bands of the current job until none is
    // left. Made once and started again for every job.
    class Helper : public QRunnable
    {
    public:
        explicit Helper(ZebNearestScaler* scaler) : m_scaler(scaler) { setAutoDelete(false); }
        void run() override { m_scaler->takeBands(true); }

    private:
        ZebNearestScaler* m_scaler;
    };

    void updateTables(const QSize& imageSize, const QRect& source, const QSize& size, const QPoint& extent);
    void scaleRows(const Job& job, int firstRow, int endRow) const;
    int takeBands(bool helper);

    QThreadPool m_pool;
    std::vector<std::unique_ptr<Helper>> m_helpers;
    // The job of the current scale call, split into bands of rows that the
    // caller and the helpers take in turn: job number (bits 40 up), bands
    // (bits 20 to 39) and the next band to take (bits 0 to 19). A helper
    // that starts late finds every band taken and leaves at once; the
    // caller waits only for bands taken.
    Job m_job;
    int m_jobRows = 0;
    std::atomic<quint64> m_claim {0};
    QSemaphore m_bandsDone;
    // Image column of each destination column and image row of each
    // destination row, from 0 up to the extent asked for so far; columns
    // [m_firstColumn, m_endColumn) and rows [m_firstRow, m_endRow) lie inside
    // the image.
    std::vector<int> m_columns;
    std::vector<int> m_rows;
    int m_firstColumn = 0;
    int m_endColumn = 0;
    int m_firstRow = 0;
    int m_endRow = 0;
    // What the tables were made for.
    QSize m_tableImageSize;
    QRect m_tableSource;
    QSize m_tableSize;
};
