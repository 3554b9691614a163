// The defect-pixel window's image series, thresholds and map generation,
// driven over the simulated cameras with BMP series written by the test.

#include "ZebCorrectionWindowFixture.h"
#include "ZebDefectPixelCorrection.h"
#include "ZebPixmapLabel.h"
#include "ZebSettings.h"
#include "ZebTestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QtTest>

namespace {
const QByteArray kMono = "ZKG130M-21A0011";   // GEV, features, revision 3
const QByteArray kUsb = "ZKU230C-22C0007";    // U3V, revision 4, colour
const QByteArray kSmall = "ZKG140M-0000C10";  // GEV added in the test, capacity 10
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// Twelve positions, among them the first and last column, the last row and its right corner, so
// that the detectors are tried at the borders too. None of them is also in deadPixels(), which is
// why the two together give 21 map entries. Several tests rely on these counts and on (5,3) and
// (640,512).
QVector<QPoint> hotPixels()
{
    return {{5, 3},     {700, 3},   {1279, 40}, {64, 100},  {640, 512}, {641, 600},
            {0, 700},   {300, 701}, {1000, 800}, {20, 1023}, {900, 1023}, {1279, 1023}};
}

// Nine positions, with pixels in the first row and first column and others two columns or fewer
// from the sides.
QVector<QPoint> deadPixels()
{
    return {{100, 0}, {1200, 50}, {33, 300}, {800, 400}, {2, 512}, {1278, 512}, {444, 900}, {0, 1000}, {700, 1020}};
}

// A noisy flat image with planted pixels.
QImage seriesImage(QRandomGenerator& rng, int level, const QVector<QPoint>& planted, int plantedLevel)
{
    QImage image = zebGreyIndexed(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x)
            row[x] = uchar(level - 2 + int(rng.bounded(5)));
    }
    // Written after the noise, so a planted pixel has exactly the same value throughout a series.
    // The points are not checked against the image size.
    for (const QPoint& p : planted)
        image.scanLine(p.y())[p.x()] = uchar(plantedLevel);
    return image;
}

// Leaves out the value of the entries, so the comparison covers the positions and their order but
// not the neighbourhood codes.
QString entriesText(const ZebDefectPixelMap& map)
{
    QStringList out;
    for (const ZebDefectPixelEntry& e : map.entries())
        out << QStringLiteral("(%1,%2)").arg(e.x).arg(e.y);
    return out.join(QLatin1Char(' '));
}

// Sorts by row and then by column, the order in which a generated map lists its pixels. The vector
// is taken by value, so the caller's list keeps its order.
QString pointsText(QVector<QPoint> points)
{
    std::sort(points.begin(), points.end(),
              [](const QPoint& a, const QPoint& b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    QStringList out;
    for (const QPoint& p : points)
        out << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    return out.join(QLatin1Char(' '));
}
} // namespace

// QObject has to be the first base for moc; the simulation, the temporary folder, the dialogs and
// the open tool come from the fixture. The image series is written once in initTestCase() and
// shared, while init() and cleanup() start and stop the SDK around each test function and data
// row. A test that changes an image must therefore work on a copy.
class tst_ZebDefectPixelWindow : public QObject, public ZebCorrectionWindowFixture<ZebDefectPixelCorrection>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_sim.unload(); }
    void init();
    void cleanup() { stopSdk(); }

    void plantedDefects_data();
    void plantedDefects();
    void listsAndSizes();
    void addRefusals_data();
    void addRefusals();
    void deleteKeepsChangedFiles();
    void thresholdEdits_data();
    void thresholdEdits();
    void thresholdsReachTheDetectors();
    void generateWithoutImages();
    void generateSaveAndUploadWhileLocked();

private:
    ZebDefectPixelCorrection* makeTool(const QByteArray& id);

    QStringList m_dark;
    QStringList m_bright;
    QString m_other;  // 1024 x 768
};

