#pragma once

#include <QImage>
#include <QRect>
#include <QSemaphore>
#include <QThreadPool>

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

    void updateTables(const QSize& imageSize, const QRect& source, const QSize& size, const QPoint& extent);
    void scaleRows(const Job& job, int firstRow, int endRow) const;

    QThreadPool m_pool;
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
