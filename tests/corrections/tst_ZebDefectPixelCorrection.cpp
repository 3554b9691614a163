// The defect-pixel correction window over the simulated cameras: as built,
// map files, and the map's transfer to and from the camera in feature and
// register mode on big- and little-endian transport layers.

#include "DialogAnswers.h"
#include "ZebCamera.h"
#include "ZebDefectPixelCorrection.h"
#include "ZebFeatureManager.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QByteArray kMono = "ZKG130M-21A0011";   // GEV, features, revision 3, big-endian
const QByteArray kLink = "ZKC400M-23D0003";   // Camera Link, registers, revision 2, big-endian
const QByteArray kUsb = "ZKU230C-22C0007";    // U3V, features, revision 4, native order, colour
const QByteArray kGev4 = "ZKG140M-0000R4";    // GEV added in the test, revision 4
// Addresses of single words are passed as literals where used: 0x10004014 selects the map,
// 0x10004018 clears it and 0x10004020 holds the capacity. Fault keys spell the same addresses as
// text, so a change here must be repeated there.
constexpr quint64 kControl = 0x10004000;
constexpr quint64 kSize = 0x1000401C;
constexpr quint64 kMap = 0x10025000;

// How the window must talk to one camera: by registers or by features, and whether its register
// words need swapping. makeTool() hands both flags to the window.
struct Camera {
    QByteArray id;
    bool registers;
    bool bigEndian;
};

// An id that is neither the Camera Link nor the U3V one counts as feature mode and big-endian,
// which covers both GEV cameras.
Camera cameraOf(const QByteArray& id)
{
    if (id == kLink)
        return {id, true, true};
    if (id == kUsb)
        return {id, false, false};
    return {id, false, true};
}

// Keeps the map's own order, so a comparison checks order as well as content. An empty map gives
// an empty string, two entries give "(5,7,1) (3,4,1)".
QString entriesText(const ZebDefectPixelMap& map)
{
    QStringList out;
    for (const ZebDefectPixelEntry& e : map.entries())
        out << QStringLiteral("(%1,%2,%3)").arg(e.x).arg(e.y).arg(e.value);
    return out.join(QLatin1Char(' '));
}

// Spaces between the bytes let a failed QCOMPARE show which byte differs.
QByteArray hex(const QByteArray& bytes)
{
    return bytes.toHex(' ');
}
} // namespace

class tst_ZebDefectPixelCorrection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowAsBuilt_data();
    void windowAsBuilt();
    void exportWritesTheMap_data();
    void exportWritesTheMap();
    void saveButtonReports();
    void importReadsTheFileAndRemembersTheFolder();
    void importFailuresKeepTheMap_data();
    void importFailuresKeepTheMap();
    void importPastTheCapacityTellsTheDropped();
    void importOnRevision4ComputesCodes();
    void upload_data();
    void upload();
    void uploadWithoutQualifyingEntryWritesNothing();
    void uploadSkipsOutOfRangeEntriesAndTells();
    void uploadRefusalsKeepTheMap_data();
    void uploadRefusalsKeepTheMap();
    void uploadButtonRefusesWhileStreaming();
    void download_data();
    void download();
    void downloadFailures_data();
    void downloadFailures();
    void registerModeSettings();

private:
    ZebDefectPixelCorrection* makeTool(const QByteArray& id);
    void fillMap(const QVector<ZebDefectPixelEntry>& entries);
    // Looks back to the last mark, set by makeTool() and fillMap(). Plain register traffic and the
    // writing of bool features pass the filter; feature reads and integer features do not, so a
    // camera in feature mode shows few calls here.
    QStringList registerCalls() const
    {
        return m_calls.sinceMark().filter(QRegularExpression("^ZKDevice(Read|Write) |^ZKFeatureSetValueBool"));
    }
    // The file closes when f leaves scope, so the content is on disk before the caller passes the
    // path on. The path comes back even if the file could not be opened.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_tmp.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
    QTemporaryDir m_tmp;
    DialogAnswers m_dialogs;
    // The window deletes itself on close, and the QPointer then turns null, so the delete in
    // cleanup() has nothing left to do instead of freeing the window twice.
    QPointer<ZebDefectPixelCorrection> m_tool;
    // Set by makeTool(). Tests that read or plant register words take the byte order from here, so
    // it is meaningful after makeTool() has succeeded.
    Camera m_info {};
};

void tst_ZebDefectPixelCorrection::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_tmp.isValid());
}

void tst_ZebDefectPixelCorrection::cleanupTestCase()
{
    m_sim.unload();
}

// A fresh SDK for every test: the cameras' maps and settings start as described.
void tst_ZebDefectPixelCorrection::init()
{
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
    m_sim->reset();
    m_dialogs = DialogAnswers();
    m_dialogs.install();
    // Each test starts with this remembered folder. Tests that expect a new folder therefore use a
    // QTemporaryDir of their own; with a file inside m_tmp the setting would look unchanged.
    ZebSettings::instance().setValue("Directory", "PDCSettingsFileDir", m_tmp.path());
}

