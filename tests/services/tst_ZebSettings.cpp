/*
 * Runs ZebSettings against a throwaway home folder and then inspects the INI files it leaves
 * behind. Most tests follow one path: prepare the files, build a store inside a short scope, let
 * it be destroyed, and read the result through a separate QSettings. The scope matters, because
 * the files are examined after the store has gone. Expected contents come from the two tables
 * below and from defaults(), and are compared as whole maps where possible, so an extra key fails
 * as surely as a missing one. One test shares a store between two threads.
 */
#include "ZebSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <thread>
#include <unistd.h>

using KeyValues = QMap<QString, QString>;

namespace {

// The default colour profiles: key, colour, weight in "Profile SRGB", weight
// in "Profile SRGB Weighted".
struct ColorPatch
{
    const char* key;
    const char* colour;
    // Both weights stay text, so the test compares the digits as stored, such as 0.06659, without
    // a detour through double.
    const char* weight;
    const char* weightedWeight;
};

// Keys 00 to 23 appear in both profiles with the same colour, which makes 48 entries in the file.
// Weighted values may exceed 1, as 1.415 for key 18 shows.
const ColorPatch kColorPatches[] = {
    {"00", "#745143", "1", "0.2176"},
    {"01", "#c79381", "1", "0.6475"},
    {"02", "#5b7a9c", "1", "0.3846"},
    {"03", "#5a6c40", "1", "0.2937"},
    {"04", "#8280b0", "1", "0.4757"},
    {"05", "#5cbeac", "1", "0.7803"},
    {"06", "#e07c2f", "1", "0.6027"},
    {"07", "#445baa", "1", "0.2507"},
    {"08", "#c65261", "1", "0.3915"},
    {"09", "#5e3a6a", "1", "0.1426"},
    {"10", "#9fbd3f", "1", "0.7993"},
    {"11", "#e6a227", "1", "0.7869"},
    {"12", "#233f93", "1", "0.1327"},
    {"13", "#43954a", "1", "0.4616"},
    {"14", "#b43139", "1", "0.2732"},
    {"15", "#eec614", "1", "1.033"},
    {"16", "#c15497", "1", "0.3969"},
    {"17", "#0088aa", "1", "0.3921"},
    {"18", "#f5f5f3", "1", "1.415"},
    {"19", "#c8caca", "1", "1.032"},
    {"20", "#a1a3a3", "1", "0.6992"},
    {"21", "#79797a", "1", "0.4026"},
    {"22", "#525456", "1", "0.1984"},
    {"23", "#313133", "1", "0.06659"},
};

// The default defect-match templates: rows b, c, d (cells left to right)
// and the code f; rows a and e are "-1" in every cell.
struct DefectTemplate
{
    const char* group;
    // Each row needs five cells parted by exactly one blank, since cells() splits at every blank.
    const char* b;
    const char* c;
    const char* d;
    // Several templates may share a code: 111, for one, occurs in DefMatch00 and DefMatch01. The
    // codes in the table lie between 101 and 113.
    int f;
};

const DefectTemplate kDefectTemplates[] = {
    {"DefMatch00", "-1 0 0 0 -1", "-1 0 1 0 -1", "-1 0 0 0 -1", 111},
    {"DefMatch01", "-1 0 0 0 -1", "-1 0 1 0 -1", "-1 1 0 0 -1", 111},
    {"DefMatch02", "-1 0 0 1 -1", "-1 0 1 0 -1", "-1 0 0 0 -1", 111},
    {"DefMatch03", "-1 0 0 0 -1", "-1 0 1 0 -1", "-1 0 0 1 -1", 111},
    {"DefMatch04", "-1 1 0 0 -1", "-1 0 1 0 -1", "-1 0 0 0 -1", 111},
    {"DefMatch05", "-1 0 0 0 -1", "-1 0 1 1 -1", "-1 0 0 0 -1", 112},
    {"DefMatch06", "-1 0 0 0 -1", "-1 1 1 0 -1", "-1 0 0 0 -1", 112},
    {"DefMatch07", "-1 0 0 0 -1", "-1 1 1 1 -1", "-1 0 0 0 -1", 112},
    {"DefMatch08", "-1 0 0 0 -1", "-1 0 1 0 -1", "-1 0 1 0 -1", 111},
    {"DefMatch09", "-1 0 1 0 -1", "-1 0 1 0 -1", "-1 0 0 0 -1", 111},
    {"DefMatch10", "-1 0 1 0 -1", "-1 0 1 0 -1", "-1 0 1 0 -1", 111},
    {"DefMatch11", "-1 -1 -1 -1 -1", "-1 0 1 0 -1", "-1 -1 -1 -1 -1", 111},
    {"DefMatch12", "-1 -1 0 -1 -1", "-1 -1 1 -1 -1", "-1 -1 0 -1 -1", 112},
    {"DefMatch13", "-1 -1 1 0 -1", "-1 1 1 0 -1", "-1 0 0 0 -1", 106},
    {"DefMatch14", "-1 0 1 -1 -1", "-1 0 1 1 -1", "-1 0 0 0 -1", 108},
    {"DefMatch15", "-1 0 0 0 -1", "-1 0 1 1 -1", "-1 0 1 -1 -1", 102},
    {"DefMatch16", "-1 0 0 0 -1", "-1 1 1 0 -1", "-1 -1 1 0 -1", 104},
    {"DefMatch17", "-1 -1 -1 -1 -1", "0 0 1 1 -1", "-1 -1 -1 -1 -1", 101},
    {"DefMatch18", "-1 -1 -1 -1 -1", "-1 1 1 0 0", "-1 -1 -1 -1 -1", 105},
    {"DefMatch19", "-1 0 1 0 -1", "-1 1 1 1 -1", "-1 1 1 1 -1", 102},
    {"DefMatch20", "-1 1 1 1 -1", "-1 1 1 1 -1", "-1 0 1 0 -1", 108},
    {"DefMatch21", "-1 1 1 0 -1", "-1 1 1 1 -1", "-1 1 1 0 -1", 104},
    {"DefMatch22", "-1 0 1 1 -1", "-1 1 1 1 -1", "-1 0 1 1 -1", 102},
    {"DefMatch23", "-1 0 -1 -1 -1", "-1 -1 1 -1 -1", "-1 -1 -1 -1 -1", 102},
    {"DefMatch24", "-1 -1 0 -1 -1", "-1 -1 1 -1 -1", "-1 -1 -1 -1 -1", 103},
    {"DefMatch25", "-1 -1 -1 0 -1", "-1 -1 1 -1 -1", "-1 -1 -1 -1 -1", 104},
    {"DefMatch26", "-1 -1 -1 -1 -1", "-1 -1 1 0 -1", "-1 -1 -1 -1 -1", 105},
    {"DefMatch27", "-1 -1 -1 -1 -1", "-1 -1 1 -1 -1", "-1 -1 -1 0 -1", 106},
    {"DefMatch28", "-1 -1 -1 -1 -1", "-1 -1 1 -1 -1", "-1 -1 0 -1 -1", 107},
    {"DefMatch29", "-1 -1 -1 -1 -1", "-1 -1 1 -1 -1", "-1 0 -1 -1 -1", 108},
    {"DefMatch30", "-1 -1 -1 -1 -1", "-1 0 1 -1 -1", "-1 -1 -1 -1 -1", 101},
    {"DefMatch31", "-1 -1 -1 -1 -1", "0 1 1 1 1", "-1 -1 -1 -1 -1", 109},
    {"DefMatch32", "-1 -1 -1 -1 -1", "1 1 1 1 0", "-1 -1 -1 -1 -1", 110},
    {"DefMatch33", "-1 -1 -1 -1 -1", "0 1 1 1 0", "-1 -1 -1 -1 -1", 113},
};

// Kept as text like the table rows, so it can go through cells() for list comparison or straight
// into the joined form that readLists() gives.
const char* const kBorderRow = "-1 -1 -1 -1 -1";

// Turns "-1 0 1 0 -1" into five strings, the form in which QSettings returns a comma-separated INI
// value. Empty parts are kept, so a doubled blank would yield a sixth, empty cell.
QStringList cells(const char* row)
{
    return QString::fromLatin1(row).split(QLatin1Char(' '));
}

} // namespace

