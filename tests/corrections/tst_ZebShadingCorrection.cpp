// The block shading window over the simulated cameras: the image series
// and its mean, map generation, the map file, the upload block by block in
// the camera's byte order, the lock and the camera's refusals.

#include "ZebCorrectionWindowFixture.h"
#include "ZebFeatureManager.h"
#include "ZebPixmapLabel.h"
#include "ZebSettings.h"
#include "ZebShadingCorrection.h"
#include "ZebTestSupport.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {
const QByteArray kMono = "ZKG130M-21A0011";      // GEV, block shading revision 5, 1280 x 1024
const QByteArray kUsb = "ZKU130M-0000S1";        // U3V added in the test, block shading revision 5
const QByteArray kRevision3 = "ZKG130M-0000S3";  // GEV added in the test, block shading revision 3
constexpr quint64 kMap = 0x10100000;
constexpr quint64 kAlignX = 0x105FFFC4;
constexpr quint64 kAlignY = 0x105FFFC8;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// A flat scene seen through a lens that darkens the corners.
QImage vignetted(int level, int w = kWidth, int h = kHeight)
{
    // The image is 8-bit indexed with grey levels as indices, so a byte written to a scan line is
    // the grey level itself.
    QImage image = zebGreyIndexed(w, h);
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    // The squared distance from the centre to a corner. Dividing by it makes d run from about 0 in
    // the middle to 1 in the corners, whatever the image size.
    const double r2 = cx * cx + cy * cy;
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double d = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r2;
            // With level 200 the centre stays near 200 and a corner falls to 200 * 0.45 = 90. The
            // last term adds a fixed pattern of 0 to 2, so neighbouring pixels differ but every
            // run gives the same image. The brightest level used here, 220, reaches at most 222
            // and fits a uchar.
            row[x] = uchar(std::lround(level * (1.0 - 0.55 * d)) + (x * 13 + y * 7) % 3);
        }
    }
    return image;
}

// Keeps the first three space-separated fields of a log line, here the call name, address and
// length, so that comparisons don't depend on whatever the log adds after them.
QString numberLine(const QString& line)
{
    return line.section(QLatin1Char(' '), 0, 2);
}
} // namespace

// Each test builds one window with makeTool(), feeds it through queued file dialog paths, and then
// checks three sides: the message boxes, the calls logged since the last mark, and the registers
// and features the simulated camera holds. The sample images are made once in initTestCase() and
// shared, so tests that change or delete files save their own. QObject has to stay the first base
// class, because moc requires it.
class tst_ZebShadingCorrection : public QObject, public ZebCorrectionWindowFixture<ZebShadingCorrection>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_sim.unload(); }
    void init();
    void cleanup() { stopSdk(); }

    void windowAsBuilt();
    void alignmentFromTheRegisters_data();
    void alignmentFromTheRegisters();
    void listsMeanAndSizes();
    void mixedFormatsInOneMean();
    void deleteKeepsUnreadableAndChangedFiles();
    void generateSaveAndExactFile();
    void generateWithoutImages();
    void importReadsAndRemembersTheFolder();
    void importRefusals_data();
    void importRefusals();
    void upload_data();
    void upload();
    void uploadOfAnOddCountSendsTheLastWord();
    void uploadRefusesSmallAndEmptyMaps();
    void uploadStopsAtAFailedBlock();
    void uploadReportsAnUnswitchedCorrection();
    void lockedCameraSavesButDoesNotUpload();
    void screenshot();

private:
    // Returns null if the camera can't be opened, so callers wrap it in QVERIFY before they touch
    // m_tool or m_cam.
    ZebShadingCorrection* makeTool(const QByteArray& id);
    QListWidget* list() const { return child<QListWidget>("listImagePath"); }
    void addFiles(const QStringList& paths) { ZebCorrectionWindowFixture::addFiles("btnAddImage", paths); }
    // Selecting items in code isn't a mouse press, and the press is what enables the delete button
    // in the window. A disabled QPushButton ignores click(), so the helper enables the button
    // itself first.
    void selectAllAndDelete()
    {
        for (int i = 0; i < list()->count(); ++i)
            list()->item(i)->setSelected(true);
        child<QPushButton>("btnDeleteImage")->setEnabled(true);
        child<QPushButton>("btnDeleteImage")->click();
    }
    // A map in the window: the mean of one vignetted image, generated.
    void generate()
    {
        addFiles({m_vignetted.first()});
        ZebMessageBoxCatcher boxes;
        child<QPushButton>("btnGenerateMap")->click();
        QCOMPARE(boxes.texts(), QStringList{" generate map successful!"});
    }
    // A map read from a file of this text.
    bool importText(const QByteArray& text)
    {
        const QString path = m_tmp.filePath("import.txt");
        if (!zebWriteFile(path, text))
            return false;
        m_dialogs.paths << path;
        return m_tool->importMap();
    }
    // The ZKDeviceWrite calls logged since the last mark, in call order. A write that the
    // simulator makes fail is listed too, so the count is of attempts, not successes.
    QStringList writes() const
    {
        QStringList out;
        for (const QString& line : m_log.sinceMark())
            if (line.startsWith(QLatin1String("ZKDeviceWrite ")))
                out << numberLine(line);
        return out;
    }
    // Reads a feature straight from the simulator, not through the window, so it shows what the
    // camera really holds. It needs an open camera in m_cam.
    QByteArray value(const char* name) const { return m_sim->value(m_cam->remoteDeviceHandle(), name); }

    ZebCallLog m_log;
    QStringList m_vignetted;  // three vignetted 8-bit images, 1280 x 1024
    QString m_rgb;            // 24-bit, 1280 x 1024
    QString m_other;          // 640 x 480
};

