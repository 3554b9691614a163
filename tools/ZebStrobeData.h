#pragma once

#include <QMetaType>
#include <QString>

// The strobe record of one line of the strobe timing plot.
struct ZebStrobeData
{
    QString name;
    double maxDuration = 0.0; // µs
    double maxDelay = 0.0;    // µs
    double delay = 0.0;       // µs, start of the pulse
    double duration = 0.0;    // µs, length of the pulse
    bool inverted = false;    // rests high, pulses low
};

using PZebStrobeData = ZebStrobeData*;
Q_DECLARE_METATYPE(PZebStrobeData)
