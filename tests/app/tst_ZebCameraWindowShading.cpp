// The camera window's block shading entries: the main window's Assistants
// menu and the image view's context menu over the simulated cameras, the
// map loaded and uploaded from the menu with the upload progress and the
// question to store the user set.

#include "ZebCameraToolFixture.h"
#include "ZebImageViewWidget.h"
#include "ZebShadingCorrection.h"

#include <QMdiArea>
#include <QMenu>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QByteArray kUsbId = "ZKU130M-0000S1";

ZebToolCamera cameraOf(const QString& name)
{
    if (name == QLatin1String("ZKU-130M"))
        return {"U3V", "ZKU-130M (Ready)", kUsbId, false};
    return {"GEV", "ZKG-130M (Ready)", "ZKG130M-21A0011", true};
}
} // namespace

class tst_ZebCameraWindowShading : public QObject, public ZebCameraToolFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startCallLog(); }
    void init() { startMainWindow({"PDCSettingsFileDir", "SHCSettingsFileDir"}); }
    void cleanup() { stopMainWindow(); }

    void statusAndSettings_data();
    void statusAndSettings();
    void loadMapUploadsAndAsksToStore_data();
    void loadMapUploadsAndAsksToStore();
    void unreadableSelectionChecksNoMap();
    void noBlockShadingWindowForNonUniformShading();
    void closedWindowComesBackHidden();

private:
    ZebCameraWindow* open(const QString& name);
    QStringList shadingWrites() const { return featureWrites({"Shading_Control", "Shading_MapSelect"}); }

};

ZebCameraWindow* tst_ZebCameraWindowShading::open(const QString& name)
{
    const ZebToolCamera camera = cameraOf(name);
    if (camera.id == kUsbId)
        m_sim->addCamera("ZK_U3V_IF_0", "id=" + camera.id + ";model=ZKU-130M;features=blockShading;"
                                        "sensorWidth=1280;sensorHeight=1024");
    return pick(camera);
}

void tst_ZebCameraWindowShading::statusAndSettings_data()
{
    QTest::addColumn<QString>("camera");
    QTest::newRow("GEV") << "ZKG-130M";
    QTest::newRow("U3V") << "ZKU-130M";
}

