/*
 * Checks how tl_settings.xml and tl_preferred.xml are created, validated, read and written through
 * ZebUtil and ZebTLPreferredList. The usual path is loadTLSettingsDocument(), which keeps a valid
 * file or replaces a missing or damaged one by a scan of the producer folders, then
 * updateTLSettings(), which reads the file into a search path and an entry list. The tests reach
 * the scan by pointing GENICAM_GENTL64_PATH at temporary folders. They share one configuration
 * folder: tl_settings.xml is removed after each test, while the preferred file must be there
 * before the first scan and stays.
 */
#include "ZebSettings.h"
#include "ZebTLPreferredList.h"
#include "ZebUtil.h"
#include "ZebTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using EnabledByName = QMap<QString, bool>;

// Other tests cut or edit this text to get damaged variants, so a change to its tags or length
// changes those cases too.
const char kValidFile[] =
    "<TLSetting>\n"
    "    <AdditionalSearchPath>/opt/extra</AdditionalSearchPath>\n"
    "    <TransportLayerList>\n"
    "        <TransportLayer name=\"a.cti\"><Path>/p/a.cti</Path><Enabled>True</Enabled></TransportLayer>\n"
    "    </TransportLayerList>\n"
    "</TLSetting>\n";

// Replaces the old content. The file is closed on return, so code called next sees all of it. A
// failed open marks the test as failed but leaves this helper alone.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

// Returns an empty array for a missing or unreadable file, the same as for an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each producer file gets the same content, so differences in a scan result can come from the file
// names alone.
void touch(const QString& path)
{
    writeFile(path, "[TransportLayer]\n");
}

// The map drops the order and merges entries of equal name, so tests that care about duplicates
// must also compare the count.
EnabledByName enabledByName(const ZebTLSettingsEntryList& entries)
{
    EnabledByName map;
    for (const ZebTLSettingsEntry& entry : entries)
        map.insert(entry.name, entry.enabled);
    return map;
}

} // namespace

class tst_ZebTLSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void defaultScan_data();
    void defaultScan();
    void defaultScanVisitsEveryFolderOfTheSearchPath();
    void writtenFileHasNoDeclarationAndIndentationFour();
    void checkTLSettingsFile_data();
    void checkTLSettingsFile();
    void checkOnlyLeavesTheDocumentUntouched();
    void readTLSettings_data();
    void readTLSettings();
    void damagedFileIsReplacedByTheDefaultScan_data();
    void damagedFileIsReplacedByTheDefaultScan();
    void validFileIsKept();
    void updateFailureLeavesOutputsUntouched();
    void saveRoundTrip();
    void preferredFileWrittenWhenMissing();
    void preferredEntriesExtendTheList();
    void foreignPreferredFileLeavesOnlyTheBuiltInEntry();

private:
    // Usable once initTestCase() has set the folder.
    QString configFile(const QString& name) const { return m_configFolder + '/' + name; }
    // Scans a fresh producer folder holding the given files through the start-up path.
    void scanFolder(const QStringList& files, ZebTLSettingsEntryList& entries);

    // Set once and then shared by all tests.
    QString m_configFolder;
};