void tst_ZebDefectPixelCorrection::cleanup()
{
    // The order matters: the window was built on the camera's feature managers, so it goes before
    // the camera is closed, and the camera is closed before the SDK behind it is reset and
    // unloaded.
    delete m_tool;
    m_camera.close();
    m_sim->reset();
    m_sim.unload();
    DialogAnswers::uninstall();
}

// Opens the camera and builds the window on it, without a parent widget. Returns nullptr if no
// camera has this id, which callers catch with QVERIFY. Calls made while opening and building lie
// before the mark and are not counted by the test.
ZebDefectPixelCorrection* tst_ZebDefectPixelCorrection::makeTool(const QByteArray& id)
{
    // This camera is not part of the simulation after a reset, so it has to be added before open()
    // searches for it. Its capacity of 3 is what the import test overruns.
    if (id == kGev4)
        m_sim->addCamera("ZK_GEV_IF_0", "id=" + id + ";model=ZKG-140M;serial=0000R4;features=defectPixel;"
                                        "defectPixelRevision=4;defectPixelCapacity=3");
    ZebCamera* camera = m_camera.open(
        [&](const ZebCameraInfo& info) { return QByteArray(info.deviceInfo.id) == id; }, ZK_ACCESS_CONTROL);
    if (!camera)
        return nullptr;
    m_info = cameraOf(id);
    m_tool = new ZebDefectPixelCorrection(camera->deviceFeatureManager(), camera->remoteDeviceFeatureManager(),
                                          QString::fromLatin1(id), m_info.registers, nullptr);
    // Must match the camera's byte order, or each register word is read back to front: a 1 becomes
    // 0x01000000.
    m_tool->setSwapRegisterBytes(m_info.bigEndian);
    m_calls.mark();
    return m_tool;
}

// Replaces the window's map with the given entries. A failing QVERIFY in here leaves just this
// helper, and the calling test runs on. The new mark hides earlier calls, so a test that counts
// register writes selects its map before it calls this.
void tst_ZebDefectPixelCorrection::fillMap(const QVector<ZebDefectPixelEntry>& entries)
{
    m_tool->_resetMap();
    for (const ZebDefectPixelEntry& e : entries)
        QVERIFY(m_tool->_addMapEntry(e.x, e.y, e.value));
    m_calls.mark();
}

// ---- As built ------------------------------------------------------------------

void tst_ZebDefectPixelCorrection::windowAsBuilt_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QStringList>("tabs");
    const QStringList both {"Dark Image Input Parameters", "Bright Image Input Parameters"};
    QTest::newRow("GEV mono") << kMono << 3 << both;
    QTest::newRow("Camera Link") << kLink << 2 << both;
    // The colour camera has the dark tab alone, and the test derives isColour() from that: one tab
    // means colour.
    QTest::newRow("U3V colour") << kUsb << 4 << QStringList {"Dark Image Input Parameters"};
}

void tst_ZebDefectPixelCorrection::windowAsBuilt()
{
    QFETCH(QByteArray, id);
    QFETCH(int, revision);
    QFETCH(QStringList, tabs);
    QVERIFY(makeTool(id));
    QCOMPARE(m_tool->windowTitle(), "Defect Pixel Correction (" + QString::fromLatin1(id) + ")");
    QVERIFY(m_tool->windowFlags() & Qt::Window);
    // Closing the window destroys it, so nothing may hold a plain pointer to it past that point.
    QVERIFY(m_tool->testAttribute(Qt::WA_DeleteOnClose));
    // 543 x 620 at least, wider where the fonts need it.
    QCOMPARE(m_tool->minimumSize(), QSize(543, 620).expandedTo(m_tool->minimumSizeHint()));
    QVERIFY(m_tool->width() >= m_tool->sizeHint().width());
    QCOMPARE(m_tool->revision(), revision);
    QCOMPARE(m_tool->isColour(), tabs.size() == 1);
    QCOMPARE(m_tool->lastFolder(), m_tmp.path());
    auto* tabWidget = m_tool->findChild<QTabWidget*>("tabWidget");
    QStringList seen;
    for (int i = 0; i < tabWidget->count(); ++i)
        seen << tabWidget->tabText(i);
    QCOMPARE(seen, tabs);
    // The last tab is in front: index 1 with two tabs, index 0 with one.
    QCOMPARE(tabWidget->currentIndex(), tabs.size() - 1);
    // Without a map there is nothing to send or save, so both buttons start disabled.
    QVERIFY(!m_tool->findChild<QPushButton*>("btnUploadMapToCam")->isEnabled());
    QVERIFY(!m_tool->findChild<QPushButton*>("btnSaveMapToFile")->isEnabled());
    QCOMPARE(m_tool->findChild<QLineEdit*>("txtAbsoluteThreshold")->text(), QStringLiteral("16"));
    QCOMPARE(m_tool->findChild<QLineEdit*>("txtRelativeThreshold")->text(), QStringLiteral("12"));
    QCOMPARE(m_tool->templates().size(), 34);
    // Having no storage differs from being empty: after an upload the map has storage and a count
    // of 0.
    QVERIFY(!m_tool->map().hasStorage());
    // The capacity before the camera was asked. An import or a download replaces it with the
    // camera's own, 4096 in the tests below.
    QCOMPARE(m_tool->map().capacity(), 10000u);
    m_tool->show();
    // The picture is grabbed once the window is on screen, so that it shows the final layout.
    QVERIFY(QTest::qWaitForWindowExposed(m_tool));
    zebSaveShot(m_tool->grab(), QStringLiteral("defect_pixel_%1.png").arg(QString::fromLatin1(id)));
}