// Each test starts from an empty home folder of its own.
class tst_ZebSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and, for tests with a table, before every row,
    // so no row sees files left by another.
    void init();

    void firstStartCreatesFoldersAndDefaults();
    void firstStartWritesColorProfiles();
    void firstStartWritesDefectMatchTemplates();
    void defaultColorProfileEntry_data();
    void defaultColorProfileEntry();
    void defaultDefectMatchTemplate_data();
    void defaultDefectMatchTemplate();
    void defaultSecondaryFilesHoldExactlyTheTables();
    void repairRules_data();
    void repairRules();
    void emptyMainIniGetsRepairValuesOnly();
    void existingSecondaryFilesAreLeftAlone();
    void deletedProfilesAreRecreated();
    void valueOfAbsentKeyGivesFallbackAndCreatesNothing();
    void setValueWritesIntoGroup();
    void concurrentReadersAndWritersKeepIniConsistent();

private:
    // The paths are spelled out here instead of being asked of the store, so a folder that moves
    // makes a test fail. The .config part has to match the XDG_CONFIG_HOME value set in init().
    QString configFolder() const { return m_home->path() + "/.config/Korvane GmbH/Zebrant"; }
    QString dataFolder() const { return m_home->path() + "/Documents/Zebrant"; }
    QString mainIniPath() const { return configFolder() + "/zebrant.ini"; }
    static KeyValues readAll(const QString& path);
    // Every key with its value; a list is joined with single blanks.
    static KeyValues readLists(const QString& path);
    static KeyValues defaults(const QString& data);

    // Held by pointer so that init() can replace it; the replacement deletes the previous folder
    // with all its contents.
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_ZebSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Has to happen before a test builds its store, as the expected paths all lie below this
    // folder. XDG_CONFIG_HOME is set as well because a value inherited from the environment would
    // take precedence over HOME for configuration files.
    qputenv("HOME", m_home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home->path() + "/.config").toLocal8Bit());
}