void tst_ZebDefectPixelWindow::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    QRandomGenerator rng(21);
    for (int i = 0; i < 16; ++i) {
        // The number is padded to two digits, dark_00.bmp to dark_15.bmp. Hot pixels stand at 200
        // over a ground near 10; the bright series has dead pixels at 0 in a ground near 128.
        m_dark << saveImage(QStringLiteral("dark_%1.bmp").arg(i, 2, 10, QLatin1Char('0')),
                            seriesImage(rng, 10, hotPixels(), 200));
        m_bright << saveImage(QStringLiteral("bright_%1.bmp").arg(i, 2, 10, QLatin1Char('0')),
                              seriesImage(rng, 128, deadPixels(), 0));
    }
    m_other = saveImage(QStringLiteral("other.bmp"), zebFlatGrey(1024, 768, 50));
    // What was written reads back as the window needs it.
    QImage back(m_dark.first());
    QCOMPARE(back.format(), QImage::Format_Indexed8);
    QCOMPARE(back.size(), QSize(kWidth, kHeight));
}

void tst_ZebDefectPixelWindow::init()
{
    startSdk();
    // The image dialog starts in this folder, as listsAndSizes() checks.
    ZebSettings::instance().setValue("Directory", "PDCSettingsFileDir", m_tmp.path());
}

// Opens the camera and creates the window on it as m_tool, which child() and addFiles() then work
// with. Returns null if the camera cannot be opened, so callers wrap the call in QVERIFY to end
// the test there.
ZebDefectPixelCorrection* tst_ZebDefectPixelWindow::makeTool(const QByteArray& id)
{
    // This camera has to be added to the simulation before openCamera() can find it. Its capacity
    // of 10 is below the 21 planted pixels, so the map overflows.
    if (id == kSmall)
        m_sim->addCamera("ZK_GEV_IF_0", "id=" + id + ";model=ZKG-140M;serial=0000C10;features=defectPixel;"
                                        "defectPixelCapacity=10");
    ZebCamera* camera = openCamera(id);
    if (!camera)
        return nullptr;
    m_tool = new ZebDefectPixelCorrection(camera->deviceFeatureManager(), camera->remoteDeviceFeatureManager(),
                                          QString::fromLatin1(id), false, nullptr);
    // Swapped for the GEV cameras and not for the U3V one.
    m_tool->setSwapRegisterBytes(id != kUsb);
    return m_tool;
}

void tst_ZebDefectPixelWindow::plantedDefects_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("shot");
    const QString all = pointsText(hotPixels() + deadPixels());
    QTest::newRow("mono") << kMono << all << QStringLiteral("Map successfully generated ")
                          << QStringLiteral("defect_pixel.png");
    // section() counts from 0 and includes both ends, so 0 to 9 are the first ten pixels in row
    // order, from (100,0) to (640,512). The box accounts for the other 21 - 10 = 11.
    QTest::newRow("capacity 10") << kSmall << all.section(QLatin1Char(' '), 0, 9)
                                 << QStringLiteral("Map successfully generated  (map full: 10 entries, 11 pixels left out)")
                                 << QString();
    // A colour camera has the dark tab alone, so the dead pixels of the bright series are not
    // expected.
    QTest::newRow("colour") << kUsb << pointsText(hotPixels()) << QStringLiteral("Map successfully generated ")
                            << QStringLiteral("defect_pixel_color.png");
}

