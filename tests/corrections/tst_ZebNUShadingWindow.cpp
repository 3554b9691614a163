// The non-uniform shading window over the simulated cameras: image series,
// target edits, generation, the map file and the upload of the map words.

#include "ZebCorrectionWindowFixture.h"
#include "ZebFeatureWrites.h"
#include "ZebNUShadingCorrection.h"
#include "ZebNUShadingMapFile.h"
#include "ZebPixmapLabel.h"
#include "ZebSettings.h"
#include "ZebTestSupport.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {
const QByteArray kColour = "ZKG500C-21B0042";   // GEV, non-uniform shading, 2448 x 2048
const QByteArray kUsb = "ZKU500N-0000N01";      // U3V added in the test, non-uniform shading
const QByteArray kNoBuffer = "ZKG500N-0000N02"; // GEV added in the test, without Shading_MapBuffer
// Where the map words start in the camera's register space. mapWrites() subtracts it, so register
// writes can be compared by their offset within the map.
constexpr quint64 kMapRegister = 0x10100000;
// 100 x 100 pixels make 10000 words, or 20000 bytes per upload; the block counts in the upload
// tests follow from this.
constexpr int kSide = 100;

// A vignetted scene: level at the centre, falling off to the corners.
QImage vignetted(int w, int h, int level, int seed)
{
    QImage image = zebGreyIndexed(w, h);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / w;
            const double dy = (y - h / 2.0) / h;
            // The factor is 1.0 at the centre and 0.4 in the corner, where both distances are 0.5:
            // level 130 falls to about 52.
            const double fall = 1.0 - 1.2 * (dx * dx + dy * dy);
            // A ripple of -2 to 2 is added, and the seed shifts it so that images of one series
            // differ. The value is limited before the cast, because a byte would wrap around.
            row[x] = uchar(qBound(0, int(level * fall) + ((x * 7 + y * 3 + seed) % 5) - 2, 255));
        }
    }
    return image;
}

// Used to compare floats with the raw 32-bit values in a file, and to write them there.
quint32 bitsOf(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Joins header and pixels without checking that they agree, so tests can build files whose length
// contradicts their size.
QByteArray mapFile(qint32 w, qint32 h, const QByteArray& pixels)
{
    QByteArray b(8, '\0');
    qToLittleEndian(w, b.data());
    qToLittleEndian(h, b.data() + 4);
    return b + pixels;
}

// Register writes of the map as "offset/length", in call order.
QStringList mapWrites(const QStringList& lines)
{
    // The window has two ways to send the map: through the Shading_MapBuffer feature or straight
    // to the registers. Feature writes are listed as "512/512" and register writes as
    // "reg+512/512", so a test sees which way was taken.
    QStringList out;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("ZKRegisterDeviceWrite feature=Shading_MapBuffer"))) {
            // Takes the text behind "offset=" up to the next blank, and the same for "length=".
            out << line.section(QLatin1String("offset="), 1).section(QLatin1Char(' '), 0, 0) + QLatin1Char('/')
                    + line.section(QLatin1String("length="), 1).section(QLatin1Char(' '), 0, 0);
        } else if (line.startsWith(QLatin1String("ZKDeviceWrite address="))) {
            // The address is parsed as hexadecimal. Writes outside the 0x01000000 bytes from the
            // map's start belong to something else and are left out.
            const quint64 address = line.section(QLatin1String("address="), 1).section(QLatin1Char(' '), 0, 0).toULongLong(nullptr, 16);
            if (address >= kMapRegister && address < kMapRegister + 0x01000000)
                out << QStringLiteral("reg+%1/").arg(address - kMapRegister)
                        + line.section(QLatin1String("length="), 1).section(QLatin1Char(' '), 0, 0);
        }
    }
    return out;
}
} // namespace

// QObject has to be the first base class, as moc requires. The members used below without a
// declaration here, such as m_tool, m_sim and m_dialogs, are inherited. init() and cleanup() run
// around each test and each data row, so a row starts with a fresh SDK; the image files are
// written once and shared.
class tst_ZebNUShadingWindow : public QObject, public ZebCorrectionWindowFixture<ZebNUShadingCorrection>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_sim.unload(); }
    void init();
    void cleanup() { stopSdk(); }

    void windowAsBuilt();
    void listsAndSizes();
    void deleteKeepsChangedFiles();
    void generateNeedsBothSeries();
    void generateWhileLockedEnablesSaveOnly();
    void targetEdits_data();
    void targetEdits();
    void negativeGainAndReset();
    void emptiedInputFreesItsMap();
    void exportAndLoadMap();
    void loadMapRefusals_data();
    void loadMapRefusals();
    void loadMapCancelledAndUnopenable();
    void upload_data();
    void upload();
    void uploadOfA1280x1024Map();
    void uploadFaults_data();
    void uploadFaults();
    void uploadWithoutMaps();

