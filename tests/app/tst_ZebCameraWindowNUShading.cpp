// The camera window's shading entries for a camera with non-uniform shading:
// the main window's Assistants menu and the image view's context menu drive
// the non-uniform shading window, a map file loaded from the menu is
// uploaded with the progress dialog and the question to store the user set.

#include "ZebCameraToolFixture.h"
#include "ZebImageViewWidget.h"
#include "ZebNUShadingCorrection.h"
#include "ZebShadingCorrection.h"

#include <QMdiArea>
#include <QMenu>
#include <QProgressDialog>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// The same id goes into addCamera() and into the row that pick() looks for, so open() can tell by
// it that the camera must first be added to the simulator.
const QByteArray kUsbId = "ZKU500N-0000N01";

// Any name other than ZKU-500N gives the GEV camera. The last field differs between the two, so
// the test rows cover both byte orders.
ZebToolCamera cameraOf(const QString& name)
{
    if (name == QLatin1String("ZKU-500N"))
        return {"U3V", "ZKU-500N (Ready)", kUsbId, false};
    return {"GEV", "ZKG-500C (Ready)", "ZKG500C-21B0042", true};
}

// A map file of w x h pixels: offset (i % 64) / 4, gain 1 + (i % 1024) / 1024.
QByteArray mapFile(int w, int h)
{
    // An 8-byte header (width, height), then 8 bytes per pixel: 100 x 100 pixels make 80008 bytes.
    QByteArray bytes(8 + 8 * w * h, '\0');
    qToLittleEndian<qint32>(w, bytes.data());
    qToLittleEndian<qint32>(h, bytes.data() + 4);
    for (int i = 0; i < w * h; ++i) {
        // Both divisors are powers of two, so the floats are exact. Pixel 70 gets offset 6 / 4 =
        // 1.5 and gain 1 + 70 / 1024.
        const float offset = float(i % 64) / 4.0f;
        const float gain = 1.0f + float(i % 1024) / 1024.0f;
        quint32 bits;
        // Copying the bits keeps the float's pattern; assigning the float to the integer would
        // convert 1.5 to 1.
        std::memcpy(&bits, &offset, 4);
        qToLittleEndian(bits, bytes.data() + 8 + 8 * i);
        std::memcpy(&bits, &gain, 4);
        qToLittleEndian(bits, bytes.data() + 12 + 8 * i);
    }
    return bytes;
}

// The camera's words of that map.
QByteArray mapWords(int w, int h, bool bigEndian)
{
    QByteArray words(2 * w * h, '\0');
    for (int i = 0; i < w * h; ++i) {
        // The offset in quarter steps fills the upper 6 bits, the gain above 1 in 1/1024 steps the
        // lower 10. Pixel 70 gives 6 << 10 | 70 = 6214 = 0x1846, stored as 18 46 in big-endian
        // order and 46 18 in little-endian. The formula must stay in step with mapFile(), or the
        // upload test compares different maps.
        const quint16 word = quint16((i % 64) << 10 | (i % 1024));
        if (bigEndian)
            qToBigEndian(word, words.data() + 2 * i);
        else
            qToLittleEndian(word, words.data() + 2 * i);
    }
    return words;
}
} // namespace

// QObject has to stay the first base, as moc requires. The fixture supplies the main window, the
// camera window under test, the simulator and the scripted dialogs.
class tst_ZebCameraWindowNUShading : public QObject, public ZebCameraToolFixture
{
    Q_OBJECT

private slots:
    // Runs once for the whole class, so the log keeps earlier tests' calls; a test calls mark()
    // and looks only at what follows.
    void initTestCase() { startCallLog(); }
    void init() { startMainWindow({"PDCSettingsFileDir", "SHCSettingsFileDir"}); }
    // Qt Test calls this after each data row too, also when a check failed, so no row inherits a
    // main window.
    void cleanup() { stopMainWindow(); }

    void statusAndSettings_data();
    void statusAndSettings();
    void loadMapUploadsAndAsksToStore_data();
    void loadMapUploadsAndAsksToStore();
    void loadMapFailures();
    void closedWindowComesBackHidden();

private:
    ZebCameraWindow* open(const QString& name);
    QStringList shadingWrites() const { return featureWrites({"Shading_Control", "Shading_MapSelect"}); }

};

// Opens the camera window for a name from cameraOf(). The U3V camera has to be in the simulator
// before pick() looks for its row; the GEV one needs no adding.
ZebCameraWindow* tst_ZebCameraWindowNUShading::open(const QString& name)
{
    const ZebToolCamera camera = cameraOf(name);
    if (camera.id == kUsbId)
        m_sim->addCamera("ZK_U3V_IF_0", "id=" + camera.id + ";model=ZKU-500N;features=nuShading");
    return pick(camera);
}

void tst_ZebCameraWindowNUShading::statusAndSettings_data()
{
    QTest::addColumn<QString>("camera");
    QTest::newRow("GEV") << "ZKG-500C";
    QTest::newRow("U3V") << "ZKU-500N";
}