void tst_ZebShadingCorrection::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    QVERIFY(m_log.isValid());
    // Levels 200, 210 and 220, so the mean of the three differs from each single image.
    for (int i = 0; i < 3; ++i)
        m_vignetted << saveImage(QStringLiteral("flat_%1.bmp").arg(i), vignetted(200 + 10 * i));
    QImage rgb(kWidth, kHeight, QImage::Format_RGB888);
    rgb.fill(QColor(30, 60, 90));
    m_rgb = saveImage("rgb.bmp", rgb);
    m_other = saveImage("other.bmp", zebFlatGrey(640, 480, 50));
    // The tests rely on the formats the files have when read back, not when saved: the 24-bit
    // image loads as RGB32 and the grey one stays Indexed8. Checking it here makes a change in the
    // BMP reader show up before the window is blamed.
    QCOMPARE(QImage(m_rgb).format(), QImage::Format_RGB32);
    QCOMPARE(QImage(m_vignetted.first()).format(), QImage::Format_Indexed8);
}

void tst_ZebShadingCorrection::init()
{
    startSdk();
    // Both folder keys are set before any window exists, because the window already reports its
    // last folder right after construction.
    ZebSettings::instance().setValue("Directory", "SHCSettingsFileDir", m_tmp.path());
    ZebSettings::instance().setValue("Directory", "PDCSettingsFileDir", m_tmp.path());
}

ZebShadingCorrection* tst_ZebShadingCorrection::makeTool(const QByteArray& id)
{
    // Only the two cameras the simulator doesn't start with are added here. Both must be present
    // before openCamera() looks for them.
    if (id == kUsb)
        m_sim->addCamera("ZK_U3V_IF_0", "id=" + id + ";model=ZKU-130M;features=blockShading;"
                                        "sensorWidth=1280;sensorHeight=1024");
    if (id == kRevision3)
        m_sim->addCamera("ZK_GEV_IF_0", "id=" + id + ";model=ZKG-130M;features=blockShading;shadingRevision=3");
    if (!openCamera(id))
        return nullptr;
    // The fourth argument tells whether register words go out in big-endian order: true for the
    // GEV cameras, false for U3V. upload() checks it through swapsBytes().
    m_tool = new ZebShadingCorrection(m_cam->deviceFeatureManager(), m_cam->remoteDeviceFeatureManager(),
                                      QString::fromLatin1(id), id != kUsb, nullptr);
    // The mark comes after construction, so writes() counts only what the test makes the window do
    // from here on.
    m_log.mark();
    return m_tool;
}