private:
    ZebNUShadingCorrection* makeTool(const QByteArray& id);
    // Presses the first item (enabling Delete), selects every item and deletes.
    void deleteAll(const char* list, const char* button)
    {
        auto* widget = child<QListWidget>(list);
        QVERIFY(widget->count() > 0);
        // Calls the window's slot by a name built from the list's name, such as
        // on_listDarkImagePath_itemPressed. No mouse event is involved, so the window need not be
        // shown.
        QMetaObject::invokeMethod(m_tool, QByteArray("on_") + list + "_itemPressed",
                                  Q_ARG(QListWidgetItem*, widget->item(0)));
        // A failing check in this helper returns from the helper alone; the calling test runs on
        // with the failure recorded.
        QVERIFY(child<QPushButton>(button)->isEnabled());
        selectAll(widget);
        child<QPushButton>(button)->click();
    }
    // Truncates an existing file, so data rows may reuse one name in the shared folder.
    QString saveFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_tmp.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }
    // Dark and bright series added and the maps generated (box answered).
    void generate(const QStringList& dark, const QStringList& bright)
    {
        addFiles("btnAddDarkImage", dark);
        addFiles("btnAddBrightImage", bright);
        // Has to exist before the click, since the success box opens while the click is still
        // being handled.
        ZebMessageBoxCatcher boxes;
        child<QPushButton>("btnGenerateMap")->click();
        QCOMPARE(boxes.texts(), QStringList{" generate map successful!"});
    }
    // Compares lengths first, so memcmp never reads past the shorter one, and then the bits, four
    // bytes per float.
    static bool mapsEqual(const ZebNUShadingInput::Map& a, const QVector<float>& b)
    {
        return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(4 * a.size())) == 0;
    }

    // Log of the SDK calls. mark() is set right before the step under test, so sinceMark() leaves
    // out what opening the camera and generating maps wrote.
    ZebCallLog m_calls;
    QStringList m_dark;   // 100 x 100, level 10 (offset 6.0 for target 16)
    QStringList m_bright; // 100 x 100, vignetted around 110
    QString m_flatBright; // 100 x 100, 110 everywhere
    QString m_other;      // 64 x 48
};

void tst_ZebNUShadingWindow::initTestCase()
{
    // When a check fails here, QtTest skips the tests, which could not work without the files.
    QVERIFY(m_tmp.isValid());
    QVERIFY(m_calls.isValid());
    for (int i = 0; i < 3; ++i) {
        // The dark files have equal contents under different names, so their mean is exactly 10
        // and the offset the same at each pixel.
        m_dark << saveImage(QStringLiteral("dark_%1.bmp").arg(i), zebFlatGrey(kSide, kSide, 10));
        m_bright << saveImage(QStringLiteral("bright_%1.bmp").arg(i), vignetted(kSide, kSide, 130, i));
    }
    m_flatBright = saveImage(QStringLiteral("bright_flat.bmp"), zebFlatGrey(kSide, kSide, 110));
    m_other = saveImage(QStringLiteral("other.bmp"), zebFlatGrey(64, 48, 50));
    // Makes sure a saved picture loads as 8-bit indexed again, so that the tests below take the
    // 8-bit path and not the colour one.
    QCOMPARE(QImage(m_dark.first()).format(), QImage::Format_Indexed8);
}

void tst_ZebNUShadingWindow::init()
{
    startSdk();
    // The folder in which a new window's file dialogs start.
    ZebSettings::instance().setValue("Directory", "SHCSettingsFileDir", m_tmp.path());
    // Export and load write this key. Emptying it before each test means that a value found later
    // was written by that test.
    ZebSettings::instance().setValue("Directory", "PDCSettingsFileDir", QString());
}

// Opens the camera and builds the window over it. The USB camera and the one without
// Shading_MapBuffer are added to the simulation first, as a camera must exist before it can be
// opened. Returns null if opening fails, so callers wrap the call in QVERIFY.
ZebNUShadingCorrection* tst_ZebNUShadingWindow::makeTool(const QByteArray& id)
{
    if (id == kUsb)
        m_sim->addCamera("ZK_U3V_IF_0", "id=" + id + ";model=ZKU-500N;serial=0000N01;features=nuShading");
    if (id == kNoBuffer)
        m_sim->addCamera("ZK_GEV_IF_0", "id=" + id + ";model=ZKG-500N;serial=0000N02;features=nuShading;"
                                        "shadingMapBuffer=false");
    if (!openCamera(id))
        return nullptr;
    // The fourth argument is true for the GigE cameras and decides whether the words are
    // byte-swapped, see swapsBytes().
    m_tool = new ZebNUShadingCorrection(m_cam->deviceFeatureManager(), m_cam->remoteDeviceFeatureManager(),
                                        QString::fromLatin1(id), id != kUsb, nullptr);
    return m_tool;
}

void tst_ZebNUShadingWindow::windowAsBuilt()
{
    QVERIFY(makeTool(kColour));
    QCOMPARE(m_tool->windowTitle(), QStringLiteral("Non Uniform Shading Correction (ZKG500C-21B0042)"));
    QVERIFY(m_tool->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(m_tool->isWindow());
    auto* tabs = child<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Dark Image Input Parameters"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Bright Image Input Parameters"));
    QCOMPARE(child<QLineEdit>("TargetGainEdit")->text(), QStringLiteral("1.1"));
    QCOMPARE(child<QLineEdit>("TargetOffsetEdit")->text(), QStringLiteral("16"));
    QCOMPARE(child<QPushButton>("Reset")->text(), QStringLiteral("Restore Default Target Parameters"));
    QCOMPARE(child<QPushButton>("btnGenerateMap")->text(), QStringLiteral("Generate NUC Map"));
    QVERIFY(child<QPushButton>("btnGenerateMap")->isEnabled());
    // Upload and save need a generated map and delete needs a pressed item, so these start
    // disabled. Generate starts enabled and reports missing images in a box.
    for (const char* name : {"btnUploadMapToCam", "btnSaveMapToFile", "btnDeleteDarkImage", "btnDeleteBrightImage"})
        QVERIFY2(!child<QPushButton>(name)->isEnabled(), name);
    QVERIFY(m_tool->minimumWidth() >= 480 && m_tool->minimumHeight() >= 620);
    // Comes from the SHCSettingsFileDir setting written in init().
    QCOMPARE(m_tool->lastFolder(), m_tmp.path());
    QVERIFY(m_tool->swapsBytes());
}

