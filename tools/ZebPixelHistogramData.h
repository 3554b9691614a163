#pragma once

#include <QMetaType>
#include <QRect>
#include <QVector>

// Pixel counts of one image region, one copy per band (monochrome: band 0;
// colour: red, green, blue). An empty band carries no counts.
struct ZebPixelHistogramData
{
    QRect region;
    QVector<quint64> band0;
    QVector<quint64> band1;
    QVector<quint64> band2;
};

Q_DECLARE_METATYPE(ZebPixelHistogramData)