void tst_ZebTLSettings::initTestCase()
{
    m_configFolder = ZebSettings::instance().configFolder();
    // The folder is not created here, so asking ZebSettings for it must be enough to make it
    // exist.
    QVERIFY(QDir(m_configFolder).exists());
    // The process-wide preferred list is built on first use from this file.
    writeFile(configFile("tl_preferred.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<TLSettingPreferred>\n"
              "    <TransportLayer><Vendor>X</Vendor><TLName>vendor_x.cti</TLName></TransportLayer>\n"
              "</TLSettingPreferred>\n");
}

void tst_ZebTLSettings::cleanup()
{
    // The preferred file is left alone because the process-wide list has been built from it. A
    // leftover settings file, however, would be kept by the next load and suppress its scan.
    QFile::remove(configFile("tl_settings.xml"));
}

// Expects the settings file to be missing or damaged, since a valid one would be kept and no scan
// would run. The temporary folder is gone on return, so callers can use names and flags of the
// entries but not open their paths.
void tst_ZebTLSettings::scanFolder(const QStringList& files, ZebTLSettingsEntryList& entries)
{
    QTemporaryDir producers;
    for (const QString& name : files)
        touch(producers.path() + '/' + name);
    // Has to be set before the load below, because that call does the scan and writes the result
    // to the file.
    ZebScopedEnv env("GENICAM_GENTL64_PATH", QFile::encodeName(producers.path()));

    QDomDocument document;
    ZebUtil::loadTLSettingsDocument(document);
    // A preset text shows that the update really stores an empty search path and does not just
    // leave the argument alone.
    QString additional = "untouched";
    QVERIFY(ZebUtil::updateTLSettings(document, additional, entries));
    QCOMPARE(additional, QString());
    for (const ZebTLSettingsEntry& entry : entries)
        QCOMPARE(entry.path, producers.path() + '/' + entry.name);
}

void tst_ZebTLSettings::defaultScan_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<EnabledByName>("expected");

    // coaxlink.cti is enabled by the entry built into the preferred list, other.cti is listed but
    // stays disabled.
    QTest::newRow("own producers and the built-in preferred one")
        << QStringList{"zk_gev_tl.cti", "zk_u3v_tl.cti", "coaxlink.cti", "other.cti"}
        << EnabledByName{{"zk_gev_tl.cti", true},
                         {"zk_u3v_tl.cti", true},
                         {"coaxlink.cti", true},
                         {"other.cti", false}};
    // An own producer is recognised by a part of its file name, with its case:
    // "my_zk_gev_tl_v2.cti" contains "zk_gev_tl" and is enabled, "ZK_GEV_TL.cti" is not.
    QTest::newRow("camera link and names containing the producer's")
        << QStringList{"zk_cl_tl.cti", "my_zk_gev_tl_v2.cti", "ZK_GEV_TL.cti"}
        << EnabledByName{{"zk_cl_tl.cti", true},
                         {"my_zk_gev_tl_v2.cti", true},
                         {"ZK_GEV_TL.cti", false}};
    // vendor_x.cti comes from the preferred file written in initTestCase(). Two names differ in
    // case only, so this row needs a file system that keeps them apart.
    QTest::newRow("preferred file names are case-sensitive")
        << QStringList{"vendor_x.cti", "Vendor_X.cti", "Coaxlink.cti"}
        << EnabledByName{{"vendor_x.cti", true}, {"Vendor_X.cti", false}, {"Coaxlink.cti", false}};
    // The suffix is compared without regard to case, unlike the rest of the name, so ".CTI" is
    // found. Files with another last suffix and names starting with a dot get no entry.
    QTest::newRow("suffix in any case, other files skipped")
        << QStringList{"zk_u3v_tl.CTI", "readme.txt", "zk_gev_tl.cti.bak", ".hidden.cti"}
        << EnabledByName{{"zk_u3v_tl.CTI", true}};
}

void tst_ZebTLSettings::defaultScan()
{
    QFETCH(QStringList, files);
    QFETCH(EnabledByName, expected);

    ZebTLSettingsEntryList entries;
    scanFolder(files, entries);
    // A failed check inside scanFolder() returns from that helper only, so the test has to stop by
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Compared before the maps, which would hide a producer listed twice.
    QCOMPARE(entries.count(), expected.count());
    QCOMPARE(enabledByName(entries), expected);
}

void tst_ZebTLSettings::defaultScanVisitsEveryFolderOfTheSearchPath()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QTemporaryDir third;
    touch(first.path() + "/zk_gev_tl.cti");
    touch(second.path() + "/zk_gev_tl.cti");
    touch(third.path() + "/other.cti");
    // A folder whose name ends in .cti must not be taken for a producer; the count of three below
    // would show it.
    QDir(first.path()).mkdir("folder.cti");
    // Semicolon and colon both separate folders. The empty pieces from ";;" and the trailing ";"
    // are skipped, which leaves three folders.
    ZebScopedEnv env("GENICAM_GENTL64_PATH",
                     QFile::encodeName(first.path() + ";;" + second.path() + ":" + third.path() + ";"));

    QDomDocument document;
    ZebUtil::loadTLSettingsDocument(document);
    QString additional;
    ZebTLSettingsEntryList entries;
    QVERIFY(ZebUtil::updateTLSettings(document, additional, entries));

    QCOMPARE(entries.count(), 3);
    // Entries follow the order of the search path, and the same file name in two folders gives two
    // entries, told apart by their path.
    QCOMPARE(entries.at(0).path, first.path() + "/zk_gev_tl.cti");
    QCOMPARE(entries.at(1).path, second.path() + "/zk_gev_tl.cti");
    QCOMPARE(entries.at(2).path, third.path() + "/other.cti");
    // Keeps the entry order and leaves out other.cti, which is disabled.
    QCOMPARE(ZebUtil::enabledTLPaths(entries),
             QStringList({entries.at(0).path, entries.at(1).path}));
}