void tst_ZebNUShadingWindow::listsAndSizes()
{
    QVERIFY(makeTool(kColour));
    auto* dark = child<QListWidget>("listDarkImagePath");
    auto* bright = child<QListWidget>("listBrightImagePath");
    {
        ZebMessageBoxCatcher boxes;
        // A path already listed is skipped silently.
        addFiles("btnAddDarkImage", {m_dark[0], m_dark[1], m_dark[0]});
        addFiles("btnAddDarkImage", {m_dark[1]});
        QCOMPARE(boxes.count(), 0);
    }
    QCOMPARE(dark->count(), 2);
    QCOMPARE(m_tool->darkInput().count(), 2);
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("image paths"));
    QCOMPARE(m_dialogs.folders.value(0), m_tmp.path());
    QCOMPARE(child<ZebPixmapLabel>("lblMeanImageDark")->image().size(), QSize(kSide, kSide));
    QVERIFY(child<ZebPixmapLabel>("lblMeanImageBright")->image().isNull());
    // Another size is refused on either tab while an image is listed.
    for (const char* button : {"btnAddDarkImage", "btnAddBrightImage"}) {
        ZebMessageBoxCatcher boxes;
        addFiles(button, {m_other});
        QCOMPARE(boxes.titles(), QStringList{"Load Image:"});
        QCOMPARE(boxes.texts(), QStringList{m_other + ": incompatible image!"});
    }
    QCOMPARE(bright->count(), 0);
    // A file that does not load.
    {
        ZebMessageBoxCatcher boxes;
        addFiles("btnAddBrightImage", {m_tmp.filePath("missing.bmp")});
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().icon, QMessageBox::Critical);
        QCOMPARE(boxes.last().text, m_tmp.filePath("missing.bmp") + "Failed!");
    }
    addFiles("btnAddBrightImage", m_bright);
    QCOMPARE(bright->count(), 3);
    child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    m_tool->show();
    // The click further down is aimed at an item's rectangle, which needs a window that has been
    // laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_tool));
    // Both tabs with their mean images, side by side in one picture.
    {
        // Handles pending layout and paint events, so the pictures show the finished window.
        QApplication::processEvents();
        auto* tabs = child<QTabWidget>("tabWidget");
        tabs->setCurrentIndex(0);
        // Only the current tab page is visible, so each page is grabbed after switching to it.
        const QPixmap darkShot = m_tool->grab();
        tabs->setCurrentIndex(1);
        const QPixmap brightShot = m_tool->grab();
        QPixmap both(darkShot.width() + brightShot.width(), qMax(darkShot.height(), brightShot.height()));
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, darkShot);
        painter.drawPixmap(darkShot.width(), 0, brightShot);
        // Painting on the pixmap has to end before it is handed on to be saved.
        painter.end();
        zebSaveShot(both, QStringLiteral("nu_shading.png"));
    }

    // Deleting every image of both lists frees the size.
    QTest::mouseClick(dark->viewport(), Qt::LeftButton, {}, dark->visualItemRect(dark->item(0)).center());
    QVERIFY(child<QPushButton>("btnDeleteDarkImage")->isEnabled());
    selectAll(dark);
    child<QPushButton>("btnDeleteDarkImage")->click();
    QCOMPARE(dark->count(), 0);
    QVERIFY(!child<QPushButton>("btnDeleteDarkImage")->isEnabled());
    QVERIFY(child<ZebPixmapLabel>("lblMeanImageDark")->image().isNull());
    // The bright images still hold the common size, so emptying one list is not enough to release
    // it.
    QCOMPARE(m_tool->imageSize(), QSize(kSide, kSide));
    selectAll(bright);
    // Calls the slot directly, so the step does not depend on the button's state; no bright item
    // has been pressed so far.
    QMetaObject::invokeMethod(m_tool, "on_btnDeleteBrightImage_clicked");
    QCOMPARE(bright->count(), 0);
    QCOMPARE(m_tool->imageSize(), QSize(0, 0));
    {
        ZebMessageBoxCatcher boxes;
        // The size refused above is accepted now and becomes the new common size.
        addFiles("btnAddDarkImage", {m_other});
        QCOMPARE(boxes.count(), 0);
    }
    QCOMPARE(m_tool->imageSize(), QSize(64, 48));
}