void tst_ZebShadingCorrection::windowAsBuilt()
{
    QVERIFY(makeTool(kMono));
    QCOMPARE(m_tool->windowTitle(), QStringLiteral("Shading Correction (ZKG130M-21A0011)"));
    QVERIFY(m_tool->isWindow());
    QVERIFY(m_tool->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(m_tool->revision(), 5);
    QCOMPARE(m_tool->lastFolder(), m_tmp.path());
    QVERIFY(child<QPushButton>("btnAddImage")->isEnabled());
    QVERIFY(child<QPushButton>("btnGenerateMap")->isEnabled());
    for (const char* name : {"btnDeleteImage", "btnUploadMapToCam", "btnSaveMapToFile"})
        QVERIFY2(!child<QPushButton>(name)->isEnabled(), name);
    QCOMPARE(child<QPushButton>("btnSaveMapToFile")->text(), QStringLiteral("Save Map To File "));
    QCOMPARE(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(child<ZebPixmapLabel>("lblMeanImage")->image().isNull());
    QVERIFY(m_tool->minimumWidth() >= 480);
    // Building it wrote nothing.
    QVERIFY(writes().isEmpty());
}

void tst_ZebShadingCorrection::alignmentFromTheRegisters_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<quint32>("x");
    QTest::addColumn<quint32>("y");
    QTest::addColumn<int>("alignX");
    QTest::addColumn<int>("alignY");
    // The offsets are what is missing to the next multiple of 16. Register value 3 gives 16 - 3 =
    // 13, 17 leaves 1 and gives 15, 15 gives 1, and 0 gives 0 rather than 16.
    QTest::newRow("revision 5, 0 0") << kMono << true << 0u << 0u << 0 << 0;
    QTest::newRow("revision 5, 3 0") << kMono << true << 3u << 0u << 13 << 0;
    QTest::newRow("revision 5, 17 15") << kMono << true << 17u << 15u << 15 << 1;
    QTest::newRow("revision 5 on U3V, 3 4") << kUsb << false << 3u << 4u << 13 << 12;
    QTest::newRow("revision 3 has none") << kRevision3 << true << 0u << 0u << 0 << 0;
}

void tst_ZebShadingCorrection::alignmentFromTheRegisters()
{
    QFETCH(QByteArray, id);
    QFETCH(bool, bigEndian);
    QFETCH(quint32, x);
    QFETCH(quint32, y);
    QFETCH(int, alignX);
    QFETCH(int, alignY);
    // The revision 3 row plants nothing and expects offsets of 0.
    if (id != kRevision3) {
        // The camera must exist before its registers are planted.
        if (id == kUsb)
            m_sim->addCamera("ZK_U3V_IF_0", "id=" + id + ";model=ZKU-130M;features=blockShading;"
                                            "sensorWidth=1280;sensorHeight=1024");
        // The word is planted in the camera's own byte order. In the wrong order a 3 would be read
        // as a huge number and the expected offset would not come out.
        QCOMPARE(m_sim->writeRegisterWord(id, kAlignX, x, bigEndian), 0);
        QCOMPARE(m_sim->writeRegisterWord(id, kAlignY, y, bigEndian), 0);
    }
    m_cam = m_camera.open([&](const ZebCameraInfo& info) { return QByteArray(info.deviceInfo.id) == id; },
                          ZK_ACCESS_CONTROL);
    if (id == kRevision3) {
        QVERIFY(makeTool(id));
    } else {
        QVERIFY(m_cam);
        // Built by hand instead of through makeTool(), which would add the U3V camera a second
        // time.
        m_tool = new ZebShadingCorrection(m_cam->deviceFeatureManager(), m_cam->remoteDeviceFeatureManager(),
                                          QString::fromLatin1(id), bigEndian, nullptr);
    }
    QCOMPARE(m_tool->alignX(), alignX);
    QCOMPARE(m_tool->alignY(), alignY);
    // The map follows the grid: (W + alignX + 15) / 16 columns.
    addFiles({m_vignetted.first()});
    QVERIFY(m_tool->_generateMap());
    // Integer division rounds up to whole blocks. With alignX 0 this is 1295 / 16 = 80 columns,
    // with 13 it is 1308 / 16 = 81. In the same way alignY 0 gives 1039 / 16 = 64 rows and alignY
    // 1 gives 1040 / 16 = 65.
    QCOMPARE(m_tool->map().cols(), quint32(kWidth + alignX + 15) / 16);
    QCOMPARE(m_tool->map().rows(), quint32(kHeight + alignY + 15) / 16);
    // The mean of a single image is that image, so the window's map must equal one generated
    // directly from the file with the same offsets.
    QCOMPARE(m_tool->map().values(),
             ZebShadingMap::generate(QImage(m_vignetted.first()).convertToFormat(QImage::Format_Grayscale8), alignX,
                                     alignY)
                 .values());
}

void tst_ZebShadingCorrection::listsMeanAndSizes()
{
    QVERIFY(makeTool(kMono));
    ZebMessageBoxCatcher boxes;
    addFiles({m_vignetted[0], m_vignetted[1]});
    QCOMPARE(list()->count(), 2);
    // A listed path again is skipped without a word.
    addFiles({m_vignetted[1], m_vignetted[2]});
    QCOMPARE(list()->count(), 3);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_tool->accumulator().count(), 3);
    QCOMPARE(m_tool->imageSize(), QSize(kWidth, kHeight));
    // The mean of the three, pixel by pixel.
    const QImage mean = m_tool->meanImage();
    QCOMPARE(mean.size(), QSize(kWidth, kHeight));
    // Two opposite corners, the middle and one point off both axes: a wrong stride or swapped
    // coordinates would show in at least one of them.
    for (const QPoint& p : {QPoint(0, 0), QPoint(640, 512), QPoint(1279, 1023), QPoint(100, 900)}) {
        int sum = 0;
        for (const QString& path : m_vignetted)
            sum += QImage(path).pixelIndex(p);
        // The expected mean is cut off, not rounded, as the integer division here does.
        QCOMPARE(int(mean.constScanLine(p.y())[p.x()]), sum / 3);
    }
    // Another size is refused and not listed, as long as any image is.
    addFiles({m_other});
    QCOMPARE(boxes.titles(), QStringList{"Load Image:"});
    QCOMPARE(boxes.texts(), QStringList{m_other + ": Incompatible Image!"});
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QCOMPARE(list()->count(), 3);
    // Delete follows the pressed item.
    const QRect first = list()->visualItemRect(list()->item(0));
    m_tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tool));
    // A real mouse press, since the delete button is enabled by pressing an item. This is the path
    // selectAllAndDelete() goes around.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, first.center());
    QVERIFY(child<QPushButton>("btnDeleteImage")->isEnabled());
    child<QPushButton>("btnDeleteImage")->click();
    QCOMPARE(list()->count(), 2);
    QVERIFY(!child<QPushButton>("btnDeleteImage")->isEnabled());
    QCOMPARE(m_tool->accumulator().count(), 2);
    // With the list empty the mean goes and any size is taken again.
    selectAllAndDelete();
    QCOMPARE(list()->count(), 0);
    QVERIFY(m_tool->meanImage().isNull());
    QCOMPARE(m_tool->imageSize(), QSize(0, 0));
    // Emptying the list must also drop the remainder of the running mean, or leftovers sized for
    // the old images would meet the next ones, which may have another size.
    QVERIFY(m_tool->accumulator().runningMean().remainder().isEmpty());
    addFiles({m_other});
    QCOMPARE(list()->count(), 1);
    QCOMPARE(m_tool->imageSize(), QSize(640, 480));
    // Still the one box from the refusal above: the 640 x 480 image was taken silently this time.
    QCOMPARE(boxes.count(), 1);
    // The images' folder is remembered.
    QCOMPARE(ZebSettings::instance().value("Directory", "SHCSettingsFileDir").toString(), m_tmp.path());
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("image paths"));
    QCOMPARE(m_dialogs.filters.value(0), QStringLiteral("bmp (*.bmp *.BMP)"));
}