// ---- Files -----------------------------------------------------------------------

void tst_ZebDefectPixelCorrection::exportWritesTheMap_data()
{
    QTest::addColumn<QVector<ZebDefectPixelEntry>>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("content");
    // The suffix .txt is added unless the typed name already ends in it. Another suffix is kept in
    // front of it, so "map.csv" becomes "map.csv.txt".
    QTest::newRow("two entries") << QVector<ZebDefectPixelEntry>{{12, 345, 0}, {5, 7, -1}} << "map" << "map.txt"
                                 << QByteArray("12;345;0\n5;7;-1\n");
    // An empty map is no failure: the export succeeds and leaves a file of 0 bytes.
    QTest::newRow("empty map") << QVector<ZebDefectPixelEntry>{} << "empty.txt" << "empty.txt" << QByteArray();
    QTest::newRow("other suffix") << QVector<ZebDefectPixelEntry>{{1, 2, 3}} << "map.csv" << "map.csv.txt"
                                  << QByteArray("1;2;3\n");
}

// The typed path lies outside the remembered folder, so the test can tell where the dialog started
// (the old folder) from what is stored afterwards (the new one), both in the settings and in the
// window.
void tst_ZebDefectPixelCorrection::exportWritesTheMap()
{
    QFETCH(QVector<ZebDefectPixelEntry>, entries);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, content);
    QVERIFY(makeTool(kMono));
    fillMap(entries);
    QTemporaryDir folder;
    m_dialogs.paths << folder.filePath(typed);
    QVERIFY(m_tool->_exportMap());
    QCOMPARE(m_dialogs.captions, QStringList{"Export Map "});
    QCOMPARE(m_dialogs.folders, QStringList{m_tmp.path()});
    QCOMPARE(m_dialogs.filters, QStringList{"txt (*.txt *.TXT)"});
    QFile file(folder.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    QCOMPARE(ZebSettings::instance().value("Directory", "PDCSettingsFileDir").toString(), folder.path());
    QCOMPARE(m_tool->lastFolder(), folder.path());
}

void tst_ZebDefectPixelCorrection::saveButtonReports()
{
    QVERIFY(makeTool(kMono));
    fillMap({{1, 1, 0}});
    ZebMessageBoxCatcher boxes;
    // One answer for each click: a path for the first, and an empty string for the second, which
    // stands for a cancelled dialog.
    m_dialogs.paths << m_tmp.filePath("saved.txt") << QString();
    // The slot is called by name through the meta-object system. A renamed slot would still
    // compile, and the box count below would then fail.
    QMetaObject::invokeMethod(m_tool, "on_btnSaveMapToFile_clicked");
    QMetaObject::invokeMethod(m_tool, "on_btnSaveMapToFile_clicked"); // cancelled
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.boxes()[0].icon, QMessageBox::Information);
    QCOMPARE(boxes.boxes()[0].title, QStringLiteral("Save Map"));
    // Texts are compared exactly, the two spaces included.
    QCOMPARE(boxes.boxes()[0].text, QStringLiteral("save to file  successful!"));
    QCOMPARE(boxes.boxes()[1].icon, QMessageBox::Critical);
    // A cancelled dialog is reported like a failed save, because _exportMap() returns false for
    // both.
    QCOMPARE(boxes.boxes()[1].text, QStringLiteral("save to file failed!"));
    QCOMPARE(boxes.boxes()[1].parent, m_tool.data());
}