// An image leaves the mean by subtracting its pixels again, which are read from its file. If the
// file changed meanwhile, subtracting it would spoil the total, so such an entry has to stay.
void tst_ZebNUShadingWindow::deleteKeepsChangedFiles()
{
    QVERIFY(makeTool(kColour));
    const QString changing = saveImage(QStringLiteral("changing.bmp"), zebFlatGrey(kSide, kSide, 20));
    addFiles("btnAddDarkImage", {m_dark[0], changing});
    // (10 + 20) / 2 = 15.
    QCOMPARE(m_tool->darkInput().mean().value(0), 15.0f);
    // Overwrites the listed file with level 90 while the running total still contains its 20.
    saveImage(QStringLiteral("changing.bmp"), zebFlatGrey(kSide, kSide, 90));
    auto* dark = child<QListWidget>("listDarkImagePath");
    ZebMessageBoxCatcher boxes;
    deleteAll("listDarkImagePath", "btnDeleteDarkImage");
    QCOMPARE(boxes.titles(), QStringList{"Delete Image"});
    QCOMPARE(boxes.texts(), QStringList{changing + ": changed or unreadable, still in the mean"});
    QCOMPARE(dark->count(), 1);
    QCOMPARE(dark->item(0)->text(), changing);
    QCOMPARE(m_tool->darkInput().count(), 1);
    // Of the total 30 the unchanged image took 10 away, leaving 20 for one image. Subtracting the
    // new contents would have meant 20 - 90.
    QCOMPARE(m_tool->darkInput().mean().value(0), 20.0f);
}

// The dark series is checked first: with nothing loaded, and with bright images alone, the message
// names the dark one. The bright message appears once dark images are there.
void tst_ZebNUShadingWindow::generateNeedsBothSeries()
{
    QVERIFY(makeTool(kColour));
    {
        ZebMessageBoxCatcher boxes;
        child<QPushButton>("btnGenerateMap")->click();
        QCOMPARE(boxes.titles(), QStringList{" Generate Map  "});
        QCOMPARE(boxes.texts(), QStringList{"generate map failed: missing dark image parameter!"});
        QCOMPARE(boxes.last().icon, QMessageBox::Information);
    }
    addFiles("btnAddBrightImage", m_bright);
    {
        ZebMessageBoxCatcher boxes;
        child<QPushButton>("btnGenerateMap")->click();
        QCOMPARE(boxes.texts(), QStringList{"generate map failed: missing dark image parameter!"});
    }
    // Empties the bright list again, to reach the case with dark images alone.
    deleteAll("listBrightImagePath", "btnDeleteBrightImage");
    addFiles("btnAddDarkImage", m_dark);
    {
        ZebMessageBoxCatcher boxes;
        child<QPushButton>("btnGenerateMap")->click();
        QCOMPARE(boxes.texts(), QStringList{"generate map failed: missing bright image parameter!"});
    }
    // The failed attempts left no dark map behind, although the dark images would have been enough
    // to make one.
    QVERIFY(!m_tool->darkInput().hasMap());
    addFiles("btnAddBrightImage", m_bright);
    {
        ZebMessageBoxCatcher boxes;
        child<QPushButton>("btnGenerateMap")->click();
        QCOMPARE(boxes.titles(), QStringList{"Generate Map"});
        QCOMPARE(boxes.texts(), QStringList{" generate map successful!"});
    }
    QVERIFY(child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(child<QPushButton>("btnUploadMapToCam")->isEnabled());
    // Offsets of the level-10 dark series for target 16: 6.0.
    QCOMPARE(m_tool->darkInput().map().toVector(), QVector<float>(kSide * kSide, 6.0f));
    QCOMPARE(m_tool->brightInput().map().size(), kSide * kSide);
    const QVector<float> gains = m_tool->brightInput().map().toVector();
    // Catches the box of the second run. The same images and targets must give the same gains bit
    // for bit.
    ZebMessageBoxCatcher boxes;
    child<QPushButton>("btnGenerateMap")->click();
    QVERIFY(mapsEqual(m_tool->brightInput().map(), gains));
}

void tst_ZebNUShadingWindow::generateWhileLockedEnablesSaveOnly()
{
    QVERIFY(makeTool(kColour));
    // Puts the camera in the locked state it has while streaming. Maps can still be computed and
    // saved, as that does not touch the camera.
    QCOMPARE(m_sim->setValue(m_cam->remoteDeviceFeatureManager()->handle(), "TLParamsLocked", "1"), 0);
    generate(m_dark, m_bright);
    QVERIFY(child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(!child<QPushButton>("btnUploadMapToCam")->isEnabled());
    m_calls.mark();
    ZebMessageBoxCatcher boxes;
    // A disabled button ignores click(), so the slot is called directly. This shows that it checks
    // the lock itself and does not rely on the button's state.
    QMetaObject::invokeMethod(m_tool, "on_btnUploadMapToCam_clicked");
    QCOMPARE(boxes.titles(), QStringList{"Upload Map"});
    QCOMPARE(boxes.texts(), QStringList{"stop streaming before uploading map to camera"});
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    // Neither map data nor the switch may have reached the camera.
    QVERIFY(mapWrites(m_calls.sinceMark()).isEmpty());
    QVERIFY(zebFeatureWrites(m_calls.sinceMark(), m_cam->remoteDeviceFeatureManager(), {"Shading_Control"}).isEmpty());
}

// Rejected text is replaced by the defaults, 16 and 1.1. The rows sit on both sides of the limits:
// 65535 is the largest 16-bit offset and 65536 is refused.
void tst_ZebNUShadingWindow::targetEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("offset abc") << "TargetOffsetEdit" << "abc" << "16";
    QTest::newRow("offset empty") << "TargetOffsetEdit" << "" << "16";
    QTest::newRow("offset negative") << "TargetOffsetEdit" << "-1" << "16";
    QTest::newRow("offset past 16 bits") << "TargetOffsetEdit" << "65536" << "16";
    QTest::newRow("offset 20 kept") << "TargetOffsetEdit" << "20" << "20";
    QTest::newRow("offset 65535 kept") << "TargetOffsetEdit" << "65535" << "65535";
    QTest::newRow("gain x") << "TargetGainEdit" << "x" << "1.1";
    // Qt's number parsing accepts "nan" as a float, so a successful conversion is not enough to
    // accept a gain.
    QTest::newRow("gain nan") << "TargetGainEdit" << "nan" << "1.1";
    QTest::newRow("gain empty") << "TargetGainEdit" << "" << "1.1";
    QTest::newRow("gain 1.25 kept") << "TargetGainEdit" << "1.25" << "1.25";
    // A negative gain is a valid entry: it selects gain 1.0 for all pixels.
    QTest::newRow("gain -1 kept") << "TargetGainEdit" << "-1" << "-1";
}

void tst_ZebNUShadingWindow::targetEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QVERIFY(makeTool(kColour));
    m_tool->show();
    // The line edit must be in a visible window to take the focus and the typed keys.
    QVERIFY(QTest::qWaitForWindowExposed(m_tool));
    auto* line = child<QLineEdit>(qPrintable(edit));
    line->setFocus();
    line->selectAll();
    // Typing an empty string sends no keys and would leave the selected text in place, so Delete
    // clears it.
    if (typed.isEmpty())
        QTest::keyClick(line, Qt::Key_Delete);
    else
        QTest::keyClicks(line, typed);
    // Return completes the edit, after which the window checks the text.
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(line->text(), shown);
}

