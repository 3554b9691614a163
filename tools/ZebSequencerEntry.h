#pragma once

#include <QString>

// One named value of one sequencer segment, in stored units: camera clock
// ticks for the timing values and the PWM period, percent for duty cycles.
struct ZebSequencerEntry
{
    QString name;
    qint64 value = 0;
    qint64 minimum = 0;
    qint64 maximum = 0;
};
