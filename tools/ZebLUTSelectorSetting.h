#pragma once

#include <QString>
#include <QVector>

// One table of a LUT settings file: the LUT selector entry it belongs to,
// its enable state and its values by position.
struct ZebLUTSelectorSetting
{
    QString name;
    bool enable = false;
    QVector<double> values;
};