// The camera's state sets both menus; the menus set the camera through the NU window.
void tst_ZebCameraWindowNUShading::statusAndSettings()
{
    QFETCH(QString, camera);
    QVERIFY(open(camera));
    setValue("Shading_Control", "1");
    setValue("Shading_MapSelect", "2");
    // The first window only served to set the camera. The state must be there before the second
    // window is created, since its context menu is checked without opening any menu first.
    m_window->mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(m_camera.isNull());
    // Not open() again: that would add the U3V camera to the simulator a second time.
    m_camera = zebPickCamera(m_window.get(), m_info.tl, m_info.row);
    QVERIFY(m_camera);

    ZebNUShadingCorrection* tool = m_camera->nuShadingCorrection();
    QVERIFY(tool);
    QVERIFY(!tool->isVisible());
    QCOMPARE(tool->parentWidget(), m_camera.data());
    QCOMPARE(tool->swapsBytes(), m_info.bigEndian);
    QCOMPARE(tool->windowTitle(), QStringLiteral("Non Uniform Shading Correction (") + m_camera->windowTitle() + ")");
    // No block-shading window beside it.
    QVERIFY(!m_camera->shadingCorrection());
    QVERIFY(m_camera->findChildren<ZebShadingCorrection*>().isEmpty());
    QVERIFY(m_camera->uploadProgressDialog());
    QVERIFY(!m_camera->uploadProgressDialog()->isVisible());

    QMenu* context = m_camera->imageView()->contextMenu();
    QVERIFY(zebShadingEntry(context, "Enable Correction")->isChecked());
    QVERIFY(zebShadingEntry(context, "Map 2 ")->isChecked());
    QVERIFY(!zebShadingEntry(context, "Map 0 ")->isChecked());

    // Both values differ from those the window started with, so the checks below pass only if
    // opening the menu reads the camera again.
    setValue("Shading_Control", "0");
    setValue("Shading_MapSelect", "1");
    openAssistants();
    QVERIFY(m_window->findChild<QMenu*>("menueShading_correction")->isEnabled());
    // Opening the menu must reuse the window made with the camera window, not add a second one.
    QCOMPARE(m_camera->findChildren<ZebNUShadingCorrection*>().size(), 1);
    QVERIFY(!action("actionEnableShadingCorrection")->isChecked());
    QVERIFY(action("actionSelectMap1")->isChecked());
    for (const char* name : {"actionGenerateShadingMap", "actionLoadShadingMap", "actionSelectMap0",
                             "actionSelectMap1", "actionSelectMap2", "actionEnableShadingCorrection"})
        QVERIFY2(action(name)->isEnabled(), name);

    mark();
    action("actionSelectMap0")->trigger();
    QCOMPARE(value("Shading_MapSelect"), QByteArray("0"));
    action("actionSelectMap2")->trigger();
    QCOMPARE(value("Shading_MapSelect"), QByteArray("2"));
    action("actionEnableShadingCorrection")->trigger();
    QCOMPARE(value("Shading_Control"), QByteArray("1"));
    zebShadingEntry(context, "Map 1 ")->trigger();
    QCOMPARE(value("Shading_MapSelect"), QByteArray("1"));
    // Puts the entry in a known state: trigger() flips a checkable action first, so checked
    // becomes unchecked and 0 is written. setChecked() itself writes nothing, as the list below
    // confirms.
    zebShadingEntry(context, "Enable Correction")->setChecked(true);
    zebShadingEntry(context, "Enable Correction")->trigger();
    QCOMPARE(value("Shading_Control"), QByteArray("0"));
    // Five triggers, five writes, in order; a repeated or additional write would fail here.
    QCOMPARE(shadingWrites(), (QStringList{"Shading_MapSelect=0", "Shading_MapSelect=2", "Shading_Control=1",
                                           "Shading_MapSelect=1", "Shading_Control=0"}));
    mark();
    m_camera->onSelectMap1(false);
    QVERIFY(shadingWrites().isEmpty());

    // Generate Map... shows the NU window, from either menu.
    action("actionGenerateShadingMap")->trigger();
    QTRY_VERIFY(tool->isVisible());
    // Hidden again so that the next check proves the context menu shows it too.
    tool->hide();
    zebShadingEntry(context, "         Generate Map...")->trigger();
    QTRY_VERIFY(tool->isVisible());
    QCOMPARE(m_camera->findChildren<ZebNUShadingCorrection*>().size(), 1);
}

void tst_ZebCameraWindowNUShading::loadMapUploadsAndAsksToStore_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("fromContextMenu");
    // The GEV rows cover both answers to the store question; the U3V row covers the other menu and
    // the other byte order.
    QTest::newRow("GEV no") << "ZKG-500C" << false << false;
    QTest::newRow("GEV yes") << "ZKG-500C" << true << false;
    QTest::newRow("U3V from the context menu") << "ZKU-500N" << false << true;
}

