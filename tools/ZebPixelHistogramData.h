#pragma once

#include <QMetaType>
#include <QRect>

// Pixel counts of one image region, one array per band (monochrome: band 0;
// colour: red, green, blue). The arrays belong to whoever made the value.
struct ZebPixelHistogramData
{
    QRect region;
    qulonglong* band0 = nullptr;
    qulonglong* band1 = nullptr;
    qulonglong* band2 = nullptr;
};

Q_DECLARE_METATYPE(ZebPixelHistogramData)
