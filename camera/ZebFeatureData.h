#pragma once

#include "zkapi.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstring>

// What the feature tree and the editors know of one feature: the SDK's
// information record, the current value (for an enumeration its entry
// index; invalid while unavailable), the entry names of an enumeration in
// SDK order, and the description text.
class ZebFeatureData
{
public:
    ZebFeatureData() { std::memset(&info, 0, sizeof info); }

    ZK_FEATURE_INFO info;
    QVariant value;
    QStringList entries;
    QString description;
};

Q_DECLARE_METATYPE(ZebFeatureData)