void tst_ZebDefectPixelCorrection::importReadsTheFileAndRemembersTheFolder()
{
    QVERIFY(makeTool(kMono));
    QTemporaryDir folder;
    const QString path = folder.filePath("map.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Line by line: " 5;7;1 " is trimmed and taken; "5;7;2" repeats a position, and the first
    // entry wins; "5;7" has too few fields; the blank line is passed over; "12;345;0;" has a
    // fourth, empty field; "a;7;1" is no number; "3;4;1" is taken though no line end follows. Two
    // entries remain.
    f.write(" 5;7;1 \r\n5;7;2\n5;7\n\n12;345;0;\na;7;1\n3;4;1");
    // Closed before the import, so that the buffered text is in the file when the window reads it.
    f.close();
    m_dialogs.paths << path;
    ZebMessageBoxCatcher boxes;
    QVERIFY(m_tool->_importMap());
    QCOMPARE(entriesText(m_tool->map()), QStringLiteral("(5,7,1) (3,4,1)"));
    QCOMPARE(m_tool->map().capacity(), 4096u);
    QCOMPARE(m_dialogs.captions, QStringList{"Import Map"});
    QCOMPARE(m_dialogs.folders, QStringList{m_tmp.path()});
    QCOMPARE(m_dialogs.filters, QStringList{"txt (*.txt *.TXT)"});
    QCOMPARE(ZebSettings::instance().value("Directory", "PDCSettingsFileDir").toString(), folder.path());
    // Skipped lines and duplicates are passed over silently; a full map does bring up a box, as
    // the capacity test shows.
    QCOMPARE(boxes.count(), 0);
    // Reading the file does not enable the upload button by itself.
    QVERIFY(!m_tool->findChild<QPushButton*>("btnUploadMapToCam")->isEnabled());
    // The next dialog starts in the new folder.
    m_dialogs.paths << QString();
    QVERIFY(!m_tool->_exportMap());
    QCOMPARE(m_dialogs.folders.value(1), folder.path());
}

void tst_ZebDefectPixelCorrection::importFailuresKeepTheMap_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no such file
    QTest::addColumn<QString>("fault");      // feature whose integer read fails
    QTest::addColumn<QString>("box");
    // A line starting with # ends the whole import with a failure. The valid entry (2,2,0) read
    // before it must not reach the map either.
    QTest::newRow("hash line") << QByteArray("2;2;0\n# no map\n3;3;0\n") << "" << "";
    QTest::newRow("hash line first") << QByteArray("#\n") << "" << "";
    QTest::newRow("unreadable file") << QByteArray() << "" << "";
    QTest::newRow("cancelled") << QByteArray("cancel") << "" << "";
    // The one failure in this table that shows a box; the others just return false.
    QTest::newRow("capacity unreadable") << QByteArray("2;2;0\n") << "DefectPixelCorrection_MapMaxSize"
                                         << "Import Map Failed: map capacity unreadable";
}

// The map holds (1,1,0) beforehand and must hold exactly that after each failure, so an import may
// not touch the old map before the new one is complete.
void tst_ZebDefectPixelCorrection::importFailuresKeepTheMap()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QVERIFY(makeTool(kMono));
    fillMap({{1, 1, 0}});
    if (content == "cancel")
        m_dialogs.paths << QString();
    else
        m_dialogs.paths << (content.isEmpty() ? m_tmp.filePath("missing.txt") : writeFile("bad.txt", content));
    // The fault is set after makeTool(), so it hits the capacity read of the import and not the
    // building of the window.
    if (!fault.isEmpty())
        QCOMPARE(m_sim->setFault("ZKFeatureGetValueInt64", fault.toLatin1(), -1010), 0);
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->_importMap());
    QCOMPARE(entriesText(m_tool->map()), QStringLiteral("(1,1,0)"));
    QCOMPARE(boxes.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    if (!box.isEmpty())
        QCOMPARE(boxes.last().title, QStringLiteral("Import Map"));
    QCOMPARE(ZebSettings::instance().value("Directory", "PDCSettingsFileDir").toString(), m_tmp.path());
}

void tst_ZebDefectPixelCorrection::importPastTheCapacityTellsTheDropped()
{
    QVERIFY(makeTool(kGev4)); // capacity 3
    m_dialogs.paths << writeFile("five.txt", "1;1;0\n20;1;0\n40;1;0\n60;1;0\n80;1;0\n");
    ZebMessageBoxCatcher boxes;
    QVERIFY(m_tool->_importMap());
    // Five entries into a capacity of 3: the import still succeeds, 3 are kept, and one box
    // reports the 2 dropped.
    QCOMPARE(m_tool->map().count(), 3u);
    QCOMPARE(boxes.titles(), QStringList{"Import Map"});
    QCOMPARE(boxes.texts(), QStringList{"2 of 5 entries dropped: map capacity 3"});
}

