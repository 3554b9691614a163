#pragma once

#include <QList>
#include <QString>

// One producer of tl_settings.xml.
struct ZebTLSettingsEntry
{
    QString name;         // file name with its ".cti" extension
    QString path;         // full path
    bool enabled = false; // the producer is used
};

// Entries in file order.
using ZebTLSettingsEntryList = QList<ZebTLSettingsEntry>;