// Gives each key in its full form, such as Settings/AutoSaveCount, with its value as text. It
// suits the main INI file, whose values are single; a list of several items would come out of
// toString() as an empty string, which is why readLists() exists.
KeyValues tst_ZebSettings::readAll(const QString& path)
{
    QSettings ini(path, QSettings::IniFormat);
    KeyValues result;
    for (const QString& key : ini.allKeys())
        result.insert(key, ini.value(key).toString());
    return result;
}

KeyValues tst_ZebSettings::readLists(const QString& path)
{
    QSettings ini(path, QSettings::IniFormat);
    KeyValues result;
    for (const QString& key : ini.allKeys()) {
        // An unquoted comma makes QSettings return a list, so the entry "#745143, 0.2176" becomes
        // "#745143 0.2176" here. Single values, such as the code f, take the other branch.
        const QVariant value = ini.value(key);
        result.insert(key, value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(' '))
                                                                : value.toString());
    }
    return result;
}

// Builds the full content of the main INI file after a first start: 17 keys listed directly, 8
// graph keys and 7 folder keys, 32 in all. These are not the values that repairs fall back to:
// FeatureVisibility starts as 2 but is repaired to 0, and the PDC and SHC folders start as the
// plain data folder but are repaired to subfolders of it.
KeyValues tst_ZebSettings::defaults(const QString& data)
{
    KeyValues d = {
        {"MainWindow/OffsetX", "0"},
        {"MainWindow/OffsetY", "0"},
        {"MainWindow/Width", "800"},
        {"MainWindow/Height", "600"},
        {"Settings/LogEnabled", "0"},
        {"Settings/DebugLevel", "0"},
        {"Settings/DebugLevelZKF", "0"},
        {"Settings/FileLogging", "0"},
        {"Settings/WinDbg", "0"},
        {"Settings/FeatureVisibility", "2"},
        {"Settings/LastUsedTLType", "GEV"},
        {"Settings/SPEnabled", "0"},
        {"Settings/AutoSaveCount", "16"},
        {"Settings/AutoSaveFormat", "PNG"},
        {"Settings/LastUsedCLPort", ""},
        {"Directory/SaveImageDir", data},
        {"Directory/LogFileDir", data + "/logs"},
    };
    // The graph keys must be present although their values are empty; the map comparison tells an
    // empty value from a missing key.
    for (int i = 1; i <= 8; ++i)
        d.insert(QString("Settings/LSGraph%1").arg(i), "");
    for (const char* key : {"SettingsFileDir", "SPSettingsFileDir", "SeqSettingsFileDir", "LutSettingsFileDir",
                            "PDCSettingsFileDir", "SHCSettingsFileDir", "fileAccessFileDir"})
        d.insert(QString("Directory/") + key, data);
    return d;
}

void tst_ZebSettings::firstStartCreatesFoldersAndDefaults()
{
    // Shows that the fresh home has no Documents folder, so the folders found later were made by
    // the store.
    QVERIFY(!QDir(m_home->path() + "/Documents").exists());
    {
        ZebSettings store;
        QCOMPARE(store.dataFolder(), dataFolder());
        QCOMPARE(store.configFolder(), configFolder());
    }
    QVERIFY(QDir(configFolder()).exists());
    // The empty entry stands for the data folder itself, the others for its subfolders.
    for (const char* sub : {"", "/images", "/logs", "/ShadingCorr", "/DefectPixelCorr", "/FileAccess"})
        QVERIFY2(QDir(dataFolder() + sub).exists(), sub);
    QCOMPARE(readAll(mainIniPath()), defaults(dataFolder()));
}