// On revision 4 the values in the file do not survive: each entry gets a code computed from the
// defects around it. The lone pixel (500,400) gets 111, while (10,10) and (11,10), side by side,
// get 112.
void tst_ZebDefectPixelCorrection::importOnRevision4ComputesCodes()
{
    QVERIFY(makeTool(kUsb)); // 1920 x 1200
    m_dialogs.paths << writeFile("coded.txt", "500;400;0\n10;10;0\n11;10;0\n1279;600;0\n1919;600;5\n");
    QVERIFY(m_tool->_importMap());
    // The frame is the sensor's: column 1279 is no edge, the last column is.
    const ZebDefectPixelMap& map = m_tool->map();
    // The first four entries are compared as text. The fifth lies at the frame's edge and is
    // checked through its neighbourhood instead.
    QCOMPARE(entriesText(map).section(' ', 0, 3), QStringLiteral("(500,400,111) (10,10,112) (11,10,112) (1279,600,111)"));
    const ZebDefectMatchTemplate::Neighbourhood edge = map.neighbourhood(4, 1920, 1200);
    // No other listed defect is near column 1919, yet these four cells add up to 4: places beyond
    // the frame count as defective. That is why the edge pixel matches another template than the
    // lone one and does not get 111.
    QCOMPARE(edge[3] + edge[4] + edge[23] + edge[24], 4);
    QCOMPARE(map.entries()[4].value, m_tool->_matchPattern(edge));
    QVERIFY(map.entries()[4].value != 111);
}

// ---- Upload ------------------------------------------------------------------------

void tst_ZebDefectPixelCorrection::upload_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QVector<ZebDefectPixelEntry>>("entries");
    QTest::addColumn<QByteArray>("words"); // the map as the camera holds it
    QTest::addColumn<QString>("enable");   // the call that switches the correction on
    const QVector<ZebDefectPixelEntry> classic {{3, 5, 0}, {2, 2, 4}, {7, 9, 1}};
    const QVector<ZebDefectPixelEntry> coded {{3, 5, 107}, {2, 2, 0}, {8, 1, 111}};
    // On revisions 2 and 3 a word is y in the upper and x in the lower 16 bits, with no room for
    // the value: (3,5) gives 00050003 and (7,9) gives 00090007. The entry with value 4 leaves no
    // word.
    QTest::newRow("GEV features rev 3") << kMono << classic << QByteArray::fromHex("00050003 00090007")
                                        << "ZKFeatureSetValueBool value=1";
    QTest::newRow("CL registers rev 2") << kLink << classic << QByteArray::fromHex("00050003 00090007")
                                        << "ZKDeviceWrite address=0x10004000 length=4";
    // On revision 4 a word is (value - 100) << 28 | y << 14 | x. For (3,5,107) that is 7 << 28 | 5
    // << 14 | 3 = 0x70014003; for (8,1,111) it is 0xB0004008. This camera stores the words low
    // byte first, the GEV one below high byte first.
    QTest::newRow("U3V features rev 4") << kUsb << coded << QByteArray::fromHex("03400170 084000b0")
                                        << "ZKFeatureSetValueBool value=1";
    QTest::newRow("GEV features rev 4") << kGev4 << coded << QByteArray::fromHex("70014003 b0004008")
                                        << "ZKFeatureSetValueBool value=1";
}

void tst_ZebDefectPixelCorrection::upload()
{
    QFETCH(QByteArray, id);
    QFETCH(QVector<ZebDefectPixelEntry>, entries);
    QFETCH(QByteArray, words);
    QFETCH(QString, enable);
    QVERIFY(makeTool(id));
    // Map 1 is the custom map. Map 0, the factory map, refuses the upload. The select comes before
    // fillMap(), whose mark hides its register write.
    QVERIFY(m_tool->_setMapSelect(1));
    fillMap(entries);
    QList<QPair<bool, int>> progress;
    connect(m_tool, &ZebDefectPixelCorrection::actionViewerUpdateProcessBar, this,
            [&](bool done, int percent) { progress << qMakePair(done, percent); });
    ZebMessageBoxCatcher boxes;
    QVERIFY(m_tool->_uploadMapToCamera());
    // Progress runs over all three entries, the skipped one included: 0, 100 / 3 = 33, 200 / 3 =
    // 66, and then 100 with the done flag.
    const QList<QPair<bool, int>> expected {{false, 0}, {false, 33}, {false, 66}, {true, 100}};
    QCOMPARE(progress, expected);
    // Coded entries out of the layout (value 0 on revision 4) are counted; value 4 is never sent.
    QCOMPARE(boxes.count(), m_tool->revision() == 4 ? 1 : 0);

    const QStringList calls = registerCalls();
    // Index of the first call with this prefix, or -1 if there is none.
    const auto first = [&calls](const QString& prefix) {
        for (int i = 0; i < calls.size(); ++i)
            if (calls[i].startsWith(prefix))
                return i;
        return -1;
    };
    const int clear = first("ZKDeviceWrite address=0x10004018 length=4 ");
    const int map = first(QStringLiteral("ZKDeviceWrite address=0x10025000 length=%1 ").arg(words.size()));
    const int on = first(enable);
    // The camera's map is cleared, then written, and the correction is switched on last. Testing
    // clear alone for -1 is enough: a missing map or enable call also has index -1 and breaks the
    // chain of comparisons.
    QVERIFY2(clear >= 0 && clear < map && map < on, qPrintable(calls.join('\n')));

    // Four bytes more than the map are read: the word behind the last entry must be FFFFFFFF, the
    // end word at which a download stops.
    QCOMPARE(hex(m_sim->readRegisters(id, kMap, words.size() + 4)), hex(words + QByteArray(4, '\xFF')));
    // The size register counts words, not bytes: 8 bytes of map give 2, in the camera's byte
    // order.
    QCOMPARE(m_sim->readRegisters(id, kSize, 4), ZebSimControl::wordBytes(quint32(words.size() / 4), m_info.bigEndian));
    bool switchedOn = false;
    m_tool->_getCorrectionEnable(switchedOn);
    QVERIFY(switchedOn);
    // The window's map is empty again.
    QVERIFY(m_tool->map().hasStorage());
    QCOMPARE(m_tool->map().count(), 0u);
}