void tst_ZebShadingCorrection::mixedFormatsInOneMean()
{
    QVERIFY(makeTool(kMono));
    ZebMessageBoxCatcher boxes;
    const QString eight = saveImage("eight.bmp", zebFlatGrey(kWidth, kHeight, 100));
    addFiles({m_rgb, eight});
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(list()->count(), 2);
    // (30 + 60 + 90) / 3 = 60 and 100: mean 80.
    const QImage mean = m_tool->meanImage();
    QCOMPARE(int(mean.constScanLine(7)[9]), 80);
    QCOMPARE(int(mean.constScanLine(1023)[1279]), 80);
    // A format the mean cannot take is refused.
    QImage mono(kWidth, kHeight, QImage::Format_Mono);
    mono.fill(1);
    const QString monoPath = saveImage("mono.bmp", mono);
    // Guards the test itself: if the reader turned the file into Indexed8, the window would accept
    // it and the refusal below would not be tested.
    QVERIFY(QImage(monoPath).format() != QImage::Format_Indexed8);
    addFiles({monoPath});
    QCOMPARE(boxes.texts(), QStringList{monoPath + ": Image Format Not Supported!"});
    // A file that is no image.
    const QString broken = m_tmp.filePath("broken.bmp");
    // The text starts with the BMP signature but no valid header follows, so the file exists and
    // can be read while decoding it fails.
    QVERIFY(zebWriteFile(broken, "BM not really"));
    addFiles({broken});
    QCOMPARE(boxes.last().title, QStringLiteral("Load Image"));
    QCOMPARE(boxes.last().text, broken + "Failed!");
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(list()->count(), 2);
}