void tst_ZebSettings::firstStartWritesColorProfiles()
{
    { ZebSettings store; }
    QSettings ini(configFolder() + "/ccprofiles.ini", QSettings::IniFormat);
    // childGroups() returns sorted names, so this comparison does not depend on the order in which
    // the groups were written.
    QCOMPARE(ini.childGroups(), QStringList({"Profile SRGB", "Profile SRGB Weighted"}));
    QCOMPARE(ini.allKeys().size(), 48);

    // Lower-case hex digits are required, so the same colour written in capitals would fail.
    const QRegularExpression colour("^#[0-9a-f]{6}$");
    for (int i = 0; i < 24; ++i) {
        // Pads the number to two digits with zeros: 7 becomes 07, while 23 stays as it is.
        const QString key = QString("%1").arg(i, 2, 10, QLatin1Char('0'));
        const QStringList plain = ini.value("Profile SRGB/" + key).toStringList();
        const QStringList weighted = ini.value("Profile SRGB Weighted/" + key).toStringList();
        QCOMPARE(plain.size(), 2);
        QCOMPARE(weighted.size(), 2);
        QVERIFY2(colour.match(plain[0]).hasMatch(), qPrintable(plain[0]));
        QCOMPARE(weighted[0], plain[0]);
        QCOMPARE(plain[1], QString("1"));
        bool ok = false;
        QVERIFY(weighted[1].toDouble(&ok) > 0 && ok);
    }
    QCOMPARE(ini.value("Profile SRGB Weighted/00").toStringList(), QStringList({"#745143", "0.2176"}));
    QCOMPARE(ini.value("Profile SRGB Weighted/15").toStringList(), QStringList({"#eec614", "1.033"}));
    QCOMPARE(ini.value("Profile SRGB Weighted/17").toStringList(), QStringList({"#0088aa", "0.3921"}));
    QCOMPARE(ini.value("Profile SRGB Weighted/23").toStringList(), QStringList({"#313133", "0.06659"}));
}

void tst_ZebSettings::firstStartWritesDefectMatchTemplates()
{
    const QStringList border = {"-1", "-1", "-1", "-1", "-1"};
    {
        // The inner scope ends the store before the file is opened on its own below, so both the
        // live view and the stored result are checked.
        ZebSettings store;
        // readable in the same run, before the file is written
        QCOMPARE(store.defectMatch()->childGroups().size(), 34);
    }
    QSettings ini(configFolder() + "/deffmatch.ini", QSettings::IniFormat);
    const QStringList groups = ini.childGroups();
    QCOMPARE(groups.size(), 34);
    for (int i = 0; i < 34; ++i) {
        const QString group = QString("DefMatch%1").arg(i, 2, 10, QLatin1Char('0'));
        // The match between index and position relies on the zero padding, because the groups come
        // back sorted as text: without it, DefMatch10 would stand before DefMatch2.
        QCOMPARE(groups[i], group);
        ini.beginGroup(group);
        QCOMPARE(ini.childKeys(), QStringList({"a", "b", "c", "d", "e", "f"}));
        QCOMPARE(ini.value("a").toStringList(), border);
        QCOMPARE(ini.value("e").toStringList(), border);
        for (const char* row : {"b", "c", "d"}) {
            // This local list hides the cells() function inside the loop, so the helper cannot be
            // called here.
            const QStringList cells = ini.value(row).toStringList();
            QCOMPARE(cells.size(), 5);
            for (const QString& cell : cells)
                QVERIFY(cell == "-1" || cell == "0" || cell == "1");
        }
        // Index 2 is the middle of the five cells, and it is 1 in row c of every default template.
        QCOMPARE(ini.value("c").toStringList().at(2), QString("1"));
        const int f = ini.value("f").toInt();
        QVERIFY(f >= 101 && f <= 113);
        // Without this the next beginGroup() would nest, giving DefMatch00/DefMatch01, and the
        // full paths used after the loop would not resolve.
        ini.endGroup();
    }
    QCOMPARE(ini.value("DefMatch17/c").toStringList(), QStringList({"0", "0", "1", "1", "-1"}));
    QCOMPARE(ini.value("DefMatch17/f").toString(), QString("101"));
    QCOMPARE(ini.value("DefMatch23/b").toStringList(), QStringList({"-1", "0", "-1", "-1", "-1"}));
    QCOMPARE(ini.value("DefMatch33/c").toStringList(), QStringList({"0", "1", "1", "1", "0"}));
    QCOMPARE(ini.value("DefMatch33/f").toString(), QString("113"));
}

void tst_ZebSettings::defaultColorProfileEntry_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("weightedWeight");
    // One row per patch, 24 in all, each run with a new home and a newly written file. The key
    // doubles as the row name, so a failure points straight to its table line.
    for (const ColorPatch& patch : kColorPatches)
        QTest::newRow(patch.key) << patch.key << patch.colour << patch.weight << patch.weightedWeight;
}

void tst_ZebSettings::defaultColorProfileEntry()
{
    QFETCH(QString, key);
    QFETCH(QString, colour);
    QFETCH(QString, weight);
    QFETCH(QString, weightedWeight);
    { ZebSettings store; }
    QSettings ini(configFolder() + "/ccprofiles.ini", QSettings::IniFormat);
    // Colour and weight form one INI value with a comma, so they are compared as a list of two
    // strings.
    QCOMPARE(ini.value("Profile SRGB/" + key).toStringList(), QStringList({colour, weight}));
    QCOMPARE(ini.value("Profile SRGB Weighted/" + key).toStringList(), QStringList({colour, weightedWeight}));
}