void tst_ZebDefectPixelCorrection::uploadWithoutQualifyingEntryWritesNothing()
{
    QVERIFY(makeTool(kUsb));
    QVERIFY(m_tool->_setMapSelect(1));
    // Value 0 has no code on revision 4, so neither entry can be sent. The upload has to find that
    // out before it clears the camera's map, hence the check that no write went out.
    fillMap({{3, 5, 0}, {4, 4, 0}});
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->_uploadMapToCamera());
    QCOMPARE(boxes.titles(), QStringList{"Upload Defect Pixel Map "});
    QCOMPARE(boxes.texts(), QStringList{"upload failed: empty map"});
    QVERIFY(registerCalls().filter("ZKDeviceWrite").isEmpty());
    QCOMPARE(m_tool->map().count(), 2u);
    // No map at all says the same.
    delete m_tool;
    QVERIFY(makeTool(kMono));
    QVERIFY(m_tool->_setMapSelect(1));
    // This window never got a map, since fillMap() was not called. The box catcher is still the
    // first one, so the new text is at index 1.
    QVERIFY(!m_tool->_uploadMapToCamera());
    QCOMPARE(boxes.texts().value(1), QStringLiteral("upload failed: empty map"));
}

void tst_ZebDefectPixelCorrection::uploadSkipsOutOfRangeEntriesAndTells()
{
    QVERIFY(makeTool(kMono));
    QVERIFY(m_tool->_setMapSelect(1));
    // The word has 16 bits for each coordinate: 70000 is above 65535 and -2 is negative. The map
    // itself accepts such entries; the upload sorts them out.
    fillMap({{3, 5, 0}, {70000, 5, 0}, {4, -2, 1}});
    int boxesAtTheEnd = -1;
    ZebMessageBoxCatcher boxes;
    connect(m_tool, &ZebDefectPixelCorrection::actionViewerUpdateProcessBar, this, [&](bool done, int) {
        if (done)
            boxesAtTheEnd = boxes.count();
    });
    QVERIFY(m_tool->_uploadMapToCamera());
    QCOMPARE(boxes.titles(), QStringList{" Upload Defect Pixel Map "});
    QCOMPARE(boxes.texts(), QStringList{"2 entries not uploaded: position or code out of range"});
    // The box about the skipped entries comes before the signal that reports the end, so a
    // listener told "done" can rely on the user having been informed.
    QCOMPARE(boxesAtTheEnd, 1);
    QCOMPARE(hex(m_sim->readRegisters(kMono, kMap, 8)), hex(QByteArray::fromHex("00050003 ffffffff")));
}

void tst_ZebDefectPixelCorrection::uploadRefusalsKeepTheMap_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("writes"); // register writes that went out
    QTest::newRow("factory map") << kMono << 0 << "" << "" << " Upload Defect Pixel Map "
                                 << " Upload Failed:  upload to factory map protected !" << 0;
    QTest::newRow("factory map, registers") << kLink << 0 << "" << "" << " Upload Defect Pixel Map "
                                            << " Upload Failed:  upload to factory map protected !" << 0;
    // The refused clear itself counts as a write, so 1 went out. For the refused map write below,
    // clear and map make 2.
    QTest::newRow("clear refused") << kMono << 1 << "ZKDeviceWrite" << "0x10004018" << " Clear map failed         "
                                   << "Protected map" << 1;
    QTest::newRow("map write refused") << kLink << 1 << "ZKDeviceWrite" << "0x10025000" << " Upload Defect Pixel Map "
                                       << " Upload Failed" << 2;
    QTest::newRow("select unreadable") << kMono << 1 << "ZKFeatureGetValueInt64" << "DefectPixelCorrection_MapSelect"
                                       << "" << "get selected map failed!" << 0;
    QTest::newRow("select register unreadable") << kLink << 1 << "ZKDeviceRead" << "0x10004014" << ""
                                                << "get selected map failed!" << 0;
    // Here the map has reached the camera and just the switching on fails. That is a bool feature,
    // so the register writes stay at 2: clear and map.
    QTest::newRow("enable refused") << kMono << 1 << "ZKFeatureSetValueBool" << "DefectPixelCorrectionEnable_Control"
                                    << " Upload Defect Pixel Map " << "map uploaded, correction not switched on" << 2;
}