void tst_ZebShadingCorrection::deleteKeepsUnreadableAndChangedFiles()
{
    QVERIFY(makeTool(kMono));
    const QString a = saveImage("a.bmp", zebFlatGrey(kWidth, kHeight, 10));
    const QString b = saveImage("b.bmp", zebFlatGrey(kWidth, kHeight, 13));
    const QString c = saveImage("c.bmp", zebFlatGrey(kWidth, kHeight, 40));
    addFiles({a, b, c});
    // (10 + 13 + 40) / 3 = 21. The three levels differ, so the mean tells which images still have
    // a share in it.
    QCOMPARE(int(m_tool->meanImage().constScanLine(0)[0]), 21);
    // b changes on disk, c goes away.
    QVERIFY(zebFlatGrey(kWidth, kHeight, 200).save(b, "BMP"));
    QVERIFY(QFile::remove(c));
    ZebMessageBoxCatcher boxes;
    selectAllAndDelete();
    // a left the mean; b and c keep their items and their share.
    QCOMPARE(list()->count(), 2);
    QCOMPARE(list()->item(0)->text(), b);
    QCOMPARE(list()->item(1)->text(), c);
    QCOMPARE(m_tool->accumulator().count(), 2);
    // 53 / 2 is cut to 26. Had b left with its new content, or c without its file, the value would
    // be different.
    QCOMPARE(int(m_tool->meanImage().constScanLine(0)[0]), (13 + 40) / 2);
    // One box for each kept file, and the load failure of c comes first although b stands before
    // it in the list.
    QCOMPARE(boxes.titles(), (QStringList{"Load Image", "Delete Image"}));
    QCOMPARE(boxes.boxes().value(0).text, c + "Failed!");
    QVERIFY(boxes.boxes().value(1).text.contains(b));
    // Put back as it was, b leaves; c's share stays in the mean.
    QVERIFY(zebFlatGrey(kWidth, kHeight, 13).save(b, "BMP"));
    selectAllAndDelete();
    QCOMPARE(list()->count(), 1);
    // (53 - 13) / 1 = 40: the share of c comes from the running mean alone, as its file no longer
    // exists.
    QCOMPARE(int(m_tool->meanImage().constScanLine(0)[0]), 40);
}

void tst_ZebShadingCorrection::generateSaveAndExactFile()
{
    QVERIFY(makeTool(kMono));
    generate();
    QVERIFY(child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(child<QPushButton>("btnUploadMapToCam")->isEnabled());
    // 1280 / 16 = 80 columns times 1024 / 16 = 64 rows.
    QCOMPARE(m_tool->map().count(), 5120u);

    const QString saveDir = m_tmp.filePath("saved");
    QVERIFY(QDir().mkpath(saveDir));
    const QString path = saveDir + "/map.txt";
    m_dialogs.paths << path;
    ZebMessageBoxCatcher boxes;
    child<QPushButton>("btnSaveMapToFile")->click();
    QCOMPARE(boxes.titles(), QStringList{"Save Map"});
    QCOMPARE(boxes.texts(), QStringList{"save to file  successful!"});
    // Index 0 is the image dialog opened inside generate(), so the export dialog is the second
    // one.
    QCOMPARE(m_dialogs.captions.value(1), QStringLiteral("Export Map "));
    QCOMPARE(zebReadFile(path), m_tool->map().text());
    QVERIFY(zebReadFile(path).startsWith("80; 64; \r\n"));
    // One line end after the header with the two sizes and one after each of the 64 rows.
    QCOMPARE(zebReadFile(path).count("\r\n"), 65);
    QCOMPARE(ZebSettings::instance().value("Directory", "SHCSettingsFileDir").toString(), saveDir);
    // A cancelled dialog says nothing; a file that cannot be written says so.
    child<QPushButton>("btnSaveMapToFile")->click();
    QCOMPARE(boxes.count(), 1);
    // The parent folder doesn't exist, so the file can't be created.
    m_dialogs.paths << m_tmp.filePath("missing/folder/map.txt");
    child<QPushButton>("btnSaveMapToFile")->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, QStringLiteral("save to file failed!"));
}