// 16 dark images with 12 hot pixels and 16 bright ones with 9 dead pixels.
void tst_ZebDefectPixelWindow::plantedDefects()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, expected);
    QFETCH(QString, box);
    QFETCH(QString, shot);
    QVERIFY(makeTool(id));
    const bool colour = id == kUsb;
    auto* tabs = child<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), colour ? 1 : 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Dark Image Input Parameters"));
    m_tool->resize(760, 760);
    m_tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tool.data()));

    // Has to exist before the files are added, so that a box raised by an image is counted and the
    // zero below means something.
    ZebMessageBoxCatcher boxes;
    addFiles("btnAddDarkImage", m_dark);
    if (!colour)
        addFiles("btnAddBrightImage", m_bright);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(child<QListWidget>("listDarkImagePath")->count(), 16);
    QCOMPARE(child<QListWidget>("listBrightImagePath")->count(), colour ? 0 : 16);
    QCOMPARE(m_tool->darkDetector().imageCount(), 16);
    QCOMPARE(m_tool->imageSize(), QSize(kWidth, kHeight));
    // The mean keeps the planted pixels.
    const QImage darkMean = child<ZebPixmapLabel>("lblMeanImageDark")->image();
    QCOMPARE(darkMean.format(), QImage::Format_Grayscale8);
    // Row 512, column 640 is a hot pixel with 200 in all 16 images, so their mean is 200 as well.
    QCOMPARE(int(darkMean.constScanLine(512)[640]), 200);

    child<QPushButton>("btnGenerateMap")->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Generate Map"));
    QCOMPARE(boxes.last().text, box);
    QCOMPARE(entriesText(m_tool->map()), expected);
    QCOMPARE(child<QLineEdit>("txtDefectPixelCount")->text(), QString::number(m_tool->map().count()));
    QVERIFY(child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(child<QPushButton>("btnUploadMapToCam")->isEnabled());

    if (shot.isEmpty())
        return;
    // Both previews of a mono window side by side: the dark tab, then the bright one.
    QApplication::processEvents();
    QPixmap picture = m_tool->grab();
    // Only the current tab is visible in a grab, so each tab is selected in turn, with its events
    // processed first, and the two pictures are joined with a gap of 8 pixels.
    if (!colour) {
        tabs->setCurrentIndex(0);
        QApplication::processEvents();
        const QPixmap dark = m_tool->grab();
        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        const QPixmap bright = m_tool->grab();
        picture = QPixmap(dark.width() + bright.width() + 8, qMax(dark.height(), bright.height()));
        // A new pixmap has undefined content; without the fill the gap would show it.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, dark);
        painter.drawPixmap(dark.width() + 8, 0, bright);
    }
    zebSaveShot(picture, shot);
}

// A listed path is skipped silently; another size waits until both lists are empty.
void tst_ZebDefectPixelWindow::listsAndSizes()
{
    QVERIFY(makeTool(kMono));
    auto* dark = child<QListWidget>("listDarkImagePath");
    auto* bright = child<QListWidget>("listBrightImagePath");
    ZebMessageBoxCatcher boxes;
    addFiles("btnAddDarkImage", {m_dark[0], m_dark[1]});
    // The second picture is already listed, so 2 + 2 paths give 3 items and 3 images in the
    // detector, without a box.
    addFiles("btnAddDarkImage", {m_dark[1], m_dark[2]});
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(dark->count(), 3);
    QCOMPARE(dark->item(2)->text(), m_dark[2]);
    QCOMPARE(m_tool->darkDetector().imageCount(), 3);
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("image paths"));
    QCOMPARE(m_dialogs.filters.value(0), QStringLiteral("bmp (*.bmp *.BMP)"));
    QCOMPARE(m_dialogs.folders.value(0), m_tmp.path());

    // The size was set by the dark images and holds for both lists, so a 1024 x 768 image is
    // refused even though the bright list is empty.
    addFiles("btnAddBrightImage", {m_other});
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Load Image:"));
    QCOMPARE(boxes.last().text, m_other + QStringLiteral(": incompatible image!"));
    QCOMPARE(bright->count(), 0);
    QVERIFY(child<ZebPixmapLabel>("lblMeanImageBright")->image().isNull());

    // Still refused while one dark image is left.
    selectAll(dark);
    // Row 0 is taken out of the selection again, so the delete removes the other two.
    dark->item(0)->setSelected(false);
    // click() does nothing on a disabled button, and the selection was made from code, so the test
    // enables it first.
    child<QPushButton>("btnDeleteDarkImage")->setEnabled(true);
    child<QPushButton>("btnDeleteDarkImage")->click();
    QCOMPARE(dark->count(), 1);
    QVERIFY(!child<QPushButton>("btnDeleteDarkImage")->isEnabled());
    addFiles("btnAddBrightImage", {m_other});
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(bright->count(), 0);

    // The mean of the one left is that image exactly.
    QImage first(m_dark[0]);
    const QImage mean = child<ZebPixmapLabel>("lblMeanImageDark")->image();
    // The sample points include the hot pixels (5,3), (640,512) and (1279,1023) besides plain
    // ground. Equality without a tolerance means that the two deleted images left no rounding
    // error behind.
    for (int y : {0, 3, 512, 1023})
        for (int x : {0, 5, 640, 1279})
            QCOMPARE(mean.constScanLine(y)[x], first.constScanLine(y)[x]);

    selectAll(dark);
    child<QPushButton>("btnDeleteDarkImage")->setEnabled(true);
    child<QPushButton>("btnDeleteDarkImage")->click();
    QCOMPARE(dark->count(), 0);
    QCOMPARE(m_tool->darkDetector().imageCount(), 0);
    QVERIFY(child<ZebPixmapLabel>("lblMeanImageDark")->image().isNull());
    // Removing the last image of both lists clears the size, and this is what lets the next image
    // set a new one.
    QCOMPARE(m_tool->imageSize(), QSize(0, 0));
    addFiles("btnAddBrightImage", {m_other});
    // Still the two boxes from before: this time the image was accepted.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(bright->count(), 1);
    QCOMPARE(m_tool->imageSize(), QSize(1024, 768));
}