void tst_ZebDefectPixelCorrection::uploadRefusalsKeepTheMap()
{
    QFETCH(QByteArray, id);
    QFETCH(int, select);
    QFETCH(QString, function);
    QFETCH(QString, key);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, writes);
    QVERIFY(makeTool(id));
    QVERIFY(m_tool->_setMapSelect(select));
    fillMap({{3, 5, 0}, {7, 9, 1}});
    // -1005 reads as success for integers: reads fail with an I/O error.
    if (!function.isEmpty())
        QCOMPARE(m_sim->setFault(function.toLatin1().constData(), key.toLatin1(), function.contains("Get") || function.contains("Read") ? -1010 : -1005), 0);
    QSignalSpy progress(m_tool.data(), &ZebDefectPixelCorrection::actionViewerUpdateProcessBar);
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->_uploadMapToCamera());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QCOMPARE(boxes.last().title, title);
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().parent, m_tool.data());
    QCOMPARE(registerCalls().filter("ZKDeviceWrite").size(), writes);
    // A refusal keeps the map; once the map went out, the window's map is empty as after any upload.
    QCOMPARE(entriesText(m_tool->map()), writes == 2 && text.startsWith("map uploaded") ? QString()
                                                                                       : QStringLiteral("(3,5,0) (7,9,1)"));
    // A failed upload may report progress, but must not send the done flag.
    for (const QList<QVariant>& signal : qAsConst(progress))
        QVERIFY(!signal.value(0).toBool());
}

void tst_ZebDefectPixelCorrection::uploadButtonRefusesWhileStreaming()
{
    QVERIFY(makeTool(kMono));
    QVERIFY(m_tool->_setMapSelect(1));
    fillMap({{3, 5, 0}});
    QVERIFY(!m_tool->_isTLParamsLocked());
    // The lock is set in the simulated camera directly, as a running stream would leave it, so no
    // streaming has to be started.
    QCOMPARE(m_sim->setValue(m_camera.camera()->remoteDeviceHandle(), "TLParamsLocked", "1"), 0);
    QVERIFY(m_tool->_isTLParamsLocked());
    ZebMessageBoxCatcher boxes;
    // Goes through the button's slot, where the lock has to stop the upload before any register
    // write.
    QMetaObject::invokeMethod(m_tool, "on_btnUploadMapToCam_clicked");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().title, QStringLiteral("Upload Map"));
    QCOMPARE(boxes.last().text, QStringLiteral("stop streaming before uploading map to camera"));
    QVERIFY(registerCalls().filter("ZKDeviceWrite").isEmpty());
    QCOMPARE(m_tool->map().count(), 1u);
}

// ---- Download ----------------------------------------------------------------------

void tst_ZebDefectPixelCorrection::download_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("words"); // planted into the custom map, camera order
    QTest::addColumn<quint32>("size");     // planted map size
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("length");       // bytes read from the map
    // Size 3 makes the window read 3 * 4 = 12 bytes, but the second word is the end word, so the
    // entry behind it is not taken.
    QTest::newRow("end word stops") << kMono << QByteArray::fromHex("00050003 ffffffff 00070009") << 3u
                                    << "(3,5,0)" << 12;
    QTest::newRow("duplicates") << kMono << QByteArray::fromHex("00050003 00050003") << 2u << "(3,5,0)" << 8;
    QTest::newRow("U3V revision 4") << kUsb << QByteArray::fromHex("03400170") << 1u << "(3,5,107)" << 4;
    // The size 5000 is cut to the capacity of 4096 words, so 4 * 4096 = 16384 bytes are read. A
    // map size from the camera must not set the read length unchecked.
    QTest::newRow("size past the capacity") << kLink << QByteArray::fromHex("00050003") << 5000u << "(3,5,0)"
                                            << 4 * 4096;
    // Length -1 stands for no read of the map at all: with size 0 the download succeeds and leaves
    // an empty map.
    QTest::newRow("empty map") << kLink << QByteArray() << 0u << "" << -1;
}