void tst_ZebShadingCorrection::generateWithoutImages()
{
    QVERIFY(makeTool(kMono));
    ZebMessageBoxCatcher boxes;
    child<QPushButton>("btnGenerateMap")->click();
    QCOMPARE(boxes.titles(), QStringList{" Generate Map  "});
    QCOMPARE(boxes.texts(), QStringList{"generate map failed: missing image parameters"});
    QVERIFY(!child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(!m_tool->_generateMap());
}

void tst_ZebShadingCorrection::importReadsAndRemembersTheFolder()
{
    QVERIFY(makeTool(kMono));
    generate();
    const QString other = m_tmp.filePath("maps");
    QVERIFY(QDir().mkpath(other));
    const QString path = other + "/two.txt";
    // Written without spaces or line breaks, unlike the saved form, so the reader must split on
    // the semicolons alone. The fields are columns, rows and then the values: 2 x 1 with 1.5 and
    // 1.
    QVERIFY(zebWriteFile(path, "2;1;1.5;1"));
    m_dialogs.paths << path;
    QVERIFY(m_tool->importMap());
    QCOMPARE(m_dialogs.captions.value(1), QStringLiteral("Import Map"));
    QCOMPARE(m_dialogs.folders.value(1), m_tmp.path());
    QCOMPARE(m_tool->map().cols(), 2u);
    QCOMPARE(m_tool->map().values(), (QVector<float>{1.5f, 1.0f}));
    // The import's folder goes under the defect-pixel key; the generation's buttons are off.
    QCOMPARE(ZebSettings::instance().value("Directory", "PDCSettingsFileDir").toString(), other);
    QCOMPARE(ZebSettings::instance().value("Directory", "SHCSettingsFileDir").toString(), m_tmp.path());
    QCOMPARE(m_tool->lastFolder(), other);
    QVERIFY(!child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(!child<QPushButton>("btnUploadMapToCam")->isEnabled());
    // Cancelled, or a file that cannot be opened: false without a word.
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->importMap());
    m_dialogs.paths << m_tmp.filePath("nothing-here.txt");
    QVERIFY(!m_tool->importMap());
    QCOMPARE(boxes.count(), 0);
    // Neither the cancelled nor the failed import touched the map read before.
    QCOMPARE(m_tool->map().count(), 2u);
}

void tst_ZebShadingCorrection::importRefusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // The two messages differ only by one space after the colon, and the first row's title ends in
    // a space. The texts are compared exactly, so these spaces matter.
    const QString few = QStringLiteral("  Load Map Failed:  invalid map");
    const QString invalid = QStringLiteral("  Load Map Failed: invalid map");
    QTest::newRow("comment") << QByteArray("# shading map\r\n2; 1; \r\n1.5; 1; \r\n") << "Load Map " << few;
    QTest::newRow("two fields") << QByteArray("2; 1; ") << "Load Map" << few;
    // 2 x 2 asks for four values but only three follow.
    QTest::newRow("wrong count") << QByteArray("2; 2; \r\n1; 1; \r\n1; \r\n") << "Load Map" << invalid;
    // 65536 * 65537 is 4295032832, which is 2^32 + 65536. In 32 bits the product wraps to 65536,
    // exactly the number of values supplied, so only a wider multiplication finds the mismatch.
    QTest::newRow("product past 32 bits")
        << (QByteArray("65536;65537;") + QByteArray("1;").repeated(65536)) << "Load Map" << invalid;
    QTest::newRow("abc") << QByteArray("2;1;abc;1") << "Load Map" << invalid;
    // Unlike abc, nan is a valid number to common float parsers, so it has a row of its own.
    QTest::newRow("nan") << QByteArray("2;1;1;nan") << "Load Map" << invalid;
    QTest::newRow("zero rows") << QByteArray("3;0;1") << "Load Map" << invalid;
}

void tst_ZebShadingCorrection::importRefusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QVERIFY(makeTool(kMono));
    // A valid 3 x 1 map goes in first, so that the checks at the end can show that a refused file
    // leaves it whole.
    QVERIFY(importText("3; 1; \r\n1; 2; 0.5; \r\n"));
    ZebMessageBoxCatcher boxes;
    QVERIFY(!importText(text));
    QCOMPARE(boxes.titles(), QStringList{title});
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(m_tool->map().cols(), 3u);
    QCOMPARE(m_tool->map().rows(), 1u);
    QCOMPARE(m_tool->map().values(), (QVector<float>{1.0f, 2.0f, 0.5f}));
}

void tst_ZebShadingCorrection::upload_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("GEV") << kMono << true;
    QTest::newRow("U3V") << kUsb << false;
}

void tst_ZebShadingCorrection::upload()
{
    QFETCH(QByteArray, id);
    QFETCH(bool, bigEndian);
    QVERIFY(makeTool(id));
    QCOMPARE(m_tool->swapsBytes(), bigEndian);
    generate();
    QList<QPair<bool, int>> progress;
    connect(m_tool, &ZebShadingCorrection::actionViewerUpdateProcessBar, this,
            [&](bool done, int percent) { progress << qMakePair(done, percent); });
    ZebMessageBoxCatcher boxes;
    m_log.mark();
    child<QPushButton>("btnUploadMapToCam")->click();
    QCOMPARE(boxes.count(), 0);

    // Twenty blocks of 504 bytes, the rest of 160, then the switch.
    QStringList expected;
    // 5120 values of 2 bytes are 10240 bytes. Twenty blocks of 504 cover 10080, which is 0x2760,
    // so the last 160 bytes go to 0x10102760.
    for (int j = 0; j < 20; ++j)
        expected << QStringLiteral("ZKDeviceWrite address=0x%1 length=504").arg(kMap + 504 * j, 8, 16, QLatin1Char('0'));
    expected << QStringLiteral("ZKDeviceWrite address=0x10102760 length=160");
    QCOMPARE(writes(), expected);
    QCOMPARE(value("Shading_Control"), QByteArray("1"));
    const QStringList log = m_log.sinceMark();
    int lastWrite = -1;
    int control = -1;
    for (int i = 0; i < log.size(); ++i) {
        if (log[i].startsWith("ZKDeviceWrite "))
            lastWrite = i;
        if (log[i].startsWith("ZKFeatureSetValueBool "))
            control = i;
    }
    // The correction may be switched on only after the whole map has arrived, or the camera would
    // work with a half-written one.
    QVERIFY(control > lastWrite);
    // The camera holds the packed words byte for byte.
    const QByteArray packed = m_tool->map().pack(bigEndian);
    QCOMPARE(packed.size(), 10240);
    QCOMPARE(m_sim->readRegisters(id, kMap, 10240), packed);
    const quint16 first = ZebShadingMap::fixedPoint(m_tool->map().values()[0]);
    // Each 32-bit word holds two values, the first in its upper half. In big-endian order the high
    // byte of the first value is therefore byte 0, in little-endian order byte 3.
    QCOMPARE(uchar(packed[bigEndian ? 0 : 3]), uchar(first >> 8));

    // Progress: up through the packing, up again through the blocks, then done once.
    QCOMPARE(progress.size(), 2560 + 21 + 1);
    QCOMPARE(progress.last(), qMakePair(true, 100));
    QList<int> packing;
    QList<int> blocks;
    for (int i = 0; i < progress.size() - 1; ++i) {
        QVERIFY(!progress[i].first);
        (i < 2560 ? packing : blocks) << progress[i].second;
    }
    QVERIFY(std::is_sorted(packing.begin(), packing.end()));
    QCOMPARE(packing.first(), 0);
    // 2559 * 100 / 2560 is cut to 99, so packing never reports 100.
    QCOMPARE(packing.last(), 99);
    QVERIFY(std::is_sorted(blocks.begin(), blocks.end()));
    QCOMPARE(blocks.first(), 0);
    // The percentage is that of the bytes before the block: 0 for the first, 50400 / 10240 = 4 for
    // the second and 1008000 / 10240 = 98 for the last.
    QCOMPARE(blocks.value(1), 4);   // 504 of 10240 bytes
    QCOMPARE(blocks.last(), 98);    // 10080 of 10240
}

