/*
 * Keeps user preferences in three ini files and creates the folders they refer to. The constructor
 * does all the preparation in a fixed order: folders first, then the main ini, then colour
 * profiles and defect templates. A missing file is filled from the tables below; an existing main
 * ini is checked key by key, while the other two are taken as they are. Afterwards value() and
 * setValue() share the main QSettings object under one mutex, and the other two objects are handed
 * out as plain pointers still owned here.
 */
#include "ZebSettings.h"

#include "ZebUtil.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The fallback matters because Qt may report no documents location; an empty result would turn the
// data folder into "/Zebrant" at the root of the file system.
QString documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Documents");
    return folder;
}

// mkpath also creates missing parent folders, so nested paths need no separate calls.
void makeFolder(const QString& path)
{
    if (!QDir(path).exists())
        QDir().mkpath(path); // a failure is left to the folder's users
}

// Values under these keys must convert to an unsigned integer. Text such as "abc" or "-1" in the
// ini file fails and is replaced at the next start.
const QStringList kUnsignedKeys = {
    QStringLiteral("LogEnabled"), QStringLiteral("DebugLevel"), QStringLiteral("DebugLevelZKF"),
    QStringLiteral("FileLogging"), QStringLiteral("WinDbg"), QStringLiteral("SPEnabled"),
};

// Values under these keys must pass ZebUtil::isFolderWritable when the store is built; otherwise
// _loadAndRepair puts the default folder back.
const QStringList kFolderKeys = {
    QStringLiteral("SaveImageDir"), QStringLiteral("LogFileDir"), QStringLiteral("SettingsFileDir"),
    QStringLiteral("SPSettingsFileDir"), QStringLiteral("SeqSettingsFileDir"),
    QStringLiteral("LutSettingsFileDir"), QStringLiteral("PDCSettingsFileDir"),
    QStringLiteral("SHCSettingsFileDir"),
};

// Both fields are text because they go into the ini file as a string list, without a conversion
// that could change their digits.
struct ColorPatch {
    const char* colour;
    const char* weight;
};

// The position is part of the stored data: entry 0 is written under key "00" and entry 23 under
// "23". Reordering the table therefore changes which key a colour has. The writing loop repeats
// the size 24.
const ColorPatch kColorPatches[24] = {
    {"#745143", "0.2176"}, {"#c79381", "0.6475"}, {"#5b7a9c", "0.3846"}, {"#5a6c40", "0.2937"},
    {"#8280b0", "0.4757"}, {"#5cbeac", "0.7803"}, {"#e07c2f", "0.6027"}, {"#445baa", "0.2507"},
    {"#c65261", "0.3915"}, {"#5e3a6a", "0.1426"}, {"#9fbd3f", "0.7993"}, {"#e6a227", "0.7869"},
    {"#233f93", "0.1327"}, {"#43954a", "0.4616"}, {"#b43139", "0.2732"}, {"#eec614", "1.033"},
    {"#c15497", "0.3969"}, {"#0088aa", "0.3921"}, {"#f5f5f3", "1.415"}, {"#c8caca", "1.032"},
    {"#a1a3a3", "0.6992"}, {"#79797a", "0.4026"}, {"#525456", "0.1984"}, {"#313133", "0.06659"},
};

// Rows b, c and d of a template; rows a and e are "-1" in every cell.
struct DefectTemplate {
    // Each row is five cells with exactly one space between them. cells() keeps empty parts, so a
    // doubled space would add a sixth, empty cell.
    const char* b;
    const char* c;
    const char* d;
    int f;
};

