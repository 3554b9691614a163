// The camera window's block shading entries: the main window's Assistants
// menu and the image view's context menu over the simulated cameras, the
// map loaded and uploaded from the menu with the upload progress and the
// question to store the user set.

#include "DialogAnswers.h"
#include "ZebApplicationSetup.h"
#include "ZebCamera.h"
#include "ZebCameraWindow.h"
#include "ZebFeatureManager.h"
#include "ZebFeatureWrites.h"
#include "ZebImageViewWidget.h"
#include "ZebMainWindow.h"
#include "ZebPickCamera.h"
#include "ZebSettings.h"
#include "ZebShadingCorrection.h"
#include "ZebSimControl.h"
#include "ZebTestSupport.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QByteArray kUsbId = "ZKU130M-0000S1";

struct Camera {
    QString tl;
    QString row;
    QByteArray id;
    bool bigEndian;
};

Camera cameraOf(const QString& name)
{
    if (name == QLatin1String("ZKU-130M"))
        return {"U3V", "ZKU-130M (Ready)", kUsbId, false};
    return {"GEV", "ZKG-130M (Ready)", "ZKG130M-21A0011", true};
}

// An entry of the context menu's shading sub-menu, by its text.
QAction* shadingEntry(QMenu* context, const QString& text)
{
    QMenu* shading = nullptr;
    std::function<void(QMenu*)> find = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (!action->menu())
                continue;
            if (action->text() == QLatin1String("Shading Correction"))
                shading = action->menu();
            else
                find(action->menu());
        }
    };
    find(context);
    if (!shading)
        return nullptr;
    for (QAction* action : shading->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            for (QAction* inner : action->menu()->actions())
                if (inner->text() == text)
                    return inner;
    }
    return nullptr;
}
} // namespace

class tst_ZebCameraWindowShading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusAndSettings_data();
    void statusAndSettings();
    void loadMapUploadsAndAsksToStore_data();
    void loadMapUploadsAndAsksToStore();
    void unreadableSelectionChecksNoMap();
    void noBlockShadingWindowForNonUniformShading();
    void closedWindowComesBackHidden();

private:
    ZebCameraWindow* open(const QString& name);
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }
    void openAssistants() { QMetaObject::invokeMethod(m_window.get(), "_onAssistantMenuAboutToShow"); }
    ZK_HANDLE remote() const { return m_camera->camera()->remoteDeviceHandle(); }
    QByteArray value(const char* name) const { return m_sim->value(remote(), name); }
    void setValue(const char* name, const QByteArray& value) { QCOMPARE(m_sim->setValue(remote(), name, value), 0); }
    void mark() { m_mark = zebReadLines(m_callLog).size(); }
    QStringList shadingWrites() const
    {
        return zebFeatureWrites(zebReadLines(m_callLog).mid(m_mark), m_camera->camera()->remoteDeviceFeatureManager(),
                                {"Shading_Control", "Shading_MapSelect"});
    }

    QTemporaryDir m_tmp;
    QString m_callLog;
    int m_mark = 0;
    std::unique_ptr<ZebMainWindow> m_window;
    std::unique_ptr<ZebSimControl> m_sim;
    DialogAnswers m_dialogs;
    QPointer<ZebCameraWindow> m_camera;
    Camera m_info;
};

void tst_ZebCameraWindowShading::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    QVERIFY(m_tmp.isValid());
    m_callLog = m_tmp.filePath("calls.log");
    qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_callLog));
}

void tst_ZebCameraWindowShading::init()
{
    m_dialogs = DialogAnswers();
    m_dialogs.install();
    ZebSettings::instance().setValue("Directory", "PDCSettingsFileDir", m_tmp.path());
    ZebSettings::instance().setValue("Directory", "SHCSettingsFileDir", m_tmp.path());
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_sim.reset(new ZebSimControl);
    QVERIFY(m_sim->isValid());
}

void tst_ZebCameraWindowShading::cleanup()
{
    if (m_sim)
        m_sim->reset();
    m_sim.reset();
    m_window.reset();
    DialogAnswers::uninstall();
    QFile::remove(m_callLog);
}

ZebCameraWindow* tst_ZebCameraWindowShading::open(const QString& name)
{
    m_info = cameraOf(name);
    if (m_info.id == kUsbId)
        m_sim->addCamera("ZK_U3V_IF_0", "id=" + m_info.id + ";model=ZKU-130M;features=blockShading;"
                                        "sensorWidth=1280;sensorHeight=1024");
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", m_info.tl);
    m_camera = zebPickCamera(m_window.get(), m_info.tl, m_info.row);
    return m_camera;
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
    QVERIFY(shadingEntry(context, "Enable Correction")->isChecked());
    QVERIFY(shadingEntry(context, "Map 2 ")->isChecked());
    QVERIFY(!shadingEntry(context, "Map 0 ")->isChecked());
    QVERIFY(shadingEntry(context, "Map 2 ")->isEnabled());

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
    shadingEntry(context, "Map 1 ")->trigger();
    QCOMPARE(value("Shading_MapSelect"), QByteArray("1"));
    shadingEntry(context, "Enable Correction")->setChecked(false);
    shadingEntry(context, "Enable Correction")->trigger();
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
    shadingEntry(context, "         Generate Map...")->trigger();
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
    QList<int> shown;
    bool visible = false;
    connect(tool, &ZebShadingCorrection::actionViewerUpdateProcessBar, this, [&](bool done, int) {
        if (!done) {
            shown << progress->value();
            visible = visible || progress->isVisible();
        }
    });
    ZebMessageBoxCatcher boxes;
    boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
    mark();
    if (fromContextMenu) {
        shadingEntry(m_camera->imageView()->contextMenu(), "         Load Map...")->trigger();
    } else {
        openAssistants();
        action("actionLoadShadingMap")->trigger();
    }

    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("Import Map"));
    QCOMPARE(boxes.titles().value(0), QStringLiteral("Upload Map To Camera"));
    QCOMPARE(boxes.boxes().value(0).buttons, QMessageBox::Yes | QMessageBox::No);
    const QStringList log = zebReadLines(m_callLog).mid(m_mark);
    QCOMPARE(log.filter(QRegularExpression("^ZKDeviceWrite address=0x101.* length=504 ")).size(), 20);
    QCOMPARE(log.filter("ZKDeviceWrite address=0x10102760 length=160 ").size(), 1);
    // The map as the file gave it (six digits), in the camera's byte order.
    QCOMPARE(tool->map().count(), 5120u);
    QCOMPARE(m_sim->readRegisters(m_info.id, 0x10100000, 10240), tool->map().pack(m_info.bigEndian));
    QCOMPARE(value("Shading_Control"), QByteArray("1"));
    // The dialog followed the upload and went when it was done.
    QVERIFY(visible);
    QCOMPARE(shown.size(), 2560 + 21);
    QCOMPARE(shown.value(2560 + 20), 98);
    QVERIFY(!progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral("Uploading Map..."));
    QCOMPARE(progress->labelText(), QStringLiteral(" Upload Map To Camera...... "));
    // Yes stores the user set and says so.
    QCOMPARE(boxes.count(), yes ? 2 : 1);
    if (yes)
        QCOMPARE(boxes.last().title, QStringLiteral("User Set Control    "));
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
    QVERIFY(shadingEntry(m_camera->imageView()->contextMenu(), "Map 2 ")->isChecked());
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