void tst_ZebNUShadingWindow::negativeGainAndReset()
{
    QVERIFY(makeTool(kColour));
    addFiles("btnAddDarkImage", m_dark);
    addFiles("btnAddBrightImage", m_bright);
    // setText() sends no key and completes no edit. The target checks after _makeMaps() show that
    // it reads the texts of the edits itself.
    child<QLineEdit>("TargetGainEdit")->setText("-1");
    child<QLineEdit>("TargetOffsetEdit")->setText("0");
    QVERIFY(m_tool->_makeMaps());
    QCOMPARE(m_tool->brightInput().map().toVector(), QVector<float>(kSide * kSide, 1.0f));
    QCOMPARE(m_tool->brightInput().targetGain(), -1.0f);
    QCOMPARE(m_tool->darkInput().targetOffset(), quint16(0));
    // With target 0 nothing is subtracted from the dark mean, so the offset is the full 10.0.
    QCOMPARE(m_tool->darkInput().map().toVector(), QVector<float>(kSide * kSide, 10.0f));
    child<QPushButton>("Reset")->click();
    QCOMPARE(child<QLineEdit>("TargetGainEdit")->text(), QStringLiteral("1.1"));
    QCOMPARE(child<QLineEdit>("TargetOffsetEdit")->text(), QStringLiteral("16"));
    QVERIFY(m_tool->_makeMaps());
    QCOMPARE(m_tool->brightInput().targetGain(), 1.1f);
    QCOMPARE(m_tool->darkInput().targetOffset(), quint16(16));
    // Both inputs receive both targets, not just the one they compute with.
    QCOMPARE(m_tool->brightInput().targetOffset(), quint16(16));
    QCOMPARE(m_tool->darkInput().map().toVector(), QVector<float>(kSide * kSide, 6.0f));
    // Unclamped gains bring the bright mean less the offsets to the target.
    const QVector<float> mean = m_tool->brightInput().mean();
    const QVector<float> gains = m_tool->brightInput().map().toVector();
    double sum = 0;
    // 6.0 is the offset of each pixel, from the level-10 dark series and target 16.
    for (float m : mean)
        sum += double(m) - 6.0;
    const double target = double(float(sum / mean.size()) * 1.1f);
    int checked = 0;
    for (int i = 0; i < gains.size(); ++i) {
        // Gains at a limit miss the target level. Near the centre about 124 already exceeds the
        // target of roughly 107 and stays at gain 1.0; in the corners about 46 would need more
        // than 2.0.
        if (gains[i] <= 1.0f || gains[i] >= 2.0f)
            continue;
        ++checked;
        QVERIFY(qAbs((double(mean[i]) - 6.0) * gains[i] - target) <= 1e-5 * target);
    }
    // Guards against a loop that skipped nearly everything and so proved nothing.
    QVERIFY(checked > gains.size() / 2);
}