// The camera's state sets both menus; the menus set the camera.
void tst_ZebCameraWindowShading::statusAndSettings()
{
    QFETCH(QString, camera);
    // Correction on and map 2 selected before the window opens: a first
    // window sets them, the second is the one under test.
    QVERIFY(open(camera));
    setValue("Shading_Control", "1");
    setValue("Shading_MapSelect", "2");
    m_window->mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(m_camera.isNull());
    m_camera = zebPickCamera(m_window.get(), m_info.tl, m_info.row);
    QVERIFY(m_camera);

    ZebShadingCorrection* tool = m_camera->shadingCorrection();
    QVERIFY(tool);
    QVERIFY(!tool->isVisible());
    QCOMPARE(tool->parentWidget(), m_camera.data());
    QCOMPARE(tool->swapsBytes(), m_info.bigEndian);
    QCOMPARE(tool->windowTitle(), QStringLiteral("Shading Correction (") + m_camera->windowTitle() + ")");
    QVERIFY(m_camera->uploadProgressDialog());
    QVERIFY(!m_camera->uploadProgressDialog()->isVisible());

    // The context menu at creation.
    QMenu* context = m_camera->imageView()->contextMenu();
    QVERIFY(zebShadingEntry(context, "Enable Correction")->isChecked());
    QVERIFY(zebShadingEntry(context, "Map 2 ")->isChecked());
    QVERIFY(!zebShadingEntry(context, "Map 0 ")->isChecked());
    QVERIFY(zebShadingEntry(context, "Map 2 ")->isEnabled());

    // The Assistants menu when it opens.
    setValue("Shading_Control", "0");
    setValue("Shading_MapSelect", "1");
    openAssistants();
    QVERIFY(m_window->findChild<QMenu*>("menueShading_correction")->isEnabled());
    QCOMPARE(m_camera->findChildren<ZebShadingCorrection*>().size(), 1);
    QVERIFY(!action("actionEnableShadingCorrection")->isChecked());
    QVERIFY(action("actionSelectMap1")->isChecked());
    QVERIFY(!action("actionSelectMap2")->isChecked());
    for (const char* name : {"actionGenerateShadingMap", "actionLoadShadingMap", "actionSelectMap0",
                             "actionSelectMap1", "actionSelectMap2", "actionEnableShadingCorrection"})
        QVERIFY2(action(name)->isEnabled(), name);

    // The menus change the camera.
    mark();
    action("actionSelectMap0")->trigger();
    QCOMPARE(value("Shading_MapSelect"), QByteArray("0"));
    action("actionSelectMap2")->trigger();
    QCOMPARE(value("Shading_MapSelect"), QByteArray("2"));
    action("actionEnableShadingCorrection")->trigger();
    QCOMPARE(value("Shading_Control"), QByteArray("1"));
    action("actionEnableShadingCorrection")->trigger();
    QCOMPARE(value("Shading_Control"), QByteArray("0"));
    // And so does the context menu.
    zebShadingEntry(context, "Map 1 ")->trigger();
    QCOMPARE(value("Shading_MapSelect"), QByteArray("1"));
    zebShadingEntry(context, "Enable Correction")->setChecked(false);
    zebShadingEntry(context, "Enable Correction")->trigger();
    QCOMPARE(value("Shading_Control"), QByteArray("1"));
    QCOMPARE(shadingWrites(), (QStringList{"Shading_MapSelect=0", "Shading_MapSelect=2", "Shading_Control=1",
                                           "Shading_Control=0", "Shading_MapSelect=1", "Shading_Control=1"}));
    // An unchecked map entry writes nothing.
    mark();
    m_camera->onSelectMap1(false);
    m_camera->onSelectMap0(false);
    QVERIFY(shadingWrites().isEmpty());

    // Locked parameters disable the map entries, not Generate Map....
    setValue("TLParamsLocked", "1");
    openAssistants();
    for (const char* name : {"actionLoadShadingMap", "actionSelectMap0", "actionSelectMap1", "actionSelectMap2",
                             "actionEnableShadingCorrection"})
        QVERIFY2(!action(name)->isEnabled(), name);
    QVERIFY(action("actionGenerateShadingMap")->isEnabled());

    // Generate Map... shows the window, from either menu.
    action("actionGenerateShadingMap")->trigger();
    QTRY_VERIFY(tool->isVisible());
    tool->hide();
    zebShadingEntry(context, "         Generate Map...")->trigger();
    QTRY_VERIFY(tool->isVisible());
}

void tst_ZebCameraWindowShading::loadMapUploadsAndAsksToStore_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("fromContextMenu");
    QTest::newRow("GEV no") << "ZKG-130M" << false << false;
    QTest::newRow("GEV yes") << "ZKG-130M" << true << false;
    QTest::newRow("U3V from the context menu") << "ZKU-130M" << false << true;
}