// The index names the group, from "DefMatch00" to "DefMatch33", so a new template belongs at the
// end if the existing names are to stay. The loop in _writeDefaultDefectMatch repeats the size 34.
const DefectTemplate kDefectTemplates[34] = {
    {"-1 0 0 0 -1", "-1 0 1 0 -1", "-1 0 0 0 -1", 111},
    {"-1 0 0 0 -1", "-1 0 1 0 -1", "-1 1 0 0 -1", 111},
    {"-1 0 0 1 -1", "-1 0 1 0 -1", "-1 0 0 0 -1", 111},
    {"-1 0 0 0 -1", "-1 0 1 0 -1", "-1 0 0 1 -1", 111},
    {"-1 1 0 0 -1", "-1 0 1 0 -1", "-1 0 0 0 -1", 111},
    {"-1 0 0 0 -1", "-1 0 1 1 -1", "-1 0 0 0 -1", 112},
    {"-1 0 0 0 -1", "-1 1 1 0 -1", "-1 0 0 0 -1", 112},
    {"-1 0 0 0 -1", "-1 1 1 1 -1", "-1 0 0 0 -1", 112},
    {"-1 0 0 0 -1", "-1 0 1 0 -1", "-1 0 1 0 -1", 111},
    {"-1 0 1 0 -1", "-1 0 1 0 -1", "-1 0 0 0 -1", 111},
    {"-1 0 1 0 -1", "-1 0 1 0 -1", "-1 0 1 0 -1", 111},
    {"-1 -1 -1 -1 -1", "-1 0 1 0 -1", "-1 -1 -1 -1 -1", 111},
    {"-1 -1 0 -1 -1", "-1 -1 1 -1 -1", "-1 -1 0 -1 -1", 112},
    {"-1 -1 1 0 -1", "-1 1 1 0 -1", "-1 0 0 0 -1", 106},
    {"-1 0 1 -1 -1", "-1 0 1 1 -1", "-1 0 0 0 -1", 108},
    {"-1 0 0 0 -1", "-1 0 1 1 -1", "-1 0 1 -1 -1", 102},
    {"-1 0 0 0 -1", "-1 1 1 0 -1", "-1 -1 1 0 -1", 104},
    {"-1 -1 -1 -1 -1", "0 0 1 1 -1", "-1 -1 -1 -1 -1", 101},
    {"-1 -1 -1 -1 -1", "-1 1 1 0 0", "-1 -1 -1 -1 -1", 105},
    {"-1 0 1 0 -1", "-1 1 1 1 -1", "-1 1 1 1 -1", 102},
    {"-1 1 1 1 -1", "-1 1 1 1 -1", "-1 0 1 0 -1", 108},
    {"-1 1 1 0 -1", "-1 1 1 1 -1", "-1 1 1 0 -1", 104},
    {"-1 0 1 1 -1", "-1 1 1 1 -1", "-1 0 1 1 -1", 102},
    {"-1 0 -1 -1 -1", "-1 -1 1 -1 -1", "-1 -1 -1 -1 -1", 102},
    {"-1 -1 0 -1 -1", "-1 -1 1 -1 -1", "-1 -1 -1 -1 -1", 103},
    {"-1 -1 -1 0 -1", "-1 -1 1 -1 -1", "-1 -1 -1 -1 -1", 104},
    {"-1 -1 -1 -1 -1", "-1 -1 1 0 -1", "-1 -1 -1 -1 -1", 105},
    {"-1 -1 -1 -1 -1", "-1 -1 1 -1 -1", "-1 -1 -1 0 -1", 106},
    {"-1 -1 -1 -1 -1", "-1 -1 1 -1 -1", "-1 -1 0 -1 -1", 107},
    {"-1 -1 -1 -1 -1", "-1 -1 1 -1 -1", "-1 0 -1 -1 -1", 108},
    {"-1 -1 -1 -1 -1", "-1 0 1 -1 -1", "-1 -1 -1 -1 -1", 101},
    {"-1 -1 -1 -1 -1", "0 1 1 1 1", "-1 -1 -1 -1 -1", 109},
    {"-1 -1 -1 -1 -1", "1 1 1 1 0", "-1 -1 -1 -1 -1", 110},
    {"-1 -1 -1 -1 -1", "0 1 1 1 0", "-1 -1 -1 -1 -1", 113},
};

QStringList cells(const char* row)
{
    return QString::fromLatin1(row).split(QLatin1Char(' '));
}

} // namespace

ZebSettings& ZebSettings::instance()
{
    // Construction happens on the first call, and C++ makes other threads wait until it has
    // finished. File access is therefore part of that first call.
    static ZebSettings store;
    return store;
}

// The folder members must be set before the main ini is handled: _writeDefaults stores them as
// values, and _loadAndRepair uses them as replacements. The folders are also created first, so
// that the writability checks can find the default ones.
ZebSettings::ZebSettings()
{
    m_configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Korvane GmbH/Zebrant");
    makeFolder(m_configFolder);

    m_dataFolder = documentsFolder() + QStringLiteral("/Zebrant");
    m_imagesFolder = m_dataFolder + QStringLiteral("/images");
    m_logsFolder = m_dataFolder + QStringLiteral("/logs");
    m_defectPixelFolder = m_dataFolder + QStringLiteral("/DefectPixelCorr");
    m_shadingFolder = m_dataFolder + QStringLiteral("/ShadingCorr");
    m_fileAccessFolder = m_dataFolder + QStringLiteral("/FileAccess");
    makeFolder(m_dataFolder);
    makeFolder(m_imagesFolder);
    makeFolder(m_logsFolder);
    makeFolder(m_shadingFolder);
    makeFolder(m_defectPixelFolder);
    makeFolder(m_fileAccessFolder);

    const QString mainPath = m_configFolder + QStringLiteral("/zebrant.ini");
    // The question is asked before anything is written, because the answer decides between a full
    // set of defaults and a repair that keeps the user's valid values.
    const bool mainExists = QFile::exists(mainPath);
    m_mainIni = new QSettings(mainPath, QSettings::IniFormat);
    if (mainExists)
        _loadAndRepair();
    else
        _writeDefaults();

    const QString profilesPath = m_configFolder + QStringLiteral("/ccprofiles.ini");
    const bool profilesExist = QFile::exists(profilesPath);
    m_colorProfiles = new QSettings(profilesPath, QSettings::IniFormat);
    // An existing profile file is never compared with the table, so user changes survive. Deleting
    // the file brings the defaults back at the next start.
    if (!profilesExist)
        _writeDefaultColorProfiles();

    const QString matchPath = m_configFolder + QStringLiteral("/deffmatch.ini");
    const bool matchExists = QFile::exists(matchPath);
    m_defectMatch = new QSettings(matchPath, QSettings::IniFormat);
    if (!matchExists)
        _writeDefaultDefectMatch();
}