void tst_ZebDefectPixelWindow::addRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: a 1-bit BMP
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("not an image") << "broken.bmp" << QByteArray("BM not really") << int(QMessageBox::Critical)
                                  << "Load Image" << "Failed!";
    // A content of "-" means that no file is created, so the path leads nowhere.
    QTest::newRow("missing") << "missing.bmp" << QByteArray("-") << int(QMessageBox::Critical) << "Load Image"
                             << "Failed!";
    QTest::newRow("1-bit") << "mono.bmp" << QByteArray() << int(QMessageBox::Information) << "Load Image"
                           << ": Image Format Not Supported!";
}

void tst_ZebDefectPixelWindow::addRefusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QVERIFY(makeTool(kMono));
    const QString path = m_tmp.filePath(name);
    if (content.isEmpty()) {
        QImage bits(1280, 1024, QImage::Format_Mono);
        bits.fill(1);
        QVERIFY(bits.save(path, "BMP"));
        // Makes sure that the file really loads as a 1-bit image; otherwise the row would no
        // longer reach the refusal of the format.
        QCOMPARE(QImage(path).format(), QImage::Format_Mono);
    } else if (content != "-") {
        // The file closes at the end of this block, which puts its content on disk before the
        // window reads it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ZebMessageBoxCatcher boxes;
    // The bad file comes first, to show that a refusal does not end the loop over the chosen
    // files.
    addFiles("btnAddDarkImage", {path, m_dark[0]});
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(int(boxes.last().icon), icon);
    QCOMPARE(boxes.last().title, title);
    QCOMPARE(boxes.last().text, path + suffix);
    // The refused file leaves no item; the good one after it is taken.
    auto* dark = child<QListWidget>("listDarkImagePath");
    QCOMPARE(dark->count(), 1);
    QCOMPARE(dark->item(0)->text(), m_dark[0]);
    QCOMPARE(m_tool->darkDetector().imageCount(), 1);
}