void tst_ZebSettings::defaultDefectMatchTemplate_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QStringList>("c");
    QTest::addColumn<QStringList>("d");
    QTest::addColumn<int>("f");
    // The cells are split here so that the test can compare them with the lists from QSettings
    // directly; a stays equal to e in every template and needs no column.
    for (const DefectTemplate& t : kDefectTemplates)
        QTest::newRow(t.group) << t.group << cells(t.b) << cells(t.c) << cells(t.d) << t.f;
}

void tst_ZebSettings::defaultDefectMatchTemplate()
{
    QFETCH(QString, group);
    QFETCH(QStringList, b);
    QFETCH(QStringList, c);
    QFETCH(QStringList, d);
    QFETCH(int, f);
    { ZebSettings store; }
    QSettings ini(configFolder() + "/deffmatch.ini", QSettings::IniFormat);
    ini.beginGroup(group);
    // Exactly six keys are allowed; an additional one in the group fails here even if the values
    // below are right.
    QCOMPARE(ini.childKeys(), QStringList({"a", "b", "c", "d", "e", "f"}));
    QCOMPARE(ini.value("a").toStringList(), cells(kBorderRow));
    QCOMPARE(ini.value("b").toStringList(), b);
    QCOMPARE(ini.value("c").toStringList(), c);
    QCOMPARE(ini.value("d").toStringList(), d);
    QCOMPARE(ini.value("e").toStringList(), cells(kBorderRow));
    // INI values are read as text, so the number is turned into a string instead of the reverse,
    // and a stored form such as 0111 would not pass for 111.
    QCOMPARE(ini.value("f").toString(), QString::number(f));
    ini.endGroup();
}

// Both files against the whole tables: no key missing, none added.
void tst_ZebSettings::defaultSecondaryFilesHoldExactlyTheTables()
{
    { ZebSettings store; }
    KeyValues profiles;
    for (const ColorPatch& patch : kColorPatches) {
        // Joined with one blank to match readLists(): key 00 gives "#745143 1" here and "#745143
        // 0.2176" in the weighted profile.
        profiles.insert(QString("Profile SRGB/") + patch.key, QString(patch.colour) + ' ' + patch.weight);
        profiles.insert(QString("Profile SRGB Weighted/") + patch.key,
                        QString(patch.colour) + ' ' + patch.weightedWeight);
    }
    // Guards the table itself: insert() replaces an existing key, so a duplicate key among the
    // patches would leave fewer than 48 entries.
    QCOMPARE(profiles.size(), 48);
    QCOMPARE(readLists(configFolder() + "/ccprofiles.ini"), profiles);

    KeyValues templates;
    for (const DefectTemplate& t : kDefectTemplates) {
        const QString group = QString(t.group) + '/';
        templates.insert(group + "a", kBorderRow);
        templates.insert(group + "b", t.b);
        templates.insert(group + "c", t.c);
        templates.insert(group + "d", t.d);
        templates.insert(group + "e", kBorderRow);
        templates.insert(group + "f", QString::number(t.f));
    }
    // Six keys for each of 34 templates make 204; a repeated group name in the table would lower
    // the count.
    QCOMPARE(templates.size(), 34 * 6);
    QCOMPARE(readLists(configFolder() + "/deffmatch.ini"), templates);
}