// Deleting a QSettings object writes its pending changes to disk. The pointers from
// colorProfiles() and defectMatch() end here too, so their users must not outlive the store.
ZebSettings::~ZebSettings()
{
    delete m_mainIni;
    delete m_colorProfiles;
    delete m_defectMatch;
}

QVariant ZebSettings::value(const QString& group, const QString& key, const QVariant& fallback)
{
    // The current group is state of the shared object, and groups nest. Without the lock, a second
    // thread entering "Directory" while this one is in "Settings" would read below
    // "Settings/Directory".
    QMutexLocker lock(&m_mutex);
    m_mainIni->beginGroup(group);
    const QVariant result = m_mainIni->value(key, fallback);
    m_mainIni->endGroup();
    return result;
}

void ZebSettings::setValue(const QString& group, const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_mainIni->beginGroup(group);
    m_mainIni->setValue(key, value);
    m_mainIni->endGroup();
}

// Uses the QSettings object directly, without m_mutex. That holds because the constructor is the
// only caller and no other thread can have the store yet.
void ZebSettings::_writeDefaults()
{
    QSettings& ini = *m_mainIni;
    ini.beginGroup(QStringLiteral("MainWindow"));
    ini.setValue(QStringLiteral("OffsetX"), 0);
    ini.setValue(QStringLiteral("OffsetY"), 0);
    ini.setValue(QStringLiteral("Width"), 800);
    ini.setValue(QStringLiteral("Height"), 600);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("Settings"));
    ini.setValue(QStringLiteral("LogEnabled"), 0);
    ini.setValue(QStringLiteral("DebugLevel"), 0);
    ini.setValue(QStringLiteral("DebugLevelZKF"), 0);
    ini.setValue(QStringLiteral("FileLogging"), 0);
    ini.setValue(QStringLiteral("WinDbg"), 0);
    ini.setValue(QStringLiteral("FeatureVisibility"), 2);
    ini.setValue(QStringLiteral("LastUsedTLType"), QStringLiteral("GEV"));
    ini.setValue(QStringLiteral("SPEnabled"), 0);
    ini.setValue(QStringLiteral("AutoSaveCount"), 16);
    ini.setValue(QStringLiteral("AutoSaveFormat"), QStringLiteral("PNG"));
    ini.setValue(QStringLiteral("LastUsedCLPort"), QString(""));
    // These keys count from 1, so they run from "LSGraph1" to "LSGraph8".
    for (int i = 1; i <= 8; ++i)
        ini.setValue(QStringLiteral("LSGraph%1").arg(i), QString(""));
    ini.endGroup();

    ini.beginGroup(QStringLiteral("Directory"));
    ini.setValue(QStringLiteral("SaveImageDir"), m_dataFolder);
    ini.setValue(QStringLiteral("LogFileDir"), m_logsFolder);
    for (const char* key : {"SettingsFileDir", "SPSettingsFileDir", "SeqSettingsFileDir", "LutSettingsFileDir",
                            "PDCSettingsFileDir", "SHCSettingsFileDir", "fileAccessFileDir"})
        ini.setValue(QString::fromLatin1(key), m_dataFolder);
    ini.endGroup();

    // Writes the file now instead of waiting for the event loop or the destructor.
    ini.sync();
}

