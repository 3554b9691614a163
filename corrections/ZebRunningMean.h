#pragma once

#include <QImage>
#include <QVector>

#include <memory>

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
    // R per pixel, row after row; empty while no image is counted.
    const QVector<quint32>& remainder() const;
    // S / n per pixel, divided in float, row after row; empty while no image
    // is counted. False when out is not allocated.
    bool floatMean(QVector<float>& out) const;
    // The same for count pixels from first on, into out; nothing while no
    // image is counted or past the last pixel.
    void floatMean(qint64 first, qint64 count, float* out) const;
    qint64 pixelCount() const { return m_count == 0 ? 0 : m_pixels; }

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
    template <typename Sum>
    void update(QImage& mean, const QImage& image, int direction);
    template <typename Sum>
    void fillRemainder() const;
    template <typename Sum>
    void fillFloatMean(qint64 first, qint64 count, float* out) const;
    template <typename Narrow, typename Wide>
    bool widenFrom();
    // The sums in the next wider type; false when out of memory.
    bool widen();

    // The sums S themselves, pixel after pixel, in the narrowest type that
    // holds every one of them: 16 bits, then 32, then 64 (m_sumBytes).
    std::unique_ptr<uchar[]> m_sums;
    int m_sumBytes = 2;
    int m_width = 0;
    qint64 m_pixels = 0;
    quint64 m_largest = 0; // the largest sum
    int m_count = 0;
    mutable QVector<quint32> m_remainder;
    mutable bool m_remainderValid = false;
};