// The maps belong to their inputs: removing the last bright image drops the gains but not the
// offsets. Saving needs both.
void tst_ZebNUShadingWindow::emptiedInputFreesItsMap()
{
    QVERIFY(makeTool(kColour));
    generate(m_dark, m_bright);
    deleteAll("listBrightImagePath", "btnDeleteBrightImage");
    QVERIFY(!m_tool->brightInput().hasMap());
    QVERIFY(m_tool->darkInput().hasMap());
    QVERIFY(child<ZebPixmapLabel>("lblMeanImageBright")->image().isNull());
    // Queues the answer of the file dialog, so the failure below comes from the missing map and
    // not from a cancelled dialog.
    m_dialogs.paths << m_tmp.filePath("freed.bin");
    ZebMessageBoxCatcher boxes;
    child<QPushButton>("btnSaveMapToFile")->click();
    QCOMPARE(boxes.titles(), QStringList{"Save Map"});
    QCOMPARE(boxes.texts(), QStringList{"save to file  failed!"});
    // The failed save must not leave an empty or partial file.
    QVERIFY(!QFile::exists(m_tmp.filePath("freed.bin")));
}

void tst_ZebNUShadingWindow::exportAndLoadMap()
{
    QVERIFY(makeTool(kColour));
    generate(m_dark, m_bright);
    const QVector<float> offsets = m_tool->darkInput().map().toVector();
    const QVector<float> gains = m_tool->brightInput().map().toVector();
    // A subfolder, so that the remembered folder can be told apart from the starting one.
    QDir(m_tmp.path()).mkpath("maps");
    const QString path = m_tmp.filePath("maps/nuc.bin");
    m_dialogs.paths << path;
    {
        ZebMessageBoxCatcher boxes;
        child<QPushButton>("btnSaveMapToFile")->click();
        QCOMPARE(boxes.texts(), QStringList{"save to file  successful!"});
    }
    QCOMPARE(m_dialogs.captions.last(), QStringLiteral("Export Map "));
    QCOMPARE(m_dialogs.folders.last(), m_tmp.path());
    QVERIFY(m_dialogs.filters.last().startsWith(QLatin1String("bin (*.bin")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // An 8-byte header and 8 bytes for each of the 10000 pixels, 80008 in all. Width and height
    // 100 appear as 0x64, low byte first.
    QCOMPARE(bytes.size(), 8 + 8 * kSide * kSide);
    QCOMPARE(bytes.left(8), QByteArray::fromHex("6400000064000000"));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 8), bitsOf(offsets[0]));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 12), bitsOf(gains[0]));
    // The folder goes to the shared key; the start key stays.
    QCOMPARE(ZebSettings::instance().value("Directory", "PDCSettingsFileDir").toString(), m_tmp.filePath("maps"));
    QCOMPARE(ZebSettings::instance().value("Directory", "SHCSettingsFileDir").toString(), m_tmp.path());
    // Drops the window with its generated maps, so what the next window shows can only come from
    // the file.
    delete m_tool;

    // A fresh window reads the maps back bit for bit.
    QVERIFY(makeTool(kColour));
    m_dialogs.paths << path;
    ZebMessageBoxCatcher boxes;
    QVERIFY(m_tool->LoadMap());
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_dialogs.captions.last(), QStringLiteral("Import Map"));
    QVERIFY(mapsEqual(m_tool->darkInput().map(), offsets));
    QVERIFY(mapsEqual(m_tool->brightInput().map(), gains));
    // The size comes from the file's header here, as no image was added to this window.
    QCOMPARE(m_tool->brightInput().width(), kSide);
    // Loading does not enable the window's own buttons.
    QVERIFY(!child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(!child<QPushButton>("btnUploadMapToCam")->isEnabled());
}

// The same kinds of broken file as in the tests of the file reader, here to see how the window
// reacts.
void tst_ZebNUShadingWindow::loadMapRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray pixels(8 * 4, '\0');
    QTest::newRow("short") << mapFile(2, 2, pixels.left(31));
    QTest::newRow("W = -1") << mapFile(-1, 2, pixels);
    // Zero lines need no pixel bytes, so the length fits and the size alone is at fault.
    QTest::newRow("H = 0") << mapFile(2, 0, QByteArray());
    // The true product is 4295032832, which in 32-bit arithmetic would shrink to 65536.
    QTest::newRow("W x H past 32 bits") << mapFile(65536, 65537, pixels);
    QTest::newRow("4 extra bytes") << mapFile(2, 2, pixels + QByteArray(4, '\0'));
    QTest::newRow("empty") << QByteArray();
}

void tst_ZebNUShadingWindow::loadMapRefusals()
{
    QFETCH(QByteArray, content);
    QVERIFY(makeTool(kColour));
    // Good maps are made first, so the test can show that a refused file replaces neither of them.
    generate(m_dark, m_bright);
    const QVector<float> offsets = m_tool->darkInput().map().toVector();
    const QVector<float> gains = m_tool->brightInput().map().toVector();
    QDir(m_tmp.path()).mkpath("bad");
    m_dialogs.paths << saveFile(QStringLiteral("bad/bad.bin"), content);
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->LoadMap());
    // A failure shows two boxes in this order. The first title tells a failed read from a failed
    // open.
    QCOMPARE(boxes.titles(), (QStringList{"fread Exception ", "    Status Error: "}));
    QCOMPARE(boxes.texts(), (QStringList{"xx", "Error"}));
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QVERIFY(mapsEqual(m_tool->darkInput().map(), offsets));
    QVERIFY(mapsEqual(m_tool->brightInput().map(), gains));
    QCOMPARE(m_tool->brightInput().width(), kSide);
    // The folder is remembered also after a failed read.
    QCOMPARE(ZebSettings::instance().value("Directory", "PDCSettingsFileDir").toString(), m_tmp.filePath("bad"));
    QCOMPARE(m_tool->lastFolder(), m_tmp.filePath("bad"));
}

