/*
 * Leaves the sums to ZebRunningMean and takes over the image's size once the image has been
 * accepted.
 */
#include "ZebShadingAccumulator.h"

bool ZebShadingAccumulator::accumulate(QImage& mean, const QImage& source, int direction)
{
    if (!m_mean.accumulate(mean, source, direction))
        return false;
    m_width = source.width();
    m_height = source.height();
    return true;
}

// Width and height keep their last values.
void ZebShadingAccumulator::reset()
{
    m_mean.reset();
}
