#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ZebTLSettingsEntry.h"
#include "zkapi.h"

class QCPAxis;
class QDomNode;
class QIODevice;
class QCPRange;
class QSettings;
class ZebTLPreferredList;

// Stateless helpers: pixel formats (PFNC codes), image saving, the GenTL
// search path and the transport-layer settings file, path and number
// helpers, log file names and display names.
class ZebUtil
{
public:
    ZebUtil() = delete;

    // Typed feature access by SDK handle (any module handle). An unavailable
    // or unreadable feature reads as an invalid value with success; a
    // command or category read leaves the value untouched.
    static bool GetFeatureValue(ZK_HANDLE handle, ZK_HANDLE feature, QVariant& value, bool verify = false,
                                bool ignoreCache = false);
    static bool GetFeatureValue(ZK_HANDLE handle, const QString& featureName, QVariant& value, bool verify = false,
                                bool ignoreCache = false);
    // Any set of a command executes it; a float is parsed from the value's
    // text (German, then English) and not written when it is no number.
    static bool SetFeatureValue(ZK_HANDLE handle, ZK_HANDLE feature, const QVariant& value, bool verify = false);
    static bool SetFeatureValue(ZK_HANDLE handle, const QString& featureName, const QVariant& value,
                                bool verify = false);

    // Display names of remote-device event IDs and data-stream signal types.
    static QString eventTypeName(int eventId);
    static QString bufferStatusName(int signalType);

    // Numbers
    // German locale first, then English; group separators are rejected.
    static double toDouble(const QString& text, bool* ok = nullptr);

    // Pixel formats; bits 16-23 of a PFNC code are its bits per pixel.
    static quint64 toPfnc(quint64 sdkPixelType);
    static quint32 bitsPerPixel(quint64 code);
    static bool isColor(quint64 code);
    static quint64 displaySize(quint64 width, quint64 height, quint64 code);
    static quint32 maxPixelValue(quint64 code);
    static bool isSupportedFormat(quint64 code);

    // Image save: format code of a path's suffix (0 PNG, 1 BMP, 2 RAW).
    static int imageFileFormat(const QString& path);
    // result (optional) receives the SDK's code.
    static bool saveImageToFile(const QString& path, const ZK_BUFFER_INFO& image, int* result = nullptr);
    // Copies the pixels into new memory (release with delete[] on a
    // unsigned char pointer) and the image fields; the rest stays zero.
    static bool copyImageBuffer(ZK_BUFFER_INFO& out, const ZK_BUFFER_INFO& in);

    // GenTL
    static QString getGenTLSearchPath(const QString& extraPaths = QString());

    // Settings and texts
    static int featureRepresentation(QSettings& settings, const QString& featureName);
    static QString tlTypeDisplayName(const QString& tlType);
    static bool isKnownTLType(const QString& tlType);

    // Paths and files
    static QString normalizePath(const QString& path);
    static bool samePath(const QString& a, const QString& b);
    static bool isFolderWritable(const QString& folder);
    static QString makeLogFileName(const QString& module = QStringLiteral("Zebrant"));
    static void pruneLogFiles(const QString& folder, int keep);

    // XML files: writes the node (in practice a whole document) with an
    // indentation of 4, in the encoding its declaration names (UTF-8 without
    // one). The text goes to a temporary file in the target's folder that
    // replaces the target only when everything was written: on any failure,
    // and for a null node, the result is false and the old file stays as it
    // was.
    static bool saveDomToFile(const QDomNode& node, const QString& fileName);

    // Transport-layer settings: tl_settings.xml in the settings store's
    // configuration folder, the producers in use and the additional search
    // path.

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

    // tl_settings.xml in the settings store's configuration folder.
    static QString tlSettingsFilePath();
    // The folders of a search path: split at ";" and ":", empty parts dropped.
    static QStringList splitSearchPath(const QString& searchPath);
    static QStringList enabledTLPaths(const ZebTLSettingsEntryList& entries);

    // Plots: moves the wanted range inside the bounds, keeping its width
    // when it fits; the axis emits no signal.
    static void clampAxisRange(QCPAxis* axis, const QCPRange& wanted, const QCPRange& bounds);
};