// With no path queued, the file dialog acts as if cancelled. That returns false without a box, as
// it is no error.
void tst_ZebNUShadingWindow::loadMapCancelledAndUnopenable()
{
    QVERIFY(makeTool(kColour));
    {
        ZebMessageBoxCatcher boxes;
        QVERIFY(!m_tool->LoadMap());
        QCOMPARE(boxes.count(), 0);
    }
    // A folder cannot be opened as a map file.
    QDir(m_tmp.path()).mkpath("folder.bin");
    m_dialogs.paths << m_tmp.filePath("folder.bin");
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->LoadMap());
    QCOMPARE(boxes.titles(), (QStringList{"fopen  Exception ", "    Status Error: "}));
    QCOMPARE(boxes.texts(), (QStringList{"xx", "Error"}));
    QVERIFY(!m_tool->darkInput().hasMap());
}

// Byte order and way of writing vary separately: GigE cameras get swapped words and the USB one
// does not, while the register way is used where the camera lacks Shading_MapBuffer.
void tst_ZebNUShadingWindow::upload_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("swapped");
    QTest::addColumn<bool>("feature");
    QTest::newRow("GEV, Shading_MapBuffer") << kColour << true << true;
    QTest::newRow("U3V, Shading_MapBuffer") << kUsb << false << true;
    QTest::newRow("GEV, registers") << kNoBuffer << true << false;
}

void tst_ZebNUShadingWindow::upload()
{
    QFETCH(QByteArray, id);
    QFETCH(bool, swapped);
    QFETCH(bool, feature);
    QVERIFY(makeTool(id));
    QCOMPARE(m_tool->swapsBytes(), swapped);
    // A flat bright image makes all gains equal: 110 - 6 = 104, times 1.1, divided by 104 is 1.1
    // again. Each pixel then has the same word, which is simple to check.
    generate(m_dark, {m_flatBright});
    QList<QPair<bool, int>> progress;
    connect(m_tool, &ZebNUShadingCorrection::actionViewerUpdateProcessBar, this,
            [&](bool done, int percent) { progress << qMakePair(done, percent); });
    // Set after generating, so the log holds the calls of the upload alone.
    m_calls.mark();
    ZebMessageBoxCatcher boxes;
    QMetaObject::invokeMethod(m_tool, "on_btnUploadMapToCam_clicked");
    QCOMPARE(boxes.count(), 0);
    const QStringList lines = m_calls.sinceMark();

    // 39 blocks of 512 bytes, then the last 32 bytes, then the switch.
    QStringList expected;
    QList<QPair<bool, int>> expectedProgress;
    for (int offset = 0; offset < 20000; offset += 512) {
        // 39 x 512 = 19968, so the last block carries the remaining 32 bytes and is not padded to
        // full length.
        const int length = qMin(512, 20000 - offset);
        expected << (feature ? QStringLiteral("%1/%2") : QStringLiteral("reg+%1/%2")).arg(offset).arg(length);
        // Progress follows the offset of each block with the fraction dropped: 0 for the first and
        // 99 for the last. 100 arrives once, together with the finished flag.
        expectedProgress << qMakePair(false, 100 * offset / 20000);
    }
    expectedProgress << qMakePair(true, 100);
    QCOMPARE(expected.size(), 40);
    QCOMPARE(expected.last(), QString(feature ? "19968/32" : "reg+19968/32"));
    QCOMPARE(mapWrites(lines), expected);
    QCOMPARE(progress, expectedProgress);
    QCOMPARE(zebFeatureWrites(lines, m_cam->remoteDeviceFeatureManager(), {"Shading_Control"}),
             QStringList{"Shading_Control=1"});
    // Finds the positions of the last map block and of the switch in the log. The switch must come
    // later, or the camera would correct with a partly written map.
    int lastBlock = -1;
    int control = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (!mapWrites({lines[i]}).isEmpty())
            lastBlock = i;
        if (lines[i].startsWith(QLatin1String("ZKFeatureSetValue")))
            control = i;
    }
    QVERIFY(lastBlock >= 0 && control > lastBlock);
    // The window leaves a trace line when it falls back to the registers, so one is expected for
    // the camera without the feature and none for the others.
    const QStringList traces = lines.filter(QStringLiteral("ZKLogTraceA module=Zebrant2 level=8 text="));
    const QString trace = QStringLiteral("ZebNUShadingCorrection::upload_shading_map Shading_MapBuffer feature not found");
    QCOMPARE(traces.filter(trace).size(), feature ? 0 : 1);

    // The camera holds the words byte for byte: offset 6.0 and gain 1.1 (fraction 102).
    const ZebNUShadingInput::Words encoded =
        ZebNUShadingInput::encodeWords(m_tool->darkInput().map(), m_tool->brightInput().map(), swapped);
    const QByteArray words(reinterpret_cast<const char*>(encoded.constData()), int(2 * encoded.size()));
    QCOMPARE(words.size(), 20000);
    // Offset 6.0 is 24 << 10 = 0x6000. The gain's fraction is 0.1 x 1024 = 102.4, cut to 102 =
    // 0x66. The word 0x6066 is stored high byte first when swapped.
    QCOMPARE(words.left(2), swapped ? QByteArray::fromHex("6066") : QByteArray::fromHex("6660"));
    // Reads the camera's memory back, so the check covers where the data arrived and not just
    // which calls were made.
    QCOMPARE(m_sim->readRegisters(id, kMapRegister, 20000), words);
    QCOMPARE(m_sim->value(m_cam->remoteDeviceFeatureManager()->handle(), "Shading_Control"), QByteArray("1"));
}