// A file that changed since it was added is not subtracted and stays listed.
void tst_ZebDefectPixelWindow::deleteKeepsChangedFiles()
{
    QVERIFY(makeTool(kMono));
    const QString a = m_tmp.filePath("a.bmp");
    const QString b = m_tmp.filePath("b.bmp");
    // QFile::copy() does not overwrite, so leftovers have to go first. A missing file makes
    // remove() return false, which is ignored here.
    QFile::remove(a);
    QFile::remove(b);
    QVERIFY(QFile::copy(m_dark[3], a));
    QVERIFY(QFile::copy(m_dark[4], b));
    addFiles("btnAddDarkImage", {a, b});
    // Loaded before the file is replaced, since these pixels are what the mean must still contain
    // at the end.
    const QImage original(a);
    // a changes on disk (other pixels, same size); b is untouched.
    QVERIFY(QFile::remove(a));
    QVERIFY(QFile::copy(m_dark[5], a));
    auto* dark = child<QListWidget>("listDarkImagePath");
    selectAll(dark);
    ZebMessageBoxCatcher boxes;
    child<QPushButton>("btnDeleteDarkImage")->setEnabled(true);
    child<QPushButton>("btnDeleteDarkImage")->click();
    // One box for two selected files: b matches what was added and is subtracted, while a does
    // not. Subtracting the new content of a would leave a mean that belongs to no image.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Delete Image"));
    QCOMPARE(boxes.last().text, a + QStringLiteral(": changed or unreadable, still in the mean"));
    QCOMPARE(dark->count(), 1);
    QCOMPARE(dark->item(0)->text(), a);
    QCOMPARE(m_tool->darkDetector().imageCount(), 1);
    // What is left is exactly the first file as it was added.
    const QImage mean = child<ZebPixmapLabel>("lblMeanImageDark")->image();
    // Steps of 97 rows and 31 columns compare 11 x 42 = 462 pixels spread over the image.
    for (int y = 0; y < kHeight; y += 97)
        for (int x = 0; x < kWidth; x += 31)
            QCOMPARE(mean.constScanLine(y)[x], original.constScanLine(y)[x]);
    // An unreadable file stays as well.
    QVERIFY(QFile::remove(a));
    // The failed delete is repeated with the file gone, so the item is selected again for it.
    dark->item(0)->setSelected(true);
    child<QPushButton>("btnDeleteDarkImage")->setEnabled(true);
    child<QPushButton>("btnDeleteDarkImage")->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(dark->count(), 1);
    QCOMPARE(m_tool->darkDetector().imageCount(), 1);
}

void tst_ZebDefectPixelWindow::thresholdEdits_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::newRow("absolute 300") << QByteArray("txtAbsoluteThreshold") << "300" << "16" << 16;
    // 255 is the largest value taken for an 8-bit difference. 256 falls back to 16, and so does an
    // empty field, whereas 0 is a valid entry of its own.
    QTest::newRow("absolute 256") << QByteArray("txtAbsoluteThreshold") << "256" << "16" << 16;
    QTest::newRow("absolute 255") << QByteArray("txtAbsoluteThreshold") << "255" << "255" << 255;
    QTest::newRow("absolute 0") << QByteArray("txtAbsoluteThreshold") << "0" << "0" << 0;
    QTest::newRow("absolute empty") << QByteArray("txtAbsoluteThreshold") << "" << "16" << 16;
    QTest::newRow("relative 100") << QByteArray("txtRelativeThreshold") << "100" << "100" << 100;
    // The relative threshold is a percentage with 100 as its upper end; 101 falls back to 12.
    QTest::newRow("relative 101") << QByteArray("txtRelativeThreshold") << "101" << "12" << 12;
    QTest::newRow("relative empty") << QByteArray("txtRelativeThreshold") << "" << "12" << 12;
    QTest::newRow("relative 7") << QByteArray("txtRelativeThreshold") << "7" << "7" << 7;
}

void tst_ZebDefectPixelWindow::thresholdEdits()
{
    QFETCH(QByteArray, edit);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QVERIFY(makeTool(kMono));
    m_tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tool.data()));
    const bool absolute = edit == "txtAbsoluteThreshold";
    // Brings the tab with the edit to the front, so that the keys go to a visible field.
    child<QTabWidget>("tabWidget")->setCurrentIndex(absolute ? 0 : 1);
    auto* line = child<QLineEdit>(edit.constData());
    line->selectAll();
    // Clears the old text first. In the rows with empty input this is the whole edit, as
    // keyClicks() then types nothing.
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, input);
    // Return ends the edit, and the text is taken over or replaced at that point.
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(line->text(), shown);
    QCOMPARE(absolute ? m_tool->darkDetector().absoluteThreshold() : m_tool->brightDetector().relativeThresholdPercent(),
             value);
    // The other detector's threshold is untouched.
    QCOMPARE(absolute ? m_tool->brightDetector().relativeThresholdPercent() : m_tool->darkDetector().absoluteThreshold(),
             absolute ? 12 : 16);
}