void tst_ZebCameraWindowNUShading::loadMapUploadsAndAsksToStore()
{
    QFETCH(QString, camera);
    QFETCH(bool, yes);
    QFETCH(bool, fromContextMenu);
    QVERIFY(open(camera));
    ZebNUShadingCorrection* tool = m_camera->nuShadingCorrection();
    QVERIFY(tool);
    const QString file = m_tmp.filePath("load.bin");
    QVERIFY(zebWriteFile(file, mapFile(100, 100)));
    m_dialogs.paths << file;

    QProgressDialog* progress = m_camera->uploadProgressDialog();
    QVERIFY(progress);
    ZebProgressSeen shown;
    // The watcher and the box answer must be in place before the load, because the upload and its
    // question run inside loadShadingMap().
    zebWatchProgress(tool, progress, &shown);
    ZebMessageBoxCatcher boxes;
    boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
    mark();
    loadShadingMap(fromContextMenu);

    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("Import Map"));
    zebCheckStoreQuestion(boxes);
    // The map takes 2 x 100 x 100 = 20000 bytes: 39 blocks of 512 make 19968, and the remaining 32
    // go out at that offset.
    const QStringList log = zebReadLines(m_callLog).mid(m_mark);
    QCOMPARE(log.filter(QRegularExpression("^ZKRegisterDeviceWrite feature=Shading_MapBuffer .*length=512 ")).size(),
             39);
    QCOMPARE(log.filter("ZKRegisterDeviceWrite feature=Shading_MapBuffer offset=19968 length=32 ").size(), 1);
    QCOMPARE(m_sim->readRegisters(m_info.id, 0x10100000, 20000), mapWords(100, 100, m_info.bigEndian));
    // A successful load leaves the correction switched on; loadMapFailures() checks that a failed
    // one leaves it at 0.
    QCOMPARE(value("Shading_Control"), QByteArray("1"));
    QVERIFY(shown.visible);
    // As many progress values as block writes, 39 + 1. The last one seen is 99, so the dialog's
    // going is checked separately.
    QCOMPARE(shown.values.size(), 40);
    QCOMPARE(shown.values.last(), 99);
    QVERIFY(!progress->isVisible());
    QCOMPARE(progress->labelText(), QStringLiteral(" Upload Map To Camera...... "));
    zebCheckUserSetStored(boxes, yes);
    // Loading through the menu does not enable the window's own buttons.
    QVERIFY(!tool->findChild<QWidget*>("btnUploadMapToCam")->isEnabled());
}

void tst_ZebCameraWindowNUShading::loadMapFailures()
{
    QVERIFY(open(QStringLiteral("ZKG-500C")));
    openAssistants();
    // Cancelled: nothing shown, nothing written.
    {
        // Scoped so that this catcher is gone before the second one below starts.
        ZebMessageBoxCatcher boxes;
        mark();
        // No path is queued, so the file dialog returns as if cancelled.
        action("actionLoadShadingMap")->trigger();
        QCOMPARE(m_dialogs.captions, QStringList{"Import Map"});
        QCOMPARE(boxes.count(), 0);
        QVERIFY(zebReadLines(m_callLog).mid(m_mark).filter("ZKRegisterDeviceWrite").isEmpty());
    }
    // A file of the wrong size: the window's boxes, then the camera window's.
    const QString file = m_tmp.filePath("short.bin");
    // The header still promises 100 x 100 pixels, but the last gain is cut off: 80004 bytes
    // instead of 80008.
    QVERIFY(zebWriteFile(file, mapFile(100, 100).chopped(4)));
    m_dialogs.paths << file;
    ZebMessageBoxCatcher boxes;
    mark();
    action("actionLoadShadingMap")->trigger();
    QCOMPARE(boxes.titles(), (QStringList{"fread Exception ", "    Status Error: ", "Load Map"}));
    QCOMPARE(boxes.texts(), (QStringList{"xx", "Error", "Load Map failed!"}));
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QVERIFY(zebReadLines(m_callLog).mid(m_mark).filter("ZKRegisterDeviceWrite").isEmpty());
    QCOMPARE(value("Shading_Control"), QByteArray("0"));
}

void tst_ZebCameraWindowNUShading::closedWindowComesBackHidden()
{
    QVERIFY(open(QStringLiteral("ZKG-500C")));
    // The QPointer turns null when the window is deleted, which happens some time after close(),
    // hence the waiting check.
    QPointer<ZebNUShadingCorrection> tool = m_camera->nuShadingCorrection();
    QVERIFY(tool);
    action("actionGenerateShadingMap")->trigger();
    QTRY_VERIFY(tool->isVisible());
    tool->close();
    QTRY_VERIFY(tool.isNull());
    QVERIFY(!m_camera->nuShadingCorrection());
    // Opening the menu asks for the shading state, which makes a new window but must not show it.
    openAssistants();
    QVERIFY(m_camera->nuShadingCorrection());
    QVERIFY(!m_camera->nuShadingCorrection()->isVisible());
    QCOMPARE(m_camera->findChildren<ZebNUShadingCorrection*>().size(), 1);
    // The replacement starts empty, with no dark input carried over.
    QVERIFY(m_camera->nuShadingCorrection()->darkInput().count() == 0);
}

QTEST_MAIN(tst_ZebCameraWindowNUShading)
#include "tst_ZebCameraWindowNUShading.moc"
