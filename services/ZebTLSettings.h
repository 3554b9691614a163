#pragma once

#include "ZebTLSettingsEntry.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

class QIODevice;
class ZebTLPreferredList;

// Reader and writer of tl_settings.xml in the settings store's
// configuration folder: the producers in use and the additional search path.
class ZebTLSettings
{
public:
    ZebTLSettings() = delete;

    // The process-wide document; the first call makes sure a valid file
    // exists (loadTLSettingsDocument).
    static QDomDocument& tlSettingsDocument();
    // Puts the declaration into the empty document and replaces a missing
    // or invalid file by the default scan.
    static void loadTLSettingsDocument(QDomDocument& document);
    // Loads the file into the document and appends its entries; false (out
    // parameters untouched) when it cannot be opened or fails the check.
    static bool updateTLSettings(QDomDocument& document, QString& additionalPath,
                                 ZebTLSettingsEntryList& entries);
    static bool saveTLSettings(QDomDocument& document, const QString& additionalPath,
                               const ZebTLSettingsEntryList& entries);
    static bool writeTLSettingsFile(QDomDocument& document, const QString& filePath,
                                    const QString& additionalPath,
                                    const ZebTLSettingsEntryList& entries);
    // True when the device holds a structurally valid file; unless
    // checkOnly, the document is then replaced by the parsed one.
    static bool checkTLSettingsFile(QDomDocument& document, QIODevice* device, bool checkOnly);
    static bool readTLSettings(const QDomDocument& document, QString& additionalPath,
                               ZebTLSettingsEntryList& entries);
    static void fillTLSettingsDocument(QDomDocument& document, const QString& additionalPath,
                                       const ZebTLSettingsEntryList& entries);
    // Scans the GenTL search path for producers and writes the default file.
    static void createDefaultTLSettings(QDomDocument& document);
    static const ZebTLPreferredList& createDefaultTLPreferred();

    static QString filePath();
    // The folders of a search path: split at ";" and ":", empty parts dropped.
    static QStringList splitSearchPath(const QString& searchPath);
    static QStringList enabledPaths(const ZebTLSettingsEntryList& entries);
};