// A large map loaded from a file. 1280 x 1024 words are 2621440 bytes, exactly 5120 blocks of 512,
// so there is no partial block at the end.
void tst_ZebNUShadingWindow::uploadOfA1280x1024Map()
{
    QVERIFY(makeTool(kColour));
    QByteArray pixels;
    pixels.reserve(8 * 1280 * 1024);
    for (int i = 0; i < 1280 * 1024; ++i) {
        char pair[8];
        // Quarter steps up to 15.75, and gains in steps of 1/1024 below. Both are exact as floats
        // and fill the word's fields without truncation.
        qToLittleEndian(bitsOf(float(i % 64) / 4.0f), pair);
        qToLittleEndian(bitsOf(1.0f + float(i % 1024) / 1024.0f), pair + 4);
        pixels.append(pair, 8);
    }
    m_dialogs.paths << saveFile(QStringLiteral("large.bin"), mapFile(1280, 1024, pixels));
    QVERIFY(m_tool->LoadMap());
    m_calls.mark();
    // Called directly, because loading a map leaves the window's own Upload button disabled.
    QVERIFY(m_tool->upload_shading_map());
    const QStringList lines = m_calls.sinceMark();
    const QStringList writes = mapWrites(lines);
    QCOMPARE(writes.size(), 5120);
    QCOMPARE(writes.filter(QRegularExpression("/512$")).size(), 5120);
    QCOMPARE(writes.last(), QStringLiteral("2620928/512"));
    QCOMPARE(zebFeatureWrites(lines, m_cam->remoteDeviceFeatureManager(), {"Shading_Control"}),
             QStringList{"Shading_Control=1"});
    // Pixel 5: offset 1.25 (5 steps), gain 1 + 5/1024; big-endian.
    const QByteArray word = m_sim->readRegisters(kColour, kMapRegister + 10, 2);
    QCOMPARE(word, QByteArray::fromHex("1405"));
}

// "skip" is the number of matching calls that still succeed: 39 lets the full blocks pass and
// fails the 32-byte one. "blocks" counts the writes in the log including the failing one, so a
// fault in the first block gives 1.
void tst_ZebNUShadingWindow::uploadFaults_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blocks");
    QTest::newRow("first block") << QByteArray("ZKRegisterDeviceWrite") << QByteArray("Shading_MapBuffer") << 0
                                 << "upload failed" << 1;
    QTest::newRow("last, partial block") << QByteArray("ZKRegisterDeviceWrite") << QByteArray("Shading_MapBuffer")
                                         << 39 << "upload failed" << 40;
    // All 40 blocks arrive and just the switch fails, which has its own message.
    QTest::newRow("Shading_Control") << QByteArray("ZKFeatureSetValueBool") << QByteArray("Shading_Control") << 0
                                     << "upload failed: correction not switched on" << 40;
}

void tst_ZebNUShadingWindow::uploadFaults()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, key);
    QFETCH(int, skip);
    QFETCH(QString, text);
    QFETCH(int, blocks);
    QVERIFY(makeTool(kColour));
    generate(m_dark, m_bright);
    bool finished = false;
    // Records whether the finished flag was ever sent; after a fault it must not be, or the
    // progress display would report success.
    connect(m_tool, &ZebNUShadingCorrection::actionViewerUpdateProcessBar, this,
            [&](bool done, int) { finished = finished || done; });
    // Armed after generating and before the upload, so it hits the calls of the upload.
    QCOMPARE(m_sim->setFaultAfter(function.constData(), key, -1005, skip, 1), 0);
    m_calls.mark();
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->upload_shading_map());
    QCOMPARE(boxes.titles(), QStringList{"Upload NUC Map"});
    QCOMPARE(boxes.texts(), QStringList{text});
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QVERIFY(!finished);
    // The upload stops at the failing block: it neither repeats it nor sends the rest.
    QCOMPARE(mapWrites(m_calls.sinceMark()).size(), blocks);
    // The correction stays off, so a map that arrived in part is not applied to the images.
    QCOMPARE(m_sim->value(m_cam->remoteDeviceFeatureManager()->handle(), "Shading_Control"), QByteArray("0"));
}

void tst_ZebNUShadingWindow::uploadWithoutMaps()
{
    // This camera would take the register way. The missing maps are reported before anything is
    // written, as the empty list of writes shows for both ways.
    QVERIFY(makeTool(kNoBuffer));
    m_calls.mark();
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->upload_shading_map());
    QCOMPARE(boxes.titles(), QStringList{"Upload Map"});
    QCOMPARE(boxes.texts(), QStringList{" upload failed: missing maps"});
    QVERIFY(mapWrites(m_calls.sinceMark()).isEmpty());
}

// Creates the application object that widgets, dialogs and key events need.
QTEST_MAIN(tst_ZebNUShadingWindow)
#include "tst_ZebNUShadingWindow.moc"