// Placeholders in the table: <absent> no key; <data>, <logs>, <defect>,
// <shading> the store's folders; <gone> a deleted folder; <file> a regular
// file; <other> another writable folder; <readonly> a read-only folder.
void tst_ZebSettings::repairRules_data()
{
    // Each row names a key, the text put into the file between two starts, and the text expected
    // after the second start. Rows marked as kept pin down the accepted values, the others the
    // replacement. Folders appear as placeholders because init() makes a new home for each row
    // after this table has been built.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    // The replacement is 0, both for numbers outside the range and for a missing key, although a
    // first start writes 2.
    QTest::newRow("visibility 7") << "Settings/FeatureVisibility" << "7" << "0";
    QTest::newRow("visibility 3 kept") << "Settings/FeatureVisibility" << "3" << "3";
    QTest::newRow("visibility -1") << "Settings/FeatureVisibility" << "-1" << "0";
    QTest::newRow("visibility absent") << "Settings/FeatureVisibility" << "<absent>" << "0";
    // The limits 1 and 10000 are themselves accepted; 0, 10001 and text that is no number become
    // 16.
    QTest::newRow("count 0") << "Settings/AutoSaveCount" << "0" << "16";
    QTest::newRow("count 1 kept") << "Settings/AutoSaveCount" << "1" << "1";
    QTest::newRow("count 10000 kept") << "Settings/AutoSaveCount" << "10000" << "10000";
    QTest::newRow("count 10001") << "Settings/AutoSaveCount" << "10001" << "16";
    QTest::newRow("count letters") << "Settings/AutoSaveCount" << "many" << "16";
    // An accepted value keeps its spelling: bmp is not changed to capitals. JPG is not accepted
    // and gives way to PNG.
    QTest::newRow("format bmp kept") << "Settings/AutoSaveFormat" << "bmp" << "bmp";
    QTest::newRow("format RAW kept") << "Settings/AutoSaveFormat" << "RAW" << "RAW";
    QTest::newRow("format JPG") << "Settings/AutoSaveFormat" << "JPG" << "PNG";
    QTest::newRow("tl type u3v kept") << "Settings/LastUsedTLType" << "u3v" << "u3v";
    QTest::newRow("tl type Mixed kept") << "Settings/LastUsedTLType" << "Mixed" << "Mixed";
    QTest::newRow("tl type USB") << "Settings/LastUsedTLType" << "USB" << "GEV";
    QTest::newRow("log enabled letters") << "Settings/LogEnabled" << "yes" << "0";
    QTest::newRow("log enabled 1 kept") << "Settings/LogEnabled" << "1" << "1";
    // The value is 2 to the power of 28 plus 14, so this key must take large numbers with several
    // bits set, not just 0 and 1.
    QTest::newRow("debug level mask kept") << "Settings/DebugLevel" << "268435470" << "268435470";
    QTest::newRow("debug level negative") << "Settings/DebugLevel" << "-2" << "0";
    QTest::newRow("debug level ZKF empty") << "Settings/DebugLevelZKF" << "" << "0";
    QTest::newRow("file logging letters") << "Settings/FileLogging" << "on" << "0";
    QTest::newRow("windbg absent") << "Settings/WinDbg" << "<absent>" << "0";
    QTest::newRow("polling letters") << "Settings/SPEnabled" << "x" << "0";
    // A folder is replaced when it is missing, is really a file, or cannot be written to. A
    // writable folder outside the data folder stays.
    QTest::newRow("image folder deleted") << "Directory/SaveImageDir" << "<gone>" << "<data>";
    QTest::newRow("image folder is a file") << "Directory/SaveImageDir" << "<file>" << "<data>";
    QTest::newRow("image folder read-only") << "Directory/SaveImageDir" << "<readonly>" << "<data>";
    QTest::newRow("image folder other kept") << "Directory/SaveImageDir" << "<other>" << "<other>";
    // The log folder has a fallback of its own, the logs subfolder, for a missing key as well as
    // for an empty value.
    QTest::newRow("log folder absent") << "Directory/LogFileDir" << "<absent>" << "<logs>";
    QTest::newRow("log folder empty") << "Directory/LogFileDir" << "" << "<logs>";
    QTest::newRow("settings folder deleted") << "Directory/SettingsFileDir" << "<gone>" << "<data>";
    QTest::newRow("polling folder deleted") << "Directory/SPSettingsFileDir" << "<gone>" << "<data>";
    QTest::newRow("sequencer folder deleted") << "Directory/SeqSettingsFileDir" << "<gone>" << "<data>";
    QTest::newRow("lut folder deleted") << "Directory/LutSettingsFileDir" << "<gone>" << "<data>";
    // These two fall back to their own subfolders, unlike the plain data folder that a first start
    // stores for them.
    QTest::newRow("defect folder deleted") << "Directory/PDCSettingsFileDir" << "<gone>" << "<defect>";
    QTest::newRow("shading folder deleted") << "Directory/SHCSettingsFileDir" << "<gone>" << "<shading>";
    // The remaining rows cover keys that the repair leaves alone: a bad value stays, and a removed
    // key is not created again.
    QTest::newRow("file access folder not checked") << "Directory/fileAccessFileDir" << "<gone>" << "<gone>";
    QTest::newRow("file access absent stays absent") << "Directory/fileAccessFileDir" << "<absent>" << "<absent>";
    QTest::newRow("cl port not checked") << "Settings/LastUsedCLPort" << "??" << "??";
    QTest::newRow("graph absent stays absent") << "Settings/LSGraph3" << "<absent>" << "<absent>";
    QTest::newRow("window width not checked") << "MainWindow/Width" << "wide" << "wide";
}