// A threshold entered is what the next generation uses.
void tst_ZebDefectPixelWindow::thresholdsReachTheDetectors()
{
    QVERIFY(makeTool(kMono));
    addFiles("btnAddDarkImage", {m_dark[0], m_dark[1]});
    ZebMessageBoxCatcher boxes;
    child<QPushButton>("btnGenerateMap")->click();
    QCOMPARE(m_tool->map().count(), 12u);
    // Hot pixels at 200 over a ground of 10: a threshold of 255 flags none.
    auto* line = child<QLineEdit>("txtAbsoluteThreshold");
    line->setText(QStringLiteral("255"));
    // setText() does not emit editingFinished(), so the signal is sent by hand to make the window
    // take the value.
    emit line->editingFinished();
    child<QPushButton>("btnGenerateMap")->click();
    QCOMPARE(boxes.count(), 2);
    // The map of 12 from the first run is replaced by an empty one, not kept. The run still counts
    // as a generation and shows its box.
    QCOMPARE(m_tool->map().count(), 0u);
    QCOMPARE(child<QLineEdit>("txtDefectPixelCount")->text(), QStringLiteral("0"));
}

void tst_ZebDefectPixelWindow::generateWithoutImages()
{
    QVERIFY(makeTool(kMono));
    // A leftover count, so that the empty field below proves that the failed generation cleared
    // it.
    child<QLineEdit>("txtDefectPixelCount")->setText(QStringLiteral("5"));
    ZebMessageBoxCatcher boxes;
    child<QPushButton>("btnGenerateMap")->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral(" Generate Map  "));
    QCOMPARE(boxes.last().text, QStringLiteral(" generate map failed: missing image parameters"));
    QVERIFY(child<QLineEdit>("txtDefectPixelCount")->text().isEmpty());
    QVERIFY(!child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(!child<QPushButton>("btnUploadMapToCam")->isEnabled());
    // Bright images alone make a map on a mono camera.
    addFiles("btnAddBrightImage", {m_bright[0]});
    child<QPushButton>("btnGenerateMap")->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(entriesText(m_tool->map()), pointsText(deadPixels()));
}

// Generate, save the file, and a refused upload while the stream is locked.
void tst_ZebDefectPixelWindow::generateSaveAndUploadWhileLocked()
{
    QVERIFY(makeTool(kMono));
    addFiles("btnAddDarkImage", m_dark.mid(0, 4));
    addFiles("btnAddBrightImage", m_bright.mid(0, 4));
    ZebMessageBoxCatcher boxes;
    child<QPushButton>("btnGenerateMap")->click();
    // Four images of each kind are enough to find the 12 hot and 9 dead pixels.
    QCOMPARE(child<QLineEdit>("txtDefectPixelCount")->text(), QStringLiteral("21"));

    const QString file = m_tmp.filePath("generated.txt");
    // Queued as the answer to the file dialog, so it must be there before the click.
    m_dialogs.paths << file;
    child<QPushButton>("btnSaveMapToFile")->click();
    QCOMPARE(boxes.last().text, QStringLiteral("save to file  successful!"));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    // Without trimmed() the last line end would give a 22nd, empty line.
    const QList<QByteArray> lines = saved.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 21);
    // The lines follow the map, row by row, so the dead pixel at (100,0) comes first.
    QCOMPARE(lines.first().trimmed(), QByteArray("100;0;0"));

    ZebCallLog calls;
    QVERIFY(calls.isValid());
    QCOMPARE(m_sim->setValue(m_camera.camera()->remoteDeviceHandle(), "TLParamsLocked", "1"), 0);
    // Set after the lock, directly before the click, so that the calls looked at below are those
    // of the upload.
    calls.mark();
    child<QPushButton>("btnUploadMapToCam")->click();
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().text, QStringLiteral("stop streaming before uploading map to camera"));
    // The refusal comes before the first write, so the camera has not received part of a map.
    QVERIFY(calls.sinceMark().filter(QRegularExpression("^ZKDeviceWrite ")).isEmpty());
    // The refused upload leaves the map in the window, ready for another try once the stream has
    // stopped.
    QCOMPARE(m_tool->map().count(), 21u);
}

QTEST_MAIN(tst_ZebDefectPixelWindow)
#include "tst_ZebDefectPixelWindow.moc"
