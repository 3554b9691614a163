#pragma once

#include <QMetaType>
#include <QString>

// One polled feature: its name, the interval in milliseconds, whether it
// polls, and the condition under which it is re-read (empty: always).
struct ZebSoftwarePollingItemInfo {
    QString name;
    int pollTime = 1000;
    bool enabled = false;
    QString condition;

    bool operator==(const ZebSoftwarePollingItemInfo& other) const
    {
        return name == other.name && pollTime == other.pollTime && enabled == other.enabled
            && condition == other.condition;
    }
    bool operator!=(const ZebSoftwarePollingItemInfo& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(ZebSoftwarePollingItemInfo)