void tst_ZebCameraWindowShading::loadMapUploadsAndAsksToStore()
{
    QFETCH(QString, camera);
    QFETCH(bool, yes);
    QFETCH(bool, fromContextMenu);
    QVERIFY(open(camera));
    ZebShadingCorrection* tool = m_camera->shadingCorrection();
    QVERIFY(tool);
    // A map of the sensor's 80 x 64 blocks, all gains different.
    QVector<float> values;
    for (int i = 0; i < 5120; ++i)
        values << 1.0f + float(i) / 8192.0f;
    const ZebShadingMap map(80, 64, values);
    const QString file = m_tmp.filePath("load.txt");
    QVERIFY(zebWriteFile(file, map.text()));
    m_dialogs.paths << file;

    QProgressDialog* progress = m_camera->uploadProgressDialog();
    QVERIFY(progress);
    ZebProgressSeen shown;
    zebWatchProgress(tool, progress, &shown);
    ZebMessageBoxCatcher boxes;
    boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
    mark();
    loadShadingMap(fromContextMenu);

    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("Import Map"));
    zebCheckStoreQuestion(boxes);
    const QStringList log = zebReadLines(m_callLog).mid(m_mark);
    QCOMPARE(log.filter(QRegularExpression("^ZKDeviceWrite address=0x101.* length=504 ")).size(), 20);
    QCOMPARE(log.filter("ZKDeviceWrite address=0x10102760 length=160 ").size(), 1);
    // The map as the file gave it (six digits), in the camera's byte order.
    QCOMPARE(tool->map().count(), 5120u);
    QCOMPARE(m_sim->readRegisters(m_info.id, 0x10100000, 10240), tool->map().pack(m_info.bigEndian));
    QCOMPARE(value("Shading_Control"), QByteArray("1"));
    // The dialog followed the upload and went when it was done.
    QVERIFY(shown.visible);
    QCOMPARE(shown.values.size(), 2560 + 21);
    QCOMPARE(shown.values.value(2560 + 20), 98);
    QVERIFY(!progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral("Uploading Map..."));
    QCOMPARE(progress->labelText(), QStringLiteral(" Upload Map To Camera...... "));
    // Yes stores the user set and says so.
    zebCheckUserSetStored(boxes, yes);
}

// A selection the camera does not give leaves the map entries as they were.
void tst_ZebCameraWindowShading::unreadableSelectionChecksNoMap()
{
    QVERIFY(open(QStringLiteral("ZKG-130M")));
    setValue("Shading_MapSelect", "2");
    openAssistants();
    QVERIFY(action("actionSelectMap2")->isChecked());
    // The menu's fresh probe reads it, the status read fails.
    QCOMPARE(m_sim->setFaultAfter("ZKFeatureGetValueInt64", "Shading_MapSelect", -1010, 1, 1), 0);
    QSignalSpy status(m_camera.data(), &ZebCameraWindow::updateShadingStatus);
    openAssistants();
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(1).toInt(), -1);
    QVERIFY(action("actionSelectMap2")->isChecked());
    QVERIFY(zebShadingEntry(m_camera->imageView()->contextMenu(), "Map 2 ")->isChecked());
}

void tst_ZebCameraWindowShading::noBlockShadingWindowForNonUniformShading()
{
    m_camera = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-500C (Ready)"));
    QVERIFY(m_camera);
    QVERIFY(m_camera->isNUShadingAvailable());
    openAssistants();
    emit m_camera->imageView()->actionViewerInitShadingCorrection();
    m_camera->onShowShadingCorrectionWidget();
    mark();
    m_camera->onImportShadingMap();
    QVERIFY(!m_camera->shadingCorrection());
    QVERIFY(m_camera->findChildren<ZebShadingCorrection*>().isEmpty());
    // Only the non-uniform shading window asks for its map file (cancelled); nothing written.
    QCOMPARE(m_dialogs.captions, QStringList{"Import Map"});
    QVERIFY(m_camera->nuShadingCorrection());
    QVERIFY(zebReadLines(m_callLog).mid(m_mark).filter("ZKDeviceWrite").isEmpty());
}

void tst_ZebCameraWindowShading::closedWindowComesBackHidden()
{
    QVERIFY(open(QStringLiteral("ZKG-130M")));
    QPointer<ZebShadingCorrection> tool = m_camera->shadingCorrection();
    QVERIFY(tool);
    action("actionGenerateShadingMap")->trigger();
    QTRY_VERIFY(tool->isVisible());
    tool->close();
    QTRY_VERIFY(tool.isNull());
    QVERIFY(!m_camera->shadingCorrection());
    // Asked for its state, the camera window makes a new one and keeps it hidden.
    openAssistants();
    QVERIFY(m_camera->shadingCorrection());
    QVERIFY(!m_camera->shadingCorrection()->isVisible());
    QCOMPARE(m_camera->findChildren<ZebShadingCorrection*>().size(), 1);
}

QTEST_MAIN(tst_ZebCameraWindowShading)
#include "tst_ZebCameraWindowShading.moc"