// Tests each listed key on its own and replaces just the failing ones, so one bad entry does not
// cost the user the rest. For example, AutoSaveCount=20000 goes back to 16, while 500 stays. Keys
// outside the table are left untouched.
void ZebSettings::_loadAndRepair()
{
    struct Repair {
        const char* group;
        const char* key;
        QVariant value;
    };
    const Repair repairs[] = {
        {"Settings", "LogEnabled", 0},
        {"Settings", "DebugLevel", 0},
        {"Settings", "DebugLevelZKF", 0},
        {"Settings", "FileLogging", 0},
        {"Settings", "WinDbg", 0},
        {"Settings", "FeatureVisibility", 0},
        {"Settings", "LastUsedTLType", QStringLiteral("GEV")},
        {"Settings", "SPEnabled", 0},
        {"Settings", "AutoSaveCount", 16},
        {"Settings", "AutoSaveFormat", QStringLiteral("PNG")},
        {"Directory", "SaveImageDir", m_dataFolder},
        {"Directory", "LogFileDir", m_logsFolder},
        {"Directory", "SettingsFileDir", m_dataFolder},
        {"Directory", "SPSettingsFileDir", m_dataFolder},
        {"Directory", "SeqSettingsFileDir", m_dataFolder},
        {"Directory", "LutSettingsFileDir", m_dataFolder},
        {"Directory", "PDCSettingsFileDir", m_defectPixelFolder},
        {"Directory", "SHCSettingsFileDir", m_shadingFolder},
    };
    for (const Repair& repair : repairs) {
        const QString group = QString::fromLatin1(repair.group);
        const QString key = QString::fromLatin1(repair.key);
        // value() and setValue() each take m_mutex, which is not recursive, so holding it around
        // this loop would deadlock. Reading without a fallback makes a missing key arrive as an
        // invalid QVariant, which _checkValue rejects.
        if (!_checkValue(key, value(group, key)))
            setValue(group, key, repair.value);
    }
    m_mainIni->sync();
}

bool ZebSettings::_checkValue(const QString& key, const QVariant& value) const
{
    if (!value.isValid())
        return false;
    bool ok = false;
    if (kUnsignedKeys.contains(key)) {
        value.toUInt(&ok);
        return ok;
    }
    if (key == QLatin1String("FeatureVisibility")) {
        const uint visibility = value.toUInt(&ok);
        return ok && visibility <= 3;
    }
    if (key == QLatin1String("AutoSaveCount")) {
        const int count = value.toInt(&ok);
        // Both ends are allowed: 1 and 10000 pass, 0 and 10001 are replaced.
        return ok && count >= 1 && count <= 10000;
    }
    if (key == QLatin1String("LastUsedTLType"))
        return ZebUtil::isKnownTLType(value.toString());
    if (key == QLatin1String("AutoSaveFormat")) {
        const QString format = value.toString();
        // Letter case is ignored but not corrected: "png" passes and stays "png" in the file, so
        // readers of this value must ignore case as well.
        return format.compare(QLatin1String("PNG"), Qt::CaseInsensitive) == 0
            || format.compare(QLatin1String("BMP"), Qt::CaseInsensitive) == 0
            || format.compare(QLatin1String("RAW"), Qt::CaseInsensitive) == 0;
    }
    if (kFolderKeys.contains(key))
        return ZebUtil::isFolderWritable(value.toString());
    // A key without a rule counts as invalid. Adding a key to the repair table without adding its
    // rule here would reset the user's value at every start.
    return false;
}

// Both profiles hold the same 24 colours and differ in the second list item. Key "00" gets
// "#745143" with "1" in the plain profile and with "0.2176" in the weighted one.
void ZebSettings::_writeDefaultColorProfiles()
{
    QSettings& ini = *m_colorProfiles;
    for (const char* profile : {"Profile SRGB", "Profile SRGB Weighted"}) {
        const bool weighted = qstrcmp(profile, "Profile SRGB Weighted") == 0;
        ini.beginGroup(QString::fromLatin1(profile));
        for (int i = 0; i < 24; ++i) {
            const ColorPatch& patch = kColorPatches[i];
            const QStringList item = {QString::fromLatin1(patch.colour),
                                      weighted ? QString::fromLatin1(patch.weight) : QStringLiteral("1")};
            // Padding to two digits turns 3 into "03", so sorting the keys as text keeps the
            // table's order.
            ini.setValue(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), item);
        }
        ini.endGroup();
    }
    ini.sync();
}

// Stores each template as five rows, "a" to "e", each a list of five strings, plus the number "f".
// There is no sync here; QSettings writes the data later, at the latest when the destructor
// deletes it.
void ZebSettings::_writeDefaultDefectMatch()
{
    QSettings& ini = *m_defectMatch;
    const QStringList border = cells("-1 -1 -1 -1 -1");
    for (int i = 0; i < 34; ++i) {
        const DefectTemplate& t = kDefectTemplates[i];
        ini.beginGroup(QStringLiteral("DefMatch%1").arg(i, 2, 10, QLatin1Char('0')));
        ini.setValue(QStringLiteral("a"), border);
        ini.setValue(QStringLiteral("b"), cells(t.b));
        ini.setValue(QStringLiteral("c"), cells(t.c));
        ini.setValue(QStringLiteral("d"), cells(t.d));
        ini.setValue(QStringLiteral("e"), border);
        ini.setValue(QStringLiteral("f"), t.f);
        ini.endGroup();
    }
}