void tst_ZebTLSettings::writtenFileHasNoDeclarationAndIndentationFour()
{
    const ZebTLSettingsEntryList entries{{"zk_gev_tl.cti", "/p/zk_gev_tl.cti", true},
                                         {"other.cti", "/p/other.cti", false}};
    QDomDocument null;
    // A null document is refused before anything reaches the disk.
    QVERIFY(!ZebUtil::saveTLSettings(null, "/opt/a", entries));
    QVERIFY(!QFile::exists(configFile("tl_settings.xml")));

    QDomDocument document;
    // Starts with a declaration and a foreign root to show that saving replaces the document's
    // whole content and not just its entries.
    QVERIFY(document.setContent(QStringLiteral("<?xml version=\"1.0\"?><Old/>")));
    QVERIFY(ZebUtil::saveTLSettings(document, "/opt/a;/opt/b", entries));
    QCOMPARE(document.documentElement().tagName(), QString("TLSetting"));

    const QStringList lines = zebReadLines(configFile("tl_settings.xml"));
    // One line for the root, which is checked apart, and the twelve lines of the expected list.
    QCOMPARE(lines.count(), 13);
    // Attribute order is the DOM's own.
    QVERIFY2(lines.at(0).startsWith("<TLSetting "), qPrintable(lines.at(0)));
    QVERIFY(lines.at(0).contains("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""));
    QVERIFY(lines.at(0).contains("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    const QStringList expected{
        "    <AdditionalSearchPath>/opt/a;/opt/b</AdditionalSearchPath>",
        "    <TransportLayerList>",
        "        <TransportLayer name=\"zk_gev_tl.cti\">",
        "            <Path>/p/zk_gev_tl.cti</Path>",
        "            <Enabled>True</Enabled>",
        "        </TransportLayer>",
        "        <TransportLayer name=\"other.cti\">",
        "            <Path>/p/other.cti</Path>",
        "            <Enabled>False</Enabled>",
        "        </TransportLayer>",
        "    </TransportLayerList>",
        "</TLSetting>"};
    QCOMPARE(lines.mid(1), expected);
}

void tst_ZebTLSettings::checkTLSettingsFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("passes");

    QTest::newRow("valid") << QByteArray(kValidFile) << true;
    // The check looks at the structure, not at the values: an empty search path and a
    // TransportLayer without name or children are enough.
    QTest::newRow("empty search path, declaration")
        << QByteArray("<?xml version=\"1.0\"?><TLSetting><AdditionalSearchPath/><TransportLayerList>"
                      "<TransportLayer/></TransportLayerList></TLSetting>")
        << true;
    // AdditionalSearchPath must occur exactly once, so this row has one too many and the next has
    // none.
    QTest::newRow("two AdditionalSearchPath")
        << QByteArray("<TLSetting><AdditionalSearchPath/><AdditionalSearchPath/><TransportLayerList>"
                      "<TransportLayer/></TransportLayerList></TLSetting>")
        << false;
    QTest::newRow("no AdditionalSearchPath")
        << QByteArray("<TLSetting><TransportLayerList><TransportLayer/></TransportLayerList></TLSetting>")
        << false;
    // The second list fails the file although it is empty and the first is complete.
    QTest::newRow("two TransportLayerList")
        << QByteArray("<TLSetting><AdditionalSearchPath/><TransportLayerList><TransportLayer/>"
                      "</TransportLayerList><TransportLayerList/></TLSetting>")
        << false;
    // At least one TransportLayer is required, so a file with an empty list counts as damaged and
    // leads to a new scan.
    QTest::newRow("no TransportLayer")
        << QByteArray("<TLSetting><AdditionalSearchPath/><TransportLayerList/></TLSetting>") << false;
    QTest::newRow("other root")
        << QByteArray("<TLSettings><AdditionalSearchPath/><TransportLayerList><TransportLayer/>"
                      "</TransportLayerList></TLSettings>")
        << false;
    // The replacement hits the opening and the closing root tag, so the text stays well-formed and
    // fails for the case of the name alone.
    QTest::newRow("root tag case") << QByteArray(kValidFile).replace("TLSetting>", "tlsetting>") << false;
    // The first 60 bytes end inside the closing tag of AdditionalSearchPath, at "</Additional".
    QTest::newRow("unparsable") << QByteArray(kValidFile).left(60) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_ZebTLSettings::checkTLSettingsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, passes);

    // The buffer is passed unopened, so the function under test has to open the device itself.
    QBuffer device(&content);
    QDomDocument document;
    document.setContent(QStringLiteral("<Before/>"));
    QCOMPARE(ZebUtil::checkTLSettingsFile(document, &device, false), passes);
    // With false as last argument a passing file replaces the document, while a failing one leaves
    // the earlier content in place.
    QCOMPARE(document.documentElement().tagName(), passes ? QString("TLSetting") : QString("Before"));
}

void tst_ZebTLSettings::checkOnlyLeavesTheDocumentUntouched()
{
    QByteArray content(kValidFile);
    QBuffer device(&content);
    QDomDocument document;
    document.setContent(QStringLiteral("<Before/>"));
    // With true the file is only judged: the result is the same, but the parsed content is not
    // handed over.
    QVERIFY(ZebUtil::checkTLSettingsFile(document, &device, true));
    QCOMPARE(document.documentElement().tagName(), QString("Before"));
}

void tst_ZebTLSettings::readTLSettings_data()
{
    QTest::addColumn<QString>("layers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("True") << "<TransportLayer name=\"a.cti\"><Path>/p/a.cti</Path><Enabled>True</Enabled></TransportLayer>"
                          << "a.cti" << "/p/a.cti" << true;
    // Only the exact text "True" enables an entry. This row and the next two show that other case
    // or a trailing blank reads as disabled, not as an error.
    QTest::newRow("lower-case true") << "<TransportLayer name=\"a.cti\"><Path>/p</Path><Enabled>true</Enabled></TransportLayer>"
                                     << "a.cti" << "/p" << false;
    QTest::newRow("TRUE") << "<TransportLayer name=\"a\"><Path>/p</Path><Enabled>TRUE</Enabled></TransportLayer>"
                          << "a" << "/p" << false;
    QTest::newRow("blank after True") << "<TransportLayer name=\"a\"><Path>/p</Path><Enabled>True </Enabled></TransportLayer>"
                                      << "a" << "/p" << false;
    // Child tags are matched without regard to case, in contrast to their values.
    QTest::newRow("tags in other case") << "<TransportLayer name=\"a\"><PATH>/p</PATH><enabled>True</enabled></TransportLayer>"
                                        << "a" << "/p" << true;
    // Missing parts do not drop the entry: it is added with an empty name and disabled, and the
    // unknown child is ignored.
    QTest::newRow("no Enabled, no name") << "<TransportLayer><Path>/p</Path><Other>True</Other></TransportLayer>"
                                         << "" << "/p" << false;
    // Repeated children overwrite each other in document order, so "/2" and False remain.
    QTest::newRow("later child wins") << "<TransportLayer name=\"a\"><Path>/1</Path><Enabled>True</Enabled><Path>/2</Path><Enabled>False</Enabled></TransportLayer>"
                                      << "a" << "/2" << false;
}

void tst_ZebTLSettings::readTLSettings()
{
    QFETCH(QString, layers);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(bool, enabled);

    QDomDocument document;
    QVERIFY(document.setContent("<TLSetting><AdditionalSearchPath>/x;/y</AdditionalSearchPath>"
                                "<TransportLayerList>" + layers + "</TransportLayerList></TLSetting>"));
    QString additional;
    // Starts with one entry to show that reading appends: the old one stays at index 0 and the new
    // one follows, which makes two.
    ZebTLSettingsEntryList entries{{"kept.cti", "/kept", true}};
    QVERIFY(ZebUtil::readTLSettings(document, additional, entries));

    QCOMPARE(additional, QString("/x;/y"));
    QCOMPARE(entries.count(), 2);
    QCOMPARE(entries.at(0).name, QString("kept.cti"));
    QCOMPARE(entries.at(1).name, name);
    QCOMPARE(entries.at(1).path, path);
    QCOMPARE(entries.at(1).enabled, enabled);
}

void tst_ZebTLSettings::damagedFileIsReplacedByTheDefaultScan_data()
{
    QTest::addColumn<QByteArray>("content");
    // Puts a second, empty AdditionalSearchPath in front of the list. The closing list tag has a
    // slash and is not matched, so the text stays well-formed.
    QTest::newRow("two AdditionalSearchPath")
        << QByteArray(kValidFile).replace("<TransportLayerList>", "<AdditionalSearchPath/><TransportLayerList>");
    QTest::newRow("no TransportLayer")
        << QByteArray("<TLSetting><AdditionalSearchPath/><TransportLayerList/></TLSetting>");
    QTest::newRow("not XML") << QByteArray("garbage");
}

void tst_ZebTLSettings::damagedFileIsReplacedByTheDefaultScan()
{
    QFETCH(QByteArray, content);
    // Written before scanFolder(), whose load must find the damaged file and replace it. If it
    // were kept, the entries would not match the folder's two producers.
    writeFile(configFile("tl_settings.xml"), content);

    ZebTLSettingsEntryList entries;
    scanFolder({"zk_gev_tl.cti", "other.cti"}, entries);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(enabledByName(entries), EnabledByName({{"zk_gev_tl.cti", true}, {"other.cti", false}}));
}

void tst_ZebTLSettings::validFileIsKept()
{
    writeFile(configFile("tl_settings.xml"), kValidFile);
    QTemporaryDir producers;
    // Gives a scan something to find. If one ran by mistake, zk_gev_tl.cti would show up in place
    // of a.cti.
    touch(producers.path() + "/zk_gev_tl.cti");
    ZebScopedEnv env("GENICAM_GENTL64_PATH", QFile::encodeName(producers.path()));

    QDomDocument document;
    ZebUtil::loadTLSettingsDocument(document);
    // Compared byte by byte, so a rewrite of the same settings in another layout would fail as
    // well.
    QCOMPARE(readFile(configFile("tl_settings.xml")), QByteArray(kValidFile));
    // Only the declaration until the file is loaded.
    QVERIFY(document.documentElement().isNull());
    // A declaration appears in the DOM as a processing instruction, whose node name is its target,
    // "xml".
    QCOMPARE(document.firstChild().nodeName(), QString("xml"));

    QString additional;
    ZebTLSettingsEntryList entries;
    // This second step brings in the content of the file; the load before it only made sure that a
    // usable file exists.
    QVERIFY(ZebUtil::updateTLSettings(document, additional, entries));
    QCOMPARE(additional, QString("/opt/extra"));
    QCOMPARE(entries.count(), 1);
    QCOMPARE(entries.at(0).path, QString("/p/a.cti"));
    QVERIFY(entries.at(0).enabled);
}

void tst_ZebTLSettings::updateFailureLeavesOutputsUntouched()
{
    QDomDocument document;
    QString additional = "before";
    ZebTLSettingsEntryList entries{{"kept.cti", "/kept", true}};

    // The first call finds no file, and updating alone does not create one. The second finds a
    // file without a TransportLayerList. Both must fail and leave the preset path and entry as
    // they were.
    QVERIFY(!ZebUtil::updateTLSettings(document, additional, entries));
    writeFile(configFile("tl_settings.xml"), "<TLSetting><AdditionalSearchPath/></TLSetting>");
    QVERIFY(!ZebUtil::updateTLSettings(document, additional, entries));

    QCOMPARE(additional, QString("before"));
    QCOMPARE(entries.count(), 1);
}

void tst_ZebTLSettings::saveRoundTrip()
{
    // Non-ASCII letters in a path must survive writing and reading, so encoding errors show up
    // here.
    const ZebTLSettingsEntryList saved{{"zk_u3v_tl.cti", QString::fromUtf8("/home/jürgen/Größe/zk_u3v_tl.cti"), true},
                                       {"other.cti", "/p/other.cti", false}};
    // The first round saves an empty search path, the second a non-ASCII one over the file left by
    // the first, so old content must not shine through.
    for (const QString& additional : {QString(), QString::fromUtf8("/opt/Kameras;/ÿ/ţ")}) {
        QDomDocument document;
        // Used here to get a document that is not null, which saveTLSettings() requires. What a
        // first load writes to the file is overwritten by the save.
        ZebUtil::loadTLSettingsDocument(document);
        QVERIFY(ZebUtil::saveTLSettings(document, additional, saved));

        QDomDocument reread;
        // Preset so that the round with the empty search path proves the value was read.
        QString readAdditional = "not read";
        ZebTLSettingsEntryList read;
        QVERIFY(ZebUtil::updateTLSettings(reread, readAdditional, read));
        QCOMPARE(readAdditional, additional);
        QCOMPARE(read.count(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(read.at(i).name, saved.at(i).name);
            QCOMPARE(read.at(i).path, saved.at(i).path);
            QCOMPARE(read.at(i).enabled, saved.at(i).enabled);
        }
    }
}

void tst_ZebTLSettings::preferredFileWrittenWhenMissing()
{
    QTemporaryDir folder;
    // A list of its own in a temporary folder, independent of the process-wide one and of the
    // shared preferred file.
    const ZebTLPreferredList list(folder.path());

    // The built-in entry is in memory only: the file written here has an empty root element and
    // does not list it.
    QCOMPARE(list.entries().count(), 1);
    QCOMPARE(list.entries().at(0).vendor, QString("Euresys"));
    QCOMPARE(list.entries().at(0).tlName, QString("coaxlink.cti"));

    const QStringList lines = zebReadLines(folder.path() + "/tl_preferred.xml");
    // The declaration and a self-closing root. Unlike the settings file, this one does start with
    // a declaration.
    QCOMPARE(lines.count(), 2);
    QCOMPARE(lines.at(0), QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY2(lines.at(1).startsWith("<TLSettingPreferred ") && lines.at(1).endsWith("/>"),
             qPrintable(lines.at(1)));
    QVERIFY(lines.at(1).contains("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""));
    QVERIFY(lines.at(1).contains("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
}

void tst_ZebTLSettings::preferredEntriesExtendTheList()
{
    QTemporaryDir folder;
    // Holds a plain entry, one with tags in other case and a repeated name, and one without
    // children.
    const QByteArray content =
        "<TLSettingPreferred>\n"
        "    <TransportLayer><Vendor>A</Vendor><TLName>a.cti</TLName></TransportLayer>\n"
        "    <TransportLayer><vendor>B</vendor><TLNAME>b1.cti</TLNAME><TLName>b.cti</TLName></TransportLayer>\n"
        "    <TransportLayer/>\n"
        "</TLSettingPreferred>\n";
    writeFile(folder.path() + "/tl_preferred.xml", content);

    const ZebTLPreferredList list(folder.path());
    // An existing file is read but not written back.
    QCOMPARE(readFile(folder.path() + "/tl_preferred.xml"), content);
    QStringList seen;
    for (const ZebTLPreferredList::Entry& entry : list.entries())
        seen << entry.vendor + '|' + entry.tlName;
    // The built-in entry comes first, then those of the file in their order. For B the later
    // TLName replaces b1.cti, and the empty element still counts, as an entry with two empty
    // texts.
    QCOMPARE(seen, QStringList({"Euresys|coaxlink.cti", "A|a.cti", "B|b.cti", "|"}));
    QVERIFY(list.containsTLName("b.cti"));
    // The lookup by file name respects case, which is why the scan leaves "Vendor_X.cti" disabled.
    QVERIFY(!list.containsTLName("B.cti"));
}

void tst_ZebTLSettings::foreignPreferredFileLeavesOnlyTheBuiltInEntry()
{
    QTemporaryDir folder;
    // The entry itself is well-formed, so it can be turned down only because of the root element's
    // name.
    const QByteArray content =
        "<Other><TransportLayer><Vendor>A</Vendor><TLName>a.cti</TLName></TransportLayer></Other>";
    writeFile(folder.path() + "/tl_preferred.xml", content);

    const ZebTLPreferredList list(folder.path());
    QCOMPARE(list.entries().count(), 1);
    // The foreign file is left as it is and not replaced by a new one, unlike a damaged
    // tl_settings.xml.
    QCOMPARE(readFile(folder.path() + "/tl_preferred.xml"), content);
}

// The moc output has to be included after the class, because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(tst_ZebTLSettings)
#include "tst_ZebTLSettings.moc"