void tst_ZebSettings::repairRules()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    // Root ignores the permission bits, so the folder would count as writable and the expected
    // replacement would not happen. The skip ends this row and lets the others run.
    if (stored == "<readonly>" && geteuid() == 0)
        QSKIP("root writes into read-only folders");

    const QString data = dataFolder();
    // The folder is named but not created, which makes it look like one that has been deleted.
    const QString gone = m_home->path() + "/gone";
    const QString other = m_home->path() + "/other";
    const QString file = m_home->path() + "/file.txt";
    const QString readOnly = m_home->path() + "/readonly";
    QVERIFY(QDir().mkpath(other) && QDir().mkpath(readOnly));
    // The owner may list and enter the folder but not create anything in it, so it exists and yet
    // fails a check for writing.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Fills in the paths of the current home. Text without a placeholder, such as 7 or PNG, passes
    // through unchanged, so every row can use the same call.
    const auto expand = [&](QString text) {
        text.replace("<data>", data);
        text.replace("<logs>", data + "/logs");
        text.replace("<defect>", data + "/DefectPixelCorr");
        text.replace("<shading>", data + "/ShadingCorr");
        text.replace("<gone>", gone);
        text.replace("<file>", file);
        text.replace("<other>", other);
        text.replace("<readonly>", readOnly);
        return text;
    };

    { ZebSettings first; }
    KeyValues before = readAll(mainIniPath());
    // Proves that the first start wrote the key, so a misspelt key in the table fails here and the
    // removal below has something to remove.
    QVERIFY(before.contains(key));
    {
        // The scope makes QSettings write the change to disk before the second store is built and
        // reads the file.
        QSettings ini(mainIniPath(), QSettings::IniFormat);
        if (stored == "<absent>")
            ini.remove(key);
        else
            ini.setValue(key, expand(stored));
    }
    { ZebSettings second; }

    KeyValues after = readAll(mainIniPath());
    // A missing key needs its own check, since looking it up would give a default and not tell it
    // from a stored value. In the other branch that default text makes a lost key visible in the
    // failure message.
    if (expected == "<absent>")
        QVERIFY(!after.contains(key));
    else
        QCOMPARE(after.value(key, "<absent>"), expand(expected));
    // every other key is kept as it was
    before.remove(key);
    // The tested key leaves both maps, so what remains must be identical: a repair may not touch,
    // add or drop any other key.
    after.remove(key);
    QCOMPARE(after, before);
    // Gives write access back to the owner before the temporary home is deleted.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_ZebSettings::emptyMainIniGetsRepairValuesOnly()
{
    // No store has run yet in this home, so the configuration folder has to be made before a file
    // can be put into it.
    QVERIFY(QDir().mkpath(configFolder()));
    {
        QFile empty(mainIniPath());
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    { ZebSettings store; }
    const QString data = dataFolder();
    // An existing but empty file does not count as a first start: 18 of the 32 default keys
    // appear, with their repair values. Window geometry, graph keys, LastUsedCLPort and
    // fileAccessFileDir are not checked by the repair and therefore stay absent.
    const KeyValues expected = {
        {"Settings/LogEnabled", "0"},
        {"Settings/DebugLevel", "0"},
        {"Settings/DebugLevelZKF", "0"},
        {"Settings/FileLogging", "0"},
        {"Settings/WinDbg", "0"},
        {"Settings/FeatureVisibility", "0"},
        {"Settings/LastUsedTLType", "GEV"},
        {"Settings/SPEnabled", "0"},
        {"Settings/AutoSaveCount", "16"},
        {"Settings/AutoSaveFormat", "PNG"},
        {"Directory/SaveImageDir", data},
        {"Directory/LogFileDir", data + "/logs"},
        {"Directory/SettingsFileDir", data},
        {"Directory/SPSettingsFileDir", data},
        {"Directory/SeqSettingsFileDir", data},
        {"Directory/LutSettingsFileDir", data},
        {"Directory/PDCSettingsFileDir", data + "/DefectPixelCorr"},
        {"Directory/SHCSettingsFileDir", data + "/ShadingCorr"},
    };
    QCOMPARE(readAll(mainIniPath()), expected);
}

void tst_ZebSettings::existingSecondaryFilesAreLeftAlone()
{
    QVERIFY(QDir().mkpath(configFolder()));
    // Both contents differ from the defaults in groups or keys. DefMatch00 has just f, so filling
    // in its missing rows would show as well.
    const QByteArray profiles = "[Mine]\n00=#010203, 2\n";
    const QByteArray match = "[DefMatch00]\nf=1\n";
    for (const auto& [name, content] : {std::make_pair("/ccprofiles.ini", profiles),
                                        std::make_pair("/deffmatch.ini", match)}) {
        QFile f(configFolder() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    {
        ZebSettings store;
        QCOMPARE(store.colorProfiles()->childGroups(), QStringList({"Mine"}));
        QCOMPARE(store.defectMatch()->childGroups(), QStringList({"DefMatch00"}));
    }
    // The files are compared byte for byte after the store has gone, so even rewriting the same
    // values in another layout would fail.
    for (const auto& [name, content] : {std::make_pair("/ccprofiles.ini", profiles),
                                        std::make_pair("/deffmatch.ini", match)}) {
        QFile f(configFolder() + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

void tst_ZebSettings::deletedProfilesAreRecreated()
{
    { ZebSettings store; }
    // The main INI file stays in place, so the second start finds an existing configuration and
    // must decide about the profiles by that file alone. The result of remove() also proves that
    // the first start had written it.
    QVERIFY(QFile::remove(configFolder() + "/ccprofiles.ini"));
    {
        ZebSettings store;
        // The recreated entries can be read from the running store, and the check after the scope
        // confirms that they reached the file too.
        QCOMPARE(store.colorProfiles()->allKeys().size(), 48);
    }
    QSettings ini(configFolder() + "/ccprofiles.ini", QSettings::IniFormat);
    QCOMPARE(ini.childGroups().size(), 2);
    QCOMPARE(ini.allKeys().size(), 48);
}

void tst_ZebSettings::valueOfAbsentKeyGivesFallbackAndCreatesNothing()
{
    {
        ZebSettings store;
        // The fallback comes back with its type, an int here, whether the group is missing or, as
        // in the next line, just the key.
        QCOMPARE(store.value("NoSuchGroup", "Key", 42), QVariant(42));
        QCOMPARE(store.value("Settings", "NoSuchKey", "x"), QVariant("x"));
        QVERIFY(!store.value("Settings", "NoSuchKey").isValid());
        // A stored value wins over the fallback: 16 comes from the defaults, not the 1 passed in.
        QCOMPARE(store.value("Settings", "AutoSaveCount", 1).toInt(), 16);
    }
    // Comparing the whole file shows that the look-ups left no empty group or key behind.
    QCOMPARE(readAll(mainIniPath()), defaults(dataFolder()));
}

void tst_ZebSettings::setValueWritesIntoGroup()
{
    {
        ZebSettings store;
        store.setValue("Directory", "SaveImageDir", m_home->path());
        store.setValue("Settings", "AutoSaveCount", 99);
        // A written value can be read back at once, before the store is destroyed and the file is
        // checked.
        QCOMPARE(store.value("Settings", "AutoSaveCount").toInt(), 99);
    }
    const KeyValues stored = readAll(mainIniPath());
    QCOMPARE(stored.value("Directory/SaveImageDir"), m_home->path());
    QCOMPARE(stored.value("Settings/AutoSaveCount"), QString("99"));
    // A key written without its group would be listed by its bare name, so neither of these may
    // exist.
    QVERIFY(!stored.contains("SaveImageDir") && !stored.contains("AutoSaveCount"));
}

void tst_ZebSettings::concurrentReadersAndWritersKeepIniConsistent()
{
    // Has to be a multiple of keys for the final check below to hold: 3000 rounds over 40 keys
    // write each key 75 times.
    constexpr int rounds = 3000;
    constexpr int keys = 40;
    // Held by pointer so that the store can be destroyed by reset() before the file is read, while
    // the lambda uses it by reference until then.
    auto store = std::make_unique<ZebSettings>();
    // Each thread writes to its own group and reads every value back at once. The value carries
    // the group name and the round, as in ThreadA2999, so a value from the other thread or from an
    // earlier round counts as a misread. Each thread has its own counter, which needs no lock and
    // is read after join().
    const auto worker = [&store](const QString& group, int* misreads) {
        for (int i = 0; i < rounds; ++i) {
            const QString key = QString("Key%1").arg(i % keys);
            store->setValue(group, key, group + QString::number(i));
            if (store->value(group, key).toString() != group + QString::number(i))
                ++*misreads;
        }
    };
    int misreadsA = 0;
    int misreadsB = 0;
    std::thread a(worker, QString("ThreadA"), &misreadsA);
    std::thread b(worker, QString("ThreadB"), &misreadsB);
    a.join();
    b.join();
    // Both threads must have been joined by now, since they use the store through this pointer.
    store.reset();

    QCOMPARE(misreadsA, 0);
    QCOMPARE(misreadsB, 0);
    QSettings ini(mainIniPath(), QSettings::IniFormat);
    // A group mixed up between the threads would show as an additional name here or as a nested
    // group in the check below.
    QCOMPARE(ini.childGroups(), QStringList({"Directory", "MainWindow", "Settings", "ThreadA", "ThreadB"}));
    for (const QString group : {"ThreadA", "ThreadB"}) {
        ini.beginGroup(group);
        QVERIFY(ini.childGroups().isEmpty());
        QCOMPARE(ini.childKeys().size(), keys);
        for (int k = 0; k < keys; ++k) {
            // The last round that wrote key k: for k = 0 it is 2960 and for k = 39 it is 2999,
            // each leaving the remainder k when divided by 40.
            const int last = rounds - keys + k;
            QCOMPARE(ini.value(QString("Key%1").arg(k)).toString(), group + QString::number(last));
        }
        ini.endGroup();
    }
    KeyValues all = readAll(mainIniPath());
    // keys() returns a separate list, so removing entries from the map does not disturb the loop.
    for (const QString& key : all.keys()) {
        if (key.startsWith("Thread"))
            all.remove(key);
    }
    // With the thread groups taken out, the defaults written at the start must be left exactly as
    // they were.
    QCOMPARE(all, defaults(dataFolder()));
}

QTEST_MAIN(tst_ZebSettings)
#include "tst_ZebSettings.moc"
