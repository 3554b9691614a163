/*
 * Collects the helpers the viewer shares: number and path text, pixel formats, image buffers, log
 * files, plot ranges, access to camera features, and the transport-layer settings file. Most are
 * independent functions over constant tables, and the pixel helpers expect codes that have gone
 * through toPfnc. Feature access by name resolves a handle first and then uses the overload that
 * takes the handle, which picks the SDK call from the feature's type. The settings functions share
 * one process-wide document, created and checked on first use, and save it through saveDomToFile.
 */
#include "ZebUtil.h"

#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebSettings.h"
#include "ZebTLPreferredList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextStream>

#include <qcustomplot.h>

#include <cstring>
#include <new>

namespace {

// Pairs an SDK pixel code with its code in the Pixel Format Naming Convention (PFNC).
struct PixelTypeEntry {
    quint64 sdk;
    quint64 pfnc;
};

// Packed and RGB formats have no row here, so toPfnc hands their codes back unchanged.
const PixelTypeEntry kPixelTypes[] = {
    {257, 0x01080001}, // Mono8
    {258, 0x01100003}, // Mono10
    {259, 0x01100005}, // Mono12
    {261, 0x01100007}, // Mono16
    {785, 0x01080008}, // BayerGR8
    {786, 0x0110000C}, // BayerGR10
    {787, 0x01100010}, // BayerGR12
    {789, 0x0110002E}, // BayerGR16
    {801, 0x01080009}, // BayerRG8
    {802, 0x0110000D}, // BayerRG10
    {803, 0x01100011}, // BayerRG12
    {805, 0x0110002F}, // BayerRG16
    {817, 0x0108000A}, // BayerGB8
    {818, 0x0110000E}, // BayerGB10
    {819, 0x01100012}, // BayerGB12
    {821, 0x01100030}, // BayerGB16
    {833, 0x0108000B}, // BayerBG8
    {834, 0x0110000F}, // BayerBG10
    {835, 0x01100013}, // BayerBG12
    {837, 0x01100031}, // BayerBG16
};

// Bits 16 to 23 of a PFNC code give the bits a pixel occupies: Mono10 is stored in 16 (0x10),
// Mono10Packed in 12 (0x0C).
constexpr quint64 kMono8 = 0x01080001;
constexpr quint64 kMono10 = 0x01100003;
constexpr quint64 kMono10Packed = 0x010C0004;
constexpr quint64 kMono12 = 0x01100005;
constexpr quint64 kMono12Packed = 0x010C0006;
constexpr quint64 kMono16 = 0x01100007;

// Both ends belong to the range.
bool inRange(quint64 code, quint64 first, quint64 last)
{
    return code >= first && code <= last;
}

// The four Bayer patterns of one depth have consecutive codes in the order GR, RG, GB, BG, so one
// range test covers them all.
bool isBayer8(quint64 code) { return inRange(code, 0x01080008, 0x0108000B); }
bool isBayer10(quint64 code) { return inRange(code, 0x0110000C, 0x0110000F); }
bool isBayer12(quint64 code) { return inRange(code, 0x01100010, 0x01100013); }
bool isBayer12Packed(quint64 code) { return inRange(code, 0x010C002A, 0x010C002D); }
bool isBayer16(quint64 code) { return inRange(code, 0x0110002E, 0x01100031); }

struct TLTypeName {
    const char* type;
    const char* name;
};

const TLTypeName kTLTypes[] = {
    {"GEV", "GigE Vision"},    {"CL", "Camera Link"},        {"IIDC", "IIDC 1394"},
    {"UVC", "USB Video Class"}, {"CXP", "CoaXPress"},         {"CLHS", "Camera Link HS"},
    {"U3V", "USB3 Vision"},    {"Ethernet", "Generic Ethernet"}, {"PCI", "PCI/PCIe"},
    {"Mixed", "Mixed"},
};

// The result points into the constant table and stays valid for the whole run; null means an
// unknown type. tlTypeDisplayName and isKnownTLType both rest on this lookup, so they agree on
// what is known.
const TLTypeName* findTLType(const QString& type)
{
    for (const TLTypeName& entry : kTLTypes) {
        if (type.compare(QLatin1String(entry.type), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

// Accepts a decimal comma or a decimal point, whatever the system locale. "1,5" is read as German;
// "1.5" fails there and is read as English, both giving 1.5.
double ZebUtil::toDouble(const QString& text, bool* ok)
{
    for (QLocale::Language language : {QLocale::German, QLocale::English}) {
        QLocale locale(language);
        // Without this option German would take the point in "1.234" for a thousands separator and
        // return 1234. With it the text falls through to English and gives 1.234, while "1,234.5"
        // fails in both.
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool parsed = false;
        const double result = locale.toDouble(text, &parsed);
        if (parsed) {
            if (ok)
                *ok = true;
            return result;
        }
    }
    // A caller that passes no flag cannot tell this 0.0 from a text that really says zero.
    if (ok)
        *ok = false;
    return 0.0;
}

// Translates an SDK code, for example 261 to 0x01100007. A code not in the table comes back as it
// is, so a value that is already PFNC can be passed again without harm.
quint64 ZebUtil::toPfnc(quint64 sdkPixelType)
{
    for (const PixelTypeEntry& entry : kPixelTypes) {
        if (entry.sdk == sdkPixelType)
            return entry.pfnc;
    }
    return sdkPixelType;
}

// For 0x010C0006 the shift leaves 0x010C and the mask 0x0C, which is 12. An untranslated SDK code
// such as 257 would give 0.
quint32 ZebUtil::bitsPerPixel(quint64 code)
{
    return quint32((code >> 16) & 0xFF);
}

bool ZebUtil::isColor(quint64 code)
{
    if (inRange(code, 0x02000000, 0x02FFFFFF))
        return true;
    // The low 16 bits are the format's number. The Mono constants above use 1 to 7 and Bayer
    // starts at 8, so Bayer data counts as colour although it has one sample per pixel: 0x01080009
    // gives 9 and is colour, 0x01100007 gives 7 and is not.
    return (code & 0xFFFF) > 7;
}

// Bytes needed for the image as displayed: four per colour pixel, one per grey pixel. 1920 x 1080
// needs 2073600 bytes in grey and 8294400 in colour. The 64-bit operands keep the product from
// overflowing at 32 bits.
quint64 ZebUtil::displaySize(quint64 width, quint64 height, quint64 code)
{
    return width * height * (isColor(code) ? 4 : 1);
}

quint32 ZebUtil::maxPixelValue(quint64 code)
{
    // The stored size settles only the 8-bit formats. Mono10, Mono12 and Mono16 all occupy 16
    // bits, so the deeper ones have to be told apart by their codes.
    if (bitsPerPixel(code) == 8)
        return 255;
    if (code == kMono10Packed || code == kMono10 || isBayer10(code))
        return 1023;
    if (code == kMono12Packed || isBayer12Packed(code) || code == kMono12 || isBayer12(code))
        return 4095;
    if (code == kMono16 || isBayer16(code))
        return 65535;
    // Zero means that the depth is not known here, which includes 24-bit colour codes; check for
    // it before dividing by the result.
    return 0;
}

// This list is separate from the one in maxPixelValue: a format can have a maximum there, as
// Mono10Packed does, and still be refused here. A new format has to be entered in both.
bool ZebUtil::isSupportedFormat(quint64 code)
{
    return code == kMono8 || code == kMono10 || code == kMono12 || code == kMono16 || code == kMono12Packed
        || isBayer8(code) || isBayer10(code) || isBayer12(code) || isBayer16(code) || isBayer12Packed(code)
        || code == 0x02180000;
}

int ZebUtil::imageFileFormat(const QString& path)
{
    // Only the part after the last dot counts, so "scan.bmp.raw" is stored as RAW. The number goes
    // straight to ZKUtilSaveImageToFile.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("BMP"), Qt::CaseInsensitive) == 0)
        return 1;
    if (suffix.compare(QLatin1String("RAW"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0; // PNG, and anything else
}

bool ZebUtil::saveImageToFile(const QString& path, const ZK_BUFFER_INFO& image, int* result)
{
    // The code is translated in a copy of the structure, so the caller's image keeps its own
    // pixelType. The pixel data is not duplicated; both structures point to the same bytes.
    ZK_BUFFER_INFO copy = image;
    copy.pixelType = toPfnc(image.pixelType);
    // The encoded name needs a variable of its own, because constData is valid only as long as the
    // array exists.
    const QByteArray encoded = QFile::encodeName(path);
    const int rc = ZKUtilSaveImageToFile(&copy, encoded.constData(), imageFileFormat(path));
    if (result)
        *result = rc;
    return rc == 0;
}

// Makes a deep copy whose bytes belong to the caller, who releases out.data with delete[]. A
// buffer that out held before is not freed. The two arguments must be different objects, since the
// fields of in are read after out has been zeroed.
bool ZebUtil::copyImageBuffer(ZK_BUFFER_INFO& out, const ZK_BUFFER_INFO& in)
{
    if (!in.data)
        return false;
    // Allocating before out is touched leaves it unchanged when memory runs out; nothrow turns
    // that case into a false result instead of an exception.
    auto* bytes = new (std::nothrow) unsigned char[in.size];
    if (!bytes)
        return false;
    std::memcpy(bytes, in.data, in.size);
    std::memset(&out, 0, sizeof(out));
    out.data = bytes;
    out.width = in.width;
    out.height = in.height;
    out.size = in.size;
    out.status = in.status;
    out.pixelType = in.pixelType;
    out.frameId = in.frameId;
    out.timestamp = in.timestamp;
    return true;
}

QString ZebUtil::getGenTLSearchPath(const QString& extraPaths)
{
    QString path;
    // The variable replaces the application's cti folder rather than adding to it, and it counts
    // as set even when empty. The path can then begin with ";", and splitSearchPath drops the
    // empty part.
    if (qEnvironmentVariableIsSet("GENICAM_GENTL64_PATH"))
        path = qEnvironmentVariable("GENICAM_GENTL64_PATH");
    else
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/cti");
    if (!extraPaths.isEmpty())
        path += QLatin1Char(';') + extraPaths;
    return path;
}

int ZebUtil::featureRepresentation(QSettings& settings, const QString& featureName)
{
    // 7 is the result for a feature with no stored value; a stored text that is no number gives 0.
    return settings.value(QStringLiteral("Feature.Representation/") + featureName, 7).toInt();
}

QString ZebUtil::tlTypeDisplayName(const QString& tlType)
{
    const TLTypeName* entry = findTLType(tlType);
    return entry ? QString::fromLatin1(entry->name) : QStringLiteral("Custom");
}

bool ZebUtil::isKnownTLType(const QString& tlType)
{
    return findTLType(tlType) != nullptr;
}

// Works on the text alone and never looks at the disk, so letter case and ".." parts stay as they
// are. It makes paths from the SDK, the settings file and the user comparable.
QString ZebUtil::normalizePath(const QString& path)
{
    QString result = path;
    // Doubled backslashes go first, then single ones. The last replacement joins the pairs that
    // mixed separators leave: "a\/b" becomes "a//b" and then "a/b".
    result.replace(QLatin1String("\\\\"), QLatin1String("/"));
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    result.replace(QLatin1String("//"), QLatin1String("/"));
    return result;
}

bool ZebUtil::samePath(const QString& a, const QString& b)
{
    return normalizePath(a) == normalizePath(b);
}

bool ZebUtil::isFolderWritable(const QString& folder)
{
    const QFileInfo info(folder);
    // These tests are cheap but not sufficient: on Windows, for instance, Qt does not consult NTFS
    // permissions by default. Only creating a file proves that the folder accepts one.
    if (folder.isEmpty() || !info.exists() || !info.isDir() || !info.isWritable())
        return false;
    // A probe of its own name: a file of the user's is never opened or removed.
    QTemporaryFile probe(folder + QStringLiteral("/.zebrant-probe-XXXXXX"));
    return probe.open(); // removed when the probe goes
}

QString ZebUtil::makeLogFileName(const QString& module)
{
    // The month comes first and the resolution is one second. Names therefore do not sort by age
    // across years, and two calls for one module within the same second give the same name.
    return module + QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("MMddyyyy(hhmmss)"))
        + QStringLiteral(".log");
}

void ZebUtil::pruneLogFiles(const QString& folder, int keep)
{
    const QDir dir(folder);
    QStringList names;
    // QDir::Time puts the newest file first and Reversed turns that round, so takeFirst below
    // removes the oldest. With keep at 5 and seven matching files, three go and four stay. A file
    // that cannot be deleted still leaves the list, so the loop ends.
    const QStringList logs =
        dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QString& name : logs) {
        if (name.contains(QLatin1String("Zebrant")))
            names.append(name);
    }
    // Leaves keep - 1 files: the caller is about to start a new one.
    while (!names.isEmpty() && names.size() >= keep)
        QFile::remove(dir.filePath(names.takeFirst()));
}

// Moves the wanted range inside the bounds and keeps its width, so dragging past an edge does not
// zoom. With bounds 0 to 100, a wanted -5 to 15 becomes 0 to 20, and 90 to 110 becomes 80 to 100.
// A range wider than the bounds becomes the bounds.
void ZebUtil::clampAxisRange(QCPAxis* axis, const QCPRange& wanted, const QCPRange& bounds)
{
    if (!axis)
        return;
    QCPRange range = wanted;
    if (range.size() > bounds.size()) {
        range = bounds;
    } else if (range.lower < bounds.lower) {
        range = QCPRange(bounds.lower, bounds.lower + wanted.size());
    } else if (range.upper > bounds.upper) {
        range = QCPRange(bounds.upper - wanted.size(), bounds.upper);
    }
    // setRange emits rangeChanged, which would re-enter a caller that clamps in answer to that
    // signal. The former blocking state is put back, so an outer block survives. Nothing is
    // replotted here.
    const bool wasBlocked = axis->blockSignals(true);
    axis->setRange(range);
    axis->blockSignals(wasBlocked);
}

namespace {

const char kGetFeatureValue[] = "ZebUtil::GetFeatureValue";
const char kSetFeatureValue[] = "ZebUtil::SetFeatureValue";

// Common first step of reading and writing by handle: it rejects zero handles, fetches the
// feature's description and logs each failure under the caller's name.
bool featureInfo(ZK_HANDLE handle, ZK_HANDLE feature, ZK_FEATURE_INFO& info, const char* method)
{
    if (handle == 0 || feature == 0) {
        ZebLogTrace(ZebLogError, "%s Failed! Invalid parameter", method);
        return false;
    }
    std::memset(&info, 0, sizeof info);
    const int rc = ZKFeatureGetInfo(handle, feature, &info);
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetInfo:%d", method, rc);
        return false;
    }
    // The name is later logged with %s, so its last byte is forced to zero in case the SDK filled
    // the whole array.
    info.name[sizeof info.name - 1] = '\0';
    return true;
}

// Returns 0 for every failure, each already logged, so the callers only test for 0 and add no
// message of their own.
ZK_HANDLE featureByName(ZK_HANDLE handle, const QString& featureName, const char* method)
{
    if (handle == 0 || featureName.isEmpty()) {
        ZebLogTrace(ZebLogError, "%s Failed! Invalid parameter", method);
        return 0;
    }
    ZK_HANDLE feature = 0;
    const int rc = ZKFeatureGetByName(handle, featureName.toUtf8().constData(), &feature);
    if (rc != 0 || feature == 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetByName:%d", method, rc);
        return 0;
    }
    return feature;
}

} // namespace

bool ZebUtil::GetFeatureValue(ZK_HANDLE handle, ZK_HANDLE feature, QVariant& value, bool verify, bool ignoreCache)
{
    ZK_FEATURE_INFO info;
    if (!featureInfo(handle, feature, info, kGetFeatureValue))
        return false;
    // An unavailable or unreadable feature is not an error: the result is true with an invalid
    // QVariant. Callers therefore have to test value.isValid() besides the return value.
    if (info.isAvailable == 0 || info.isReadable == 0) {
        value = QVariant();
        return true;
    }
    int rc = 0;
    switch (info.type) {
    case ZK_FEATURE_INTEGER: {
        int64_t v = 0;
        rc = ZKFeatureGetValueInt64(handle, feature, &v, verify, ignoreCache);
        if (rc != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetValueInt64:%s %d", kGetFeatureValue, info.name, rc);
            return false;
        }
        value = qint64(v);
        return true;
    }
    case ZK_FEATURE_BOOLEAN: {
        bool v = false;
        rc = ZKFeatureGetValueBool(handle, feature, &v, verify, ignoreCache);
        if (rc != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetValueBool:%s %d", kGetFeatureValue, info.name, rc);
            return false;
        }
        value = v;
        return true;
    }
    case ZK_FEATURE_FLOAT: {
        double v = 0.0;
        rc = ZKFeatureGetValueFloat(handle, feature, &v, verify, ignoreCache);
        if (rc != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetValueFloat:%s %d", kGetFeatureValue, info.name, rc);
            return false;
        }
        value = v;
        return true;
    }
    case ZK_FEATURE_STRING: {
        char text[512] = {};
        rc = ZKFeatureGetValueString(handle, feature, text, sizeof text, verify, ignoreCache);
        if (rc != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetValueString:%s %d", kGetFeatureValue, info.name, rc);
            return false;
        }
        // Guards against a text that fills the buffer; at most 511 bytes are taken over.
        text[sizeof text - 1] = '\0';
        value = QString::fromUtf8(text);
        return true;
    }
    case ZK_FEATURE_ENUMERATION: {
        int64_t v = 0;
        rc = ZKFeatureGetValueInt64Enum(handle, feature, &v, verify, false);
        if (rc != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetValueInt64Enum:%s %d", kGetFeatureValue, info.name,
                        rc);
            return false;
        }
        value = qint64(v);
        return true;
    }
    // Types without a readable value, such as commands, report success and leave the caller's
    // variable as it was.
    default:
        return true;
    }
}

bool ZebUtil::GetFeatureValue(ZK_HANDLE handle, const QString& featureName, QVariant& value, bool verify,
                              bool ignoreCache)
{
    const ZK_HANDLE feature = featureByName(handle, featureName, kGetFeatureValue);
    return feature != 0 && GetFeatureValue(handle, feature, value, verify, ignoreCache);
}

// Unlike reading, writing does not test the access flags first; a feature that refuses the value
// shows up as an error code from the SDK call. A value that is not a number is rejected before an
// integer or float feature is touched.
bool ZebUtil::SetFeatureValue(ZK_HANDLE handle, ZK_HANDLE feature, const QVariant& value, bool verify)
{
    ZK_FEATURE_INFO info;
    if (!featureInfo(handle, feature, info, kSetFeatureValue))
        return false;
    int rc = 0;
    switch (info.type) {
    case ZK_FEATURE_INTEGER: {
        // Text that is no number must not write 0.
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok) {
            ZebLogTrace(ZebLogError, "%s Failed! Not a number:%s %s", kSetFeatureValue, info.name,
                        value.toString().toUtf8().constData());
            return false;
        }
        rc = ZKFeatureSetValueInt64(handle, feature, v, verify);
        if (rc != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureSetValueInt64:%s %d", kSetFeatureValue, info.name, rc);
        return rc == 0;
    }
    case ZK_FEATURE_BOOLEAN:
        // QVariant turns the texts "0", "false" and an empty one into false and other texts into
        // true.
        rc = ZKFeatureSetValueBool(handle, feature, value.toBool(), verify);
        if (rc != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureSetValueBool:%s %d", kSetFeatureValue, info.name, rc);
        return rc == 0;
    case ZK_FEATURE_COMMAND:
        // For a command the value is ignored: setting it means executing it.
        rc = ZKFeatureCommandExecute(handle, feature, 2000, false);
        if (rc != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureCommandExecute  %d", kSetFeatureValue, rc);
        return rc == 0;
    case ZK_FEATURE_FLOAT: {
        const QString text = value.toString();
        bool ok = false;
        const double v = toDouble(text, &ok);
        if (!ok) {
            ZebLogTrace(ZebLogError, "%s Failed! Not a number:%s %s", kSetFeatureValue, info.name,
                        text.toUtf8().constData());
            return false;
        }
        rc = ZKFeatureSetValueFloat(handle, feature, v, verify);
        if (rc != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureSetValueFloat:%s %d", kSetFeatureValue, info.name, rc);
        return rc == 0;
    }
    case ZK_FEATURE_STRING:
        rc = ZKFeatureSetValueString(handle, feature, value.toString().toUtf8().constData(), verify);
        if (rc != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureSetValueString:%s %d", kSetFeatureValue, info.name, rc);
        return rc == 0;
    case ZK_FEATURE_ENUMERATION:
        // Expects the entry's integer value, the form in which GetFeatureValue delivers it, not
        // the entry's name.
        rc = ZKFeatureSetValueInt64Enum(handle, feature, value.toLongLong(), verify);
        if (rc != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureSetValueInt64Enum:%s %d", kSetFeatureValue, info.name,
                        rc);
        return rc == 0;
    // Other types count as success although nothing is written.
    default:
        return true;
    }
}

bool ZebUtil::SetFeatureValue(ZK_HANDLE handle, const QString& featureName, const QVariant& value, bool verify)
{
    const ZK_HANDLE feature = featureByName(handle, featureName, kSetFeatureValue);
    return feature != 0 && SetFeatureValue(handle, feature, value, verify);
}

QString ZebUtil::eventTypeName(int eventId)
{
    switch (eventId) {
    case 0x9000: return QStringLiteral("Sequence Done");
    case 0x9001: return QStringLiteral("Acquisition Error");
    case 0x9002: return QStringLiteral("Frame Transfer Start");
    case 0x9003: return QStringLiteral("Frame Transfer End");
    case 0x9004: return QStringLiteral("Frame Trigger");
    case 0x9005: return QStringLiteral("Frame Start");
    case 0x9006: return QStringLiteral("Frame End");
    case 0x9007: return QStringLiteral("Exposure Start");
    case 0x9008: return QStringLiteral("Exposure End");
    default: return QStringLiteral("Unknown");
    }
}

QString ZebUtil::bufferStatusName(int signalType)
{
    // The numbering has a gap: 5 and 6 have no name here and give "Unknown".
    switch (signalType) {
    case 0: return QStringLiteral("None");
    case 1: return QStringLiteral("Frame Completed");
    case 2: return QStringLiteral("Frame Abandoned");
    case 3: return QStringLiteral("Start of Transfer");
    case 4: return QStringLiteral("Bandwidth exceeded");
    case 7: return QStringLiteral("Frame Incomplete");
    default: return QStringLiteral("Unknown");
    }
}

// ---- Transport-layer settings ----------------------------------------------

namespace {

const QString kRoot = QStringLiteral("TLSetting");
const QString kAdditionalSearchPath = QStringLiteral("AdditionalSearchPath");
const QString kTransportLayerList = QStringLiteral("TransportLayerList");
const QString kTransportLayer = QStringLiteral("TransportLayer");

bool isOwnProducer(const QString& fileName)
{
    return fileName.contains(QLatin1String("zk_u3v_tl"))
        || fileName.contains(QLatin1String("zk_cl_tl"))
        || fileName.contains(QLatin1String("zk_gev_tl"));
}

} // namespace

QDomDocument& ZebUtil::tlSettingsDocument()
{
    // This document is a different object from the one in ZebTLSettings, although both stand for
    // the same file. A change made through one reaches the other only when updateTLSettings reads
    // the file again.
    static QDomDocument document = [] {
        QDomDocument built;
        loadTLSettingsDocument(built);
        return built;
    }();
    return document;
}

void ZebUtil::loadTLSettingsDocument(QDomDocument& document)
{
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    // Only the structure is checked at this point. A valid file stays untouched and its content is
    // not yet in the document, while a missing or broken one is replaced by the scan's result.
    QFile file(tlSettingsFilePath());
    if (!file.exists() || !checkTLSettingsFile(document, &file, true))
        createDefaultTLSettings(document);
}

bool ZebUtil::updateTLSettings(QDomDocument& document, QString& additionalPath,
                                     ZebTLSettingsEntryList& entries)
{
    QFile file(tlSettingsFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A rejected file leaves the document as it was, because the check parses into a tree of its
    // own and assigns it only on success.
    if (!checkTLSettingsFile(document, &file, false)) {
        file.close();
        return false;
    }
    readTLSettings(document, additionalPath, entries);
    file.close();
    return true;
}

bool ZebUtil::saveTLSettings(QDomDocument& document, const QString& additionalPath,
                                   const ZebTLSettingsEntryList& entries)
{
    return writeTLSettingsFile(document, tlSettingsFilePath(), additionalPath, entries);
}

bool ZebUtil::saveDomToFile(const QDomNode& node, const QString& fileName)
{
    if (node.isNull())
        return false;
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failed save leaves the previous file intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    // A document picks its codec from its declaration; anything else is
    // written in UTF-8 whatever the locale says.
    stream.setCodec("UTF-8");
    node.save(stream, 4, QDomNode::EncodingFromDocument);
    // The stream buffers its output, so a write error may appear only on flushing; the status has
    // to be read after it.
    stream.flush();
    if (stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    // Flushes the last bytes; a failure there removes the temporary file.
    return file.commit();
}

bool ZebUtil::writeTLSettingsFile(QDomDocument& document, const QString& filePath,
                                        const QString& additionalPath,
                                        const ZebTLSettingsEntryList& entries)
{
    if (document.isNull())
        return false;
    document.clear();
    QDomElement root = document.createElement(kRoot);
    root.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    root.setAttribute(QStringLiteral("xmlns:xsi"),
                      QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    document.appendChild(root);
    fillTLSettingsDocument(document, additionalPath, entries);

    // The document in memory already holds the new content here, even when saving fails and the
    // file keeps the old one.
    return saveDomToFile(document, filePath);
}

bool ZebUtil::checkTLSettingsFile(QDomDocument& document, QIODevice* device, bool checkOnly)
{
    QDomDocument parsed;
    if (!parsed.setContent(device, false))
        return false;
    const QDomElement root = parsed.documentElement();
    if (root.tagName() != kRoot)
        return false;
    // The counts cover all descendants of the root, so a second search path or list at any depth
    // makes the file invalid.
    if (root.elementsByTagName(kAdditionalSearchPath).count() != 1
        || root.elementsByTagName(kTransportLayerList).count() != 1
        || root.elementsByTagName(kTransportLayer).count() < 1)
        return false;
    if (!checkOnly)
        document = parsed;
    return true;
}

bool ZebUtil::readTLSettings(const QDomDocument& document, QString& additionalPath,
                                   ZebTLSettingsEntryList& entries)
{
    const QDomElement root = document.firstChildElement(kRoot);
    // Index 0 relies on the check having found exactly one such element. Without it, the null node
    // would give an empty path and no entries.
    additionalPath = root.elementsByTagName(kAdditionalSearchPath).at(0).toElement().text();

    const QDomElement list = root.elementsByTagName(kTransportLayerList).at(0).toElement();
    const QDomNodeList layers = list.elementsByTagName(kTransportLayer);
    for (int i = 0; i < layers.count(); ++i) {
        const QDomElement layer = layers.at(i).toElement();
        ZebTLSettingsEntry entry;
        entry.name = layer.attribute(QStringLiteral("name"));
        for (QDomElement child = layer.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            if (child.tagName().compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0)
                entry.path = child.text();
            else if (child.tagName().compare(QLatin1String("Enabled"), Qt::CaseInsensitive) == 0)
                entry.enabled = child.text() == QLatin1String("True");
        }
        entries.append(entry);
    }
    return true;
}

void ZebUtil::fillTLSettingsDocument(QDomDocument& document, const QString& additionalPath,
                                           const ZebTLSettingsEntryList& entries)
{
    QDomElement root = document.firstChildElement(kRoot);
    while (!root.firstChild().isNull())
        root.removeChild(root.firstChild());

    QDomElement additional = document.createElement(kAdditionalSearchPath);
    // Text nodes are escaped on saving, so a path containing "&" or "<" survives the round trip.
    additional.appendChild(document.createTextNode(additionalPath));
    root.appendChild(additional);

    QDomElement list = document.createElement(kTransportLayerList);
    for (const ZebTLSettingsEntry& entry : entries) {
        QDomElement layer = document.createElement(kTransportLayer);
        layer.setAttribute(QStringLiteral("name"), entry.name);
        QDomElement path = document.createElement(QStringLiteral("Path"));
        path.appendChild(document.createTextNode(entry.path));
        layer.appendChild(path);
        QDomElement enabled = document.createElement(QStringLiteral("Enabled"));
        enabled.appendChild(document.createTextNode(entry.enabled ? QStringLiteral("True")
                                                                  : QStringLiteral("False")));
        layer.appendChild(enabled);
        list.appendChild(layer);
    }
    root.appendChild(list);
}

void ZebUtil::createDefaultTLSettings(QDomDocument& document)
{
    const ZebTLPreferredList& preferred = createDefaultTLPreferred();

    ZebTLSettingsEntryList entries;
    const QStringList folders = splitSearchPath(getGenTLSearchPath(QString()));
    for (const QString& folder : folders) {
        const QStringList names =
            QDir(folder).entryList({QStringLiteral("*.cti")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            ZebTLSettingsEntry entry;
            entry.name = name;
            entry.path = folder + QLatin1Char('/') + name;
            // Foreign producers that are not on the preferred list are still recorded, but
            // disabled, so the manager can offer them.
            entry.enabled = isOwnProducer(name) || preferred.containsTLName(name);
            entries.append(entry);
        }
    }
    writeTLSettingsFile(document, tlSettingsFilePath(), QString(), entries);
}

const ZebTLPreferredList& ZebUtil::createDefaultTLPreferred()
{
    return ZebTLPreferredList::instance();
}

QString ZebUtil::tlSettingsFilePath()
{
    return ZebSettings::instance().configFolder() + QStringLiteral("/tl_settings.xml");
}

QStringList ZebUtil::splitSearchPath(const QString& searchPath)
{
    // "/opt/a:/opt/b;;/opt/c" gives three folders; the empty part between the semicolons is
    // dropped.
    return searchPath.split(QRegularExpression(QStringLiteral("[;:]")), Qt::SkipEmptyParts);
}

// Keeps the order of the entries and returns an empty list when none is enabled.
QStringList ZebUtil::enabledTLPaths(const ZebTLSettingsEntryList& entries)
{
    QStringList paths;
    for (const ZebTLSettingsEntry& entry : entries) {
        if (entry.enabled)
            paths.append(entry.path);
    }
    return paths;
}
