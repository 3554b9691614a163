#pragma once

#include <QImage>
#include <QVector>

// The exact running mean of a series of images of one size: the mean image M
// (8-bit grey) and a remainder R per pixel hold the sum S = n x M + R of all
// images added, so images can be added and removed in any order without
// drift. An 8-bit image contributes its bytes (the palette index of an
// indexed image), a 32-bit image trunc((B + G + R) / 3) per pixel.
class ZebRunningMean
{
public:
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const QVector<quint32>& remainder() const { return m_remainder; }

    // Adds (direction +1) or removes (-1) image from mean, which holds the
    // current mean (its content is ignored for the first image). False, with
    // nothing changed, when the sizes differ or a format is not supported.
    // No pixel's sum goes below 0. When the count reaches 0 the mean is reset.
    bool accumulate(QImage& mean, const QImage& image, int direction);
    void reset();

    // Formats that accumulate takes.
    static bool isSupported(const QImage& image);
    // A checksum of what image contributes, pixel by pixel.
    static quint64 checksum(const QImage& image);

private:
    QVector<quint32> m_remainder;
    int m_count = 0;
};
