#pragma once

#include <QMetaType>

// One entry of a defect-pixel map: a sensor position and its value (0 for
// generated entries, 100 + a neighbourhood code on revision-4 cameras).
struct ZebDefectPixelEntry
{
    qint32 x = 0;
    qint32 y = 0;
    qint32 value = 0;
};

Q_DECLARE_METATYPE(ZebDefectPixelEntry)
