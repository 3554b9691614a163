#pragma once

#include <QString>
#include <QVariant>

#include "zkapi.h"

class QCPAxis;
class QCPRange;
class QSettings;

// Stateless helpers: pixel formats (PFNC codes), image saving, the GenTL
// search path, path and number helpers, log file names and display names.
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
    static bool saveImageToFile(const QString& path, const ZK_BUFFER_INFO& image);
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

    // Plots: moves the wanted range inside the bounds, keeping its width
    // when it fits; the axis emits no signal.
    static void clampAxisRange(QCPAxis* axis, const QCPRange& wanted, const QCPRange& bounds);
};