void tst_ZebDefectPixelCorrection::download()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, words);
    QFETCH(quint32, size);
    QFETCH(QString, entries);
    QFETCH(int, length);
    QVERIFY(makeTool(id));
    // Selected before the planting, so that the words go into the custom map.
    QVERIFY(m_tool->_setMapSelect(1));
    QCOMPARE(m_sim->writeRegisters(id, kMap, words), 0);
    QCOMPARE(m_sim->writeRegisterWord(id, kSize, size, m_info.bigEndian), 0);
    // An entry of the window's own, which the download must replace and not add to. The mark set
    // here also hides the earlier calls.
    fillMap({{1, 1, 0}});
    QVERIFY(m_tool->_downloadMap());
    QCOMPARE(entriesText(m_tool->map()), entries);
    QCOMPARE(m_tool->map().capacity(), 4096u);
    const QStringList reads = registerCalls().filter("ZKDeviceRead address=0x10025000");
    if (length < 0)
        QVERIFY(reads.isEmpty());
    else
        QCOMPARE(reads.value(0).section(' ', 2, 2), QStringLiteral("length=%1").arg(length));
}

void tst_ZebDefectPixelCorrection::downloadFailures_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box");
    // A failed read of the map returns false without a box; an unreadable capacity brings up a box
    // with an empty title.
    QTest::newRow("map read fails") << kMono << "ZKDeviceRead" << "0x10025000" << "";
    QTest::newRow("capacity unreadable") << kMono << "ZKFeatureGetValueInt64" << "DefectPixelCorrection_MapMaxSize"
                                         << " Download Map Failed: empty map!";
    QTest::newRow("capacity register unreadable") << kLink << "ZKDeviceRead" << "0x10004020"
                                                  << " Download Map Failed: empty map!";
}

void tst_ZebDefectPixelCorrection::downloadFailures()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, function);
    QFETCH(QString, key);
    QFETCH(QString, box);
    QVERIFY(makeTool(id));
    fillMap({{1, 1, 0}});
    QCOMPARE(m_sim->setFault(function.toLatin1().constData(), key.toLatin1(), -1010), 0);
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->_downloadMap());
    QCOMPARE(boxes.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    if (!box.isEmpty())
        QCOMPARE(boxes.last().title, QString());
    // The window's old map outlives the failure, so it may not be cleared before the camera's data
    // has arrived.
    QCOMPARE(entriesText(m_tool->map()), QStringLiteral("(1,1,0)"));
}

// ---- Settings in register mode ----------------------------------------------------

void tst_ZebDefectPixelCorrection::registerModeSettings()
{
    QVERIFY(makeTool(kLink));
    QVERIFY(m_tool->usesRegisters());
    ZebFeatureManager* remote = m_camera.camera()->remoteDeviceFeatureManager();
    // Written through the feature and read back through the register: both must show the same
    // switch.
    QVERIFY(remote->SetValue("DefectPixelCorrectionEnable_Control", true));
    // The camera holds 00 00 00 01: the word 0x01000000 in host order, on after the swap.
    QCOMPARE(hex(m_sim->readRegisters(kLink, kControl, 4)), hex(QByteArray::fromHex("00000001")));
    bool on = false;
    m_tool->_getCorrectionEnable(on);
    QVERIFY(on);
    // Without the swap the word reads 0x01000000, whose lowest bit is 0, so the correction seems
    // to be off.
    m_tool->setSwapRegisterBytes(false);
    m_tool->_getCorrectionEnable(on);
    QVERIFY(!on);
    // Back to the camera's order before anything is written; a 1 written unswapped would arrive as
    // 01 00 00 00.
    m_tool->setSwapRegisterBytes(true);

    QVERIFY(m_tool->_setCorrectionEnable(false));
    QVariant value;
    QVERIFY(remote->GetValue("DefectPixelCorrectionEnable_Control", value));
    QCOMPARE(value.toBool(), false);
    QVERIFY(m_tool->_setMapSelect(1));
    QCOMPARE(hex(m_sim->readRegisters(kLink, 0x10004014, 4)), hex(QByteArray::fromHex("00000001")));
    QVERIFY(m_tool->_getMapSelect(value));
    // Compared as a quint32 variant, so the type that register mode delivers is checked along with
    // the number.
    QCOMPARE(value, QVariant::fromValue(quint32(1)));
    QVERIFY(m_tool->_getMapMaxSize(value));
    QCOMPARE(value.toUInt(), 4096u);

    // A failed read of the control register writes nothing.
    m_calls.mark();
    QCOMPARE(m_sim->setFault("ZKDeviceRead", "0x10004000", -1010), 0);
    // Switching reads the control register before writing it. If the read fails, the other bits
    // are unknown, and the call must give up without a write.
    QVERIFY(!m_tool->_setCorrectionEnable(true));
    on = true;
    m_tool->_getCorrectionEnable(on);
    QVERIFY(on); // left as the caller set it
    QVERIFY(registerCalls().filter("ZKDeviceWrite").isEmpty());
}

// The tests show widgets, so they need the full application object.
QTEST_MAIN(tst_ZebDefectPixelCorrection)
#include "tst_ZebDefectPixelCorrection.moc"