void tst_ZebShadingCorrection::uploadOfAnOddCountSendsTheLastWord()
{
    QVERIFY(makeTool(kMono));
    // 253 values: 506 bytes of values, 508 with the whole last word.
    QByteArray text = "253; 1; \r\n";
    // The values rise steadily, so the last one can be told from its neighbours when it is read
    // back.
    for (int i = 0; i < 253; ++i)
        text += QByteArray::number(1.0 + i / 256.0) + "; ";
    QVERIFY(importText(text));
    ZebMessageBoxCatcher boxes;
    QVERIFY(m_tool->uploadMapToCamera());
    QCOMPARE(writes(), (QStringList{"ZKDeviceWrite address=0x10100000 length=504",
                                    "ZKDeviceWrite address=0x101001f8 length=4"}));
    const QByteArray last = m_sim->readRegisters(kMono, kMap + 504, 4);
    const quint16 v = ZebShadingMap::fixedPoint(1.0f + 252 / 256.0f);
    // The lone value fills the upper half of the last word and the lower half is padded with
    // zeros. rightJustified() restores leading zeros that the hex conversion drops.
    QCOMPARE(last.toHex(), QByteArray::number(v, 16).rightJustified(4, '0') + "0000");
}

void tst_ZebShadingCorrection::uploadRefusesSmallAndEmptyMaps()
{
    QVERIFY(makeTool(kMono));
    ZebMessageBoxCatcher boxes;
    QSignalSpy progress(m_tool.data(), &ZebShadingCorrection::actionViewerUpdateProcessBar);
    // No map has been generated or imported yet, so this is the empty case, which has its own
    // text.
    QVERIFY(!m_tool->uploadMapToCamera());
    QCOMPARE(boxes.titles(), QStringList{"Upload Map"});
    QCOMPARE(boxes.texts(), QStringList{" upload failed: empty map"});
    // 250 values are 500 bytes: under one block, nothing is written.
    const auto ones = [](int n) {
        QByteArray text = QByteArray::number(n) + "; 1; \r\n";
        for (int i = 0; i < n; ++i)
            text += "1; ";
        return text;
    };
    QVERIFY(importText(ones(250)));
    QVERIFY(!m_tool->uploadMapToCamera());
    QCOMPARE(boxes.last().text, QStringLiteral("upload failed"));
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QVERIFY(writes().isEmpty());
    QCOMPARE(value("Shading_Control"), QByteArray("0"));
    // The first argument is the done flag. Progress may have been reported before the refusal, but
    // never completion.
    for (const QList<QVariant>& signal : progress)
        QVERIFY(!signal.at(0).toBool());
    // 252 values fill exactly one block.
    QVERIFY(importText(ones(252)));
    QVERIFY(m_tool->uploadMapToCamera());
    // 252 * 2 = 504 bytes leave no rest, and no write of length 0 may follow the block.
    QCOMPARE(writes(), QStringList{"ZKDeviceWrite address=0x10100000 length=504"});
    QCOMPARE(value("Shading_Control"), QByteArray("1"));
}

