#pragma once

#include "ZebRunningMean.h"

#include <QByteArray>
#include <QImage>

#include <cstring>

// One image series of the defect-pixel tool: the running mean of its images
// and the mask of the pixels of the mean that stand out of their local
// average (a 20 x 20 box mean) by more than a threshold: an absolute grey
// step for dark images, a percentage of the local average for bright ones.
class ZebDefectPixelDetector
{
public:
    static constexpr int kDefaultAbsoluteThreshold = 16;
    static constexpr int kDefaultRelativeThresholdPercent = 12;

    int imageCount() const { return m_mean.count(); }
    const ZebRunningMean& runningMean() const { return m_mean; }

    // Adds (+1) or removes (-1) image from the series' mean; false, with
    // nothing changed, when the sizes differ.
    bool accumulate(QImage& mean, const QImage& image, int direction)
    {
        return m_mean.accumulate(mean, image, direction);
    }
    // Flags the pixels of mean (8-bit grey); false for a null mean.
    bool detect(const QImage& mean, bool absolute);
    // Both buffers released, no image counted.
    void reset();

    // 0xFF for a flagged pixel, row after row; empty before the first detection.
    const QByteArray& mask() const { return m_mask; }
    bool isFlagged(int index) const { return uchar(m_mask.at(index)) != 0; }
    // fn(index) for every pixel index below pixels, in order, that either
    // mask flags; a mask of another size flags nothing. Skips unflagged
    // stretches eight pixels at a time.
    template <typename Fn>
    static void forEachFlagged(const QByteArray& first, const QByteArray& second, int pixels, Fn fn);

    int absoluteThreshold() const { return m_absoluteThreshold; }
    void setAbsoluteThreshold(int value) { m_absoluteThreshold = value; }
    int relativeThresholdPercent() const { return m_relativeThresholdPercent; }
    void setRelativeThresholdPercent(int value) { m_relativeThresholdPercent = value; }

    // The local average: a box mean over columns x - 9 ... x + 10, then over
    // rows y - 9 ... y + 10, clipped at the edges, each pass rounded down.
    static QByteArray localAverage(const QImage& mean);

private:
    ZebRunningMean m_mean;
    QByteArray m_mask;
    int m_absoluteThreshold = kDefaultAbsoluteThreshold;
    int m_relativeThresholdPercent = kDefaultRelativeThresholdPercent;
};

template <typename Fn>
void ZebDefectPixelDetector::forEachFlagged(const QByteArray& first, const QByteArray& second, int pixels, Fn fn)
{
    const char* a = first.size() == pixels ? first.constData() : nullptr;
    const char* b = second.size() == pixels ? second.constData() : nullptr;
    if (!a && !b)
        return;
    const auto word = [](const char* mask, int i) {
        quint64 w = 0;
        if (mask)
            std::memcpy(&w, mask + i, sizeof w);
        return w;
    };
    const auto flagged = [&](int i) { return (a && a[i]) || (b && b[i]); };
    int i = 0;
    for (; i + 8 <= pixels; i += 8) {
        if ((word(a, i) | word(b, i)) == 0)
            continue;
        for (int j = i; j < i + 8; ++j)
            if (flagged(j))
                fn(j);
    }
    for (; i < pixels; ++i)
        if (flagged(i))
            fn(i);
}
