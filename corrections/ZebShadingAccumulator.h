#pragma once

#include "ZebRunningMean.h"

#include <QImage>

// The running mean of the shading tool's flat-field images: the mean image
// (8-bit grey, held by the window) with an exact remainder per pixel, so
// images come and go in any order without drift and no pixel's total goes
// below 0.
class ZebShadingAccumulator
{
public:
    // Adds (+1) or removes (-1) source from mean, which is changed in place
    // (its content does not matter for the first image). False, with the
    // count unchanged, when the remainders cannot be allocated or the image
    // does not fit the mean. Width and height follow the image.
    bool accumulate(QImage& mean, const QImage& source, int direction);
    // The remainders freed, no image counted.
    void reset();

    int count() const { return m_mean.count(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const ZebRunningMean& runningMean() const { return m_mean; }

private:
    ZebRunningMean m_mean;
    int m_width = 0;
    int m_height = 0;
};