void tst_ZebShadingCorrection::uploadStopsAtAFailedBlock()
{
    QVERIFY(makeTool(kMono));
    generate();
    // The fault sits on the sixth block, at offset 2520. Five writes succeed, the sixth is logged
    // and fails, and nothing follows it, which gives the count of 6 below.
    m_sim->setFault("ZKDeviceWrite", QByteArray("0x") + QByteArray::number(kMap + 5 * 504, 16), -1010);
    QSignalSpy progress(m_tool.data(), &ZebShadingCorrection::actionViewerUpdateProcessBar);
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->uploadMapToCamera());
    QCOMPARE(boxes.titles(), QStringList{"Upload Map"});
    QCOMPARE(boxes.texts(), QStringList{" upload failed"});
    QCOMPARE(writes().size(), 6);
    QCOMPARE(value("Shading_Control"), QByteArray("0"));
    for (const QList<QVariant>& signal : progress)
        QVERIFY(!signal.at(0).toBool());
    // The rest, a block of 160 bytes, failing has its own text.
    m_sim->reset();
    m_sim->setFault("ZKDeviceWrite", "0x10102760", -1010);
    QVERIFY(!m_tool->uploadMapToCamera());
    // No leading space here, unlike the text for a failed full block; this is how the two failures
    // are told apart.
    QCOMPARE(boxes.last().text, QStringLiteral("upload failed"));
    QCOMPARE(value("Shading_Control"), QByteArray("0"));
}

void tst_ZebShadingCorrection::uploadReportsAnUnswitchedCorrection()
{
    QVERIFY(makeTool(kMono));
    generate();
    m_sim->setFault("ZKFeatureSetValueBool", "Shading_Control", -1005);
    QSignalSpy progress(m_tool.data(), &ZebShadingCorrection::actionViewerUpdateProcessBar);
    ZebMessageBoxCatcher boxes;
    QVERIFY(!m_tool->uploadMapToCamera());
    // All 21 writes went through, so only the switch failed. The upload still counts as failed,
    // because a stored map has no effect while the correction is off.
    QCOMPARE(writes().size(), 21);
    QCOMPARE(boxes.titles(), QStringList{"Upload Map"});
    QCOMPARE(boxes.texts(), QStringList{"upload failed: correction not switched on"});
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    // Must come before last(), which is not allowed on an empty list.
    QVERIFY(!progress.isEmpty());
    QVERIFY(!progress.last().at(0).toBool());
}

void tst_ZebShadingCorrection::lockedCameraSavesButDoesNotUpload()
{
    QVERIFY(makeTool(kMono));
    // Locked before generate(), because the upload button is enabled or left off when the map has
    // been generated.
    QCOMPARE(m_sim->setValue(m_cam->remoteDeviceHandle(), "TLParamsLocked", "1"), 0);
    generate();
    QVERIFY(child<QPushButton>("btnSaveMapToFile")->isEnabled());
    QVERIFY(!child<QPushButton>("btnUploadMapToCam")->isEnabled());
    ZebMessageBoxCatcher boxes;
    m_log.mark();
    // The button is disabled and click() would do nothing, so the slot is called by name. This
    // shows that it checks the lock itself. invokeMethod() returns false if the slot is renamed,
    // which the QVERIFY catches.
    QVERIFY(QMetaObject::invokeMethod(m_tool, "on_btnUploadMapToCam_clicked"));
    QCOMPARE(boxes.titles(), QStringList{"Upload Map"});
    QCOMPARE(boxes.texts(), QStringList{"stop streaming before uploading map to camera"});
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY(writes().isEmpty());
    // The camera window's own upload does not look at the lock: the map
    // goes, the camera keeps its locked switch.
    QVERIFY(!m_tool->uploadMapToCamera());
    // Counted from the same mark as the empty check above, so all 21 writes belong to this direct
    // call.
    QCOMPARE(writes().size(), 21);
    QCOMPARE(boxes.last().text, QStringLiteral("upload failed: correction not switched on"));
}

void tst_ZebShadingCorrection::screenshot()
{
    QVERIFY(makeTool(kMono));
    addFiles(m_vignetted);
    QCOMPARE(list()->count(), 3);
    m_tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tool));
    // Lets pending layout and paint events run, so that the button widths measured below are
    // final.
    QCoreApplication::processEvents();
    // Every text fits its widget.
    for (const char* name : {"btnGenerateMap", "btnUploadMapToCam", "btnSaveMapToFile", "btnAddImage"}) {
        auto* button = child<QPushButton>(name);
        // Leaves at least 8 pixels beside the text for the frame. The width depends on the font of
        // the machine that runs the test.
        QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 8, name);
    }
    zebSaveShot(m_tool->grab(), "shading.png");
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ZebShadingCorrection)
#include "tst_ZebShadingCorrection.moc"
