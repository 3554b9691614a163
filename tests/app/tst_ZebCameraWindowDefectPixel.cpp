// The camera window's defect-pixel entries: the main window's Assistants menu
// and the image view's context menu over the simulated cameras, the upload
// progress and the user set stored after an upload.

#include "ZebCameraToolFixture.h"
#include "ZebDefectPixelCorrection.h"
#include "ZebImageViewWidget.h"
#include "ZebOwnProcess.h"

#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QtTest>

#include <memory>

namespace {
// Both are register addresses that the tests read and write directly, past the user interface. Bit
// 0 of the first word switches the correction on. The second word holds 0 for the factory map and
// 1 for the custom map.
constexpr quint64 kControl = 0x10004000;
constexpr quint64 kSelect = 0x10004014;

// The cameras of the rows, big-endian or not, with settings through features or registers.
ZebToolCamera cameraOf(const QString& name)
{
    // The last two values give the byte order and the way settings are made: "true, false" for the
    // GEV camera means big-endian words but settings through features. A name that matches neither
    // test falls through to the ZKG-130M entry, so a new row needs its own branch here.
    if (name == QLatin1String("ZKU-230C"))
        return {"U3V", "ZKU-230C (Ready)", "ZKU230C-22C0007", false, false};
    if (name == QLatin1String("ZKC-400M"))
        return {"CL", "ZKC-400M (Ready)", "ZKC400M-23D0003", true, true};
    return {"GEV", "ZKG-130M (Ready)", "ZKG130M-21A0011", true, false};
}

// Searches depth first and returns the first entry with exactly this text, so leading spaces
// count, as in "    Custom Map...". An entry is compared before its submenu is entered. Without a
// match the result is null.
QAction* actionIn(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = actionIn(action->menu(), text))
                return inner;
    }
    return nullptr;
}
} // namespace

// Drives the defect-pixel entries as a user would, by triggering menu actions, then checks the
// result on the camera side through the simulator's registers and the log of feature calls. Each
// row gets a new main window from init(). A test opens a camera, plants register words where
// needed, opens the Assistants menu and triggers an entry. mark() splits the call log, so that
// only calls after it are checked.
class tst_ZebCameraWindowDefectPixel : public QObject, public ZebCameraToolFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startCallLog(); }
    // Qt Test calls init() and cleanup() around each data row, so no window, camera or tool is
    // carried from one row to the next, even after a failed row.
    void init() { startMainWindow({"PDCSettingsFileDir"}); }
    void cleanup() { stopMainWindow(); }

    void statusAndSettings_data();
    void statusAndSettings();
    void saveMapWritesTheFactoryMap_data();
    void saveMapWritesTheFactoryMap();
    void loadMapUploadsAndStoresTheUserSet_data();
    void loadMapUploadsAndStoresTheUserSet();
    void noToolWithoutTheFeature();
    void closedWindowComesBackFresh();

private:
    // A Camera Link camera is listed after a probe of a port, and the ports
    // are found by the first discovery window of a process: its rows run in
    // a process of their own. True when the row ran there (and failed here
    // when it failed there).
    bool ranInOwnProcess(const QString& camera);
    ZebCameraWindow* open(const QString& name);
    // Reads one register as a number in host order, whatever the camera's byte order.
    quint32 word(quint64 address) const
    {
        const QByteArray b = m_sim->readRegisters(m_info.id, address, 4);
        // A short read gives a value different from 0, 1 and 4, the whole words that the tests
        // expect.
        if (b.size() != 4)
            return 0xDEADBEEF;
        quint32 v = 0;
        // Byte i of the result has weight 8 * i bits. For a big-endian camera the bytes 00 00 00
        // 01 give b[3] = 1 at i = 0, so the word is 1; a little-endian camera stores the same word
        // as 01 00 00 00. The cast to uchar keeps bytes from 0x80 up from being sign-extended into
        // the higher bits.
        for (int i = 0; i < 4; ++i)
            v |= quint32(uchar(b[m_info.bigEndian ? 3 - i : i])) << (8 * i);
        return v;
    }
    // Uses m_info for the camera id and byte order, so m_info must be set before the call.
    // QCOMPARE returns from this helper only: the row is marked as failed, but the calling test
    // goes on.
    void plant(quint64 address, quint32 value)
    {
        QCOMPARE(m_sim->writeRegisterWord(m_info.id, address, value, m_info.bigEndian), 0);
    }
    // The feature writes since the mark, by name.
    QStringList userSetWrites() const;

};

ZebCameraWindow* tst_ZebCameraWindowDefectPixel::open(const QString& name)
{
    return pick(cameraOf(name));
}

bool tst_ZebCameraWindowDefectPixel::ranInOwnProcess(const QString& camera)
{
    // The isChild() test ends the recursion: in the child process the same row gets false here and
    // runs its body.
    if (cameraOf(camera).tl != QLatin1String("CL") || ZebOwnProcess::isChild())
        return false;
    // Function name and data tag together select this one row for the child. qFail() only records
    // the failure and doesn't leave the test, so callers return when they get true.
    if (!ZebOwnProcess::run(QTest::currentTestFunction(), QTest::currentDataTag()))
        QTest::qFail("the row failed in its own process", __FILE__, __LINE__);
    return true;
}

// The log names features by handle, so the handles of the four features are looked up first and
// then matched against the log lines. The result keeps the call order: a value write becomes
// "UserSetSelector=1", a command becomes "UserSetSave!".
QStringList tst_ZebCameraWindowDefectPixel::userSetWrites() const
{
    ZebFeatureManager* remote = m_camera->camera()->remoteDeviceFeatureManager();
    QHash<QString, QString> names;
    for (const char* name : {"GevHeartbeatTimeout", "UserSetSelector", "UserSetSave", "UserSetLoad"}) {
        const ZK_HANDLE handle = remote->FindByName(QString::fromLatin1(name));
        // A feature the camera doesn't have gets no key, since a zero handle would match unrelated
        // lines.
        if (handle)
            names.insert(QStringLiteral("feature=0x%1").arg(qulonglong(handle), 0, 16), QString::fromLatin1(name));
    }
    QStringList out;
    // The value part is optional because commands carry none. Only whole numbers are captured from
    // it.
    const QRegularExpression line("^ZKFeature(SetValue\\w*|CommandExecute) (?:value=(-?\\d+) )?.*(feature=0x[0-9a-f]+)");
    for (const QString& l : zebReadLines(m_callLog).mid(m_mark)) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch() || !names.contains(m.captured(3)))
            continue;
        const QString name = names.value(m.captured(3));
        out << (m.captured(1) == QLatin1String("CommandExecute") ? name + QStringLiteral("!")
                                                                  : name + QLatin1Char('=') + m.captured(2));
    }
    return out;
}

void tst_ZebCameraWindowDefectPixel::statusAndSettings_data()
{
    QTest::addColumn<QString>("camera");
    QTest::newRow("GEV features") << "ZKG-130M";
    QTest::newRow("CL registers") << "ZKC-400M";
    QTest::newRow("U3V features") << "ZKU-230C";
}

// The camera's state sets the menus; the menus set the camera.
void tst_ZebCameraWindowDefectPixel::statusAndSettings()
{
    QFETCH(QString, camera);
    if (ranInOwnProcess(camera))
        return;
    // plant() needs the camera's id and byte order before open() is called.
    m_info = cameraOf(camera);
    // Correction on, custom map selected before the window opens.
    plant(kControl, 1);
    plant(kSelect, 1);
    QVERIFY(open(camera));
    // The tool already exists once the camera is open, but stays hidden until Generate Map... is
    // triggered.
    ZebDefectPixelCorrection* tool = m_camera->defectPixelCorrection();
    QVERIFY(tool);
    QVERIFY(!tool->isVisible());
    QCOMPARE(tool->parentWidget(), m_camera.data());
    QCOMPARE(tool->usesRegisters(), m_info.registers);
    QCOMPARE(tool->swapsRegisterBytes(), m_info.bigEndian);
    QCOMPARE(tool->windowTitle(), QStringLiteral("Defect Pixel Correction (") + m_camera->windowTitle() + ")");

    // The context menu at creation.
    QMenu* context = m_camera->imageView()->contextMenu();
    QVERIFY(actionIn(context, "Enable Correction")->isChecked());
    QVERIFY(actionIn(context, "    Custom Map...")->isChecked());
    QVERIFY(actionIn(context, "    Custom Map...")->isEnabled());

    // The Assistants menu when it opens.
    plant(kControl, 0);
    plant(kSelect, 0);
    // The words were changed behind the window's back, so the check marks can only be right if
    // opening the menu reads the camera again.
    openAssistants();
    QVERIFY(m_window->findChild<QMenu*>("menueDefect_Pixel_correction")->isEnabled());
    // Opening the menu must reuse the existing tool, not add a second one.
    QCOMPARE(m_camera->findChildren<ZebDefectPixelCorrection*>().size(), 1);
    QVERIFY(!action("actionenablcorrection")->isChecked());
    QVERIFY(action("actionSelectFactory")->isChecked());
    for (const char* name : {"actionGenerateMap", "actionSaveMap", "actionLoadMap", "actionSelectCustom",
                             "actionSelectFactory", "actionenablcorrection"})
        QVERIFY2(action(name)->isEnabled(), name);

    // The menus change the camera's words.
    action("actionSelectCustom")->trigger();
    QCOMPARE(word(kSelect), 1u);
    action("actionSelectFactory")->trigger();
    QCOMPARE(word(kSelect), 0u);
    // The correction is off at this point, so the first trigger sets bit 0 and the second clears
    // it. Only that bit is compared; the rest of the word is left open.
    action("actionenablcorrection")->trigger();
    QCOMPARE(word(kControl) & 1u, 1u);
    action("actionenablcorrection")->trigger();
    QCOMPARE(word(kControl) & 1u, 0u);
    // And so does the context menu.
    actionIn(context, "    Custom Map...")->trigger();
    QCOMPARE(word(kSelect), 1u);
    // This entry was checked when the menu was created, and the correction has been switched off
    // since. The trigger must therefore act on the present state to end with bit 0 set.
    actionIn(context, "Enable Correction")->trigger();
    QCOMPARE(word(kControl) & 1u, 1u);

    // Locked parameters disable the map entries.
    QCOMPARE(m_sim->setValue(m_camera->camera()->remoteDeviceHandle(), "TLParamsLocked", "1"), 0);
    openAssistants();
    // Generate Map... isn't in this list: it is triggered below while the parameters are still
    // locked.
    for (const char* name : {"actionLoadMap", "actionSelectCustom", "actionSelectFactory", "actionenablcorrection"})
        QVERIFY2(!action(name)->isEnabled(), name);

    // Generate Map... shows the window.
    action("actionGenerateMap")->trigger();
    // Showing may need the event loop, so the check is repeated until it holds or times out.
    QTRY_VERIFY(tool->isVisible());
}

void tst_ZebCameraWindowDefectPixel::saveMapWritesTheFactoryMap_data()
{
    statusAndSettings_data();
}

void tst_ZebCameraWindowDefectPixel::saveMapWritesTheFactoryMap()
{
    QFETCH(QString, camera);
    if (ranInOwnProcess(camera))
        return;
    QVERIFY(open(camera));
    plant(kSelect, 0);
    const QString file = m_tmp.filePath(QStringLiteral("factory_%1.txt").arg(camera));
    // One path is queued for one file dialog. The second save below finds the queue empty, which
    // stands for a cancelled dialog.
    m_dialogs.paths << file;
    ZebMessageBoxCatcher boxes;
    openAssistants();
    action("actionSaveMap")->trigger();
    QCOMPARE(boxes.titles(), QStringList{"Save Map To File"});
    QCOMPARE(boxes.texts(), QStringList{"  Save Successful  "});
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    // trimmed() drops the final line break, which would otherwise add an empty last line to the
    // count.
    const QList<QByteArray> lines = saved.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 128);
    // A cancelled dialog writes nothing and says nothing.
    action("actionSaveMap")->trigger();
    QCOMPARE(boxes.count(), 1);
}

void tst_ZebCameraWindowDefectPixel::loadMapUploadsAndStoresTheUserSet_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("saveFails");
    QTest::newRow("GEV yes") << "ZKG-130M" << true << false;
    QTest::newRow("GEV yes, save fails") << "ZKG-130M" << true << true;
    QTest::newRow("GEV no") << "ZKG-130M" << false << false;
    QTest::newRow("CL yes") << "ZKC-400M" << true << false;
    QTest::newRow("CL yes, save fails") << "ZKC-400M" << true << true;
    QTest::newRow("CL no") << "ZKC-400M" << false << false;
    QTest::newRow("U3V yes") << "ZKU-230C" << true << false;
}

void tst_ZebCameraWindowDefectPixel::loadMapUploadsAndStoresTheUserSet()
{
    QFETCH(QString, camera);
    if (ranInOwnProcess(camera))
        return;
    QFETCH(bool, yes);
    QFETCH(bool, saveFails);
    QVERIFY(open(camera));
    const bool gev = m_info.tl == QLatin1String("GEV");
    ZebFeatureManager* remote = m_camera->camera()->remoteDeviceFeatureManager();
    // 5000 differs from the 3000 expected for other cameras, so the check at the end shows that
    // the camera's own value was put back.
    if (gev)
        QVERIFY(remote->SetValue(QStringLiteral("GevHeartbeatTimeout"), 5000));
    plant(kSelect, 1);
    // Four entries; revision 4 codes them, so they go to the camera too.
    const QString file = m_tmp.filePath("load.txt");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write("10;10;0\n200;20;0\n300;30;0\n400;40;0\n");
    }
    m_dialogs.paths << file;
    ZebDefectPixelCorrection* tool = m_camera->defectPixelCorrection();
    QVERIFY(tool);
    QProgressDialog* progress = m_camera->uploadProgressDialog();
    // Of the cameras in these rows, only the GEV one has a progress dialog, so the pointer is null
    // for the others.
    QCOMPARE(progress != nullptr, gev); // ZKG-130M offers shading
    QList<int> values;
    // Records the dialog's value at each unfinished step. With four entries the steps are 0, 25,
    // 50 and 75; the closing signal has done set and isn't recorded.
    connect(tool, &ZebDefectPixelCorrection::actionViewerUpdateProcessBar, this, [&](bool done, int) {
        if (!done && progress)
            values << progress->value();
    });
    if (saveFails)
        QCOMPARE(m_sim->setFault("ZKFeatureCommandExecute", "UserSetSave", -1005, 1), 0);
    ZebMessageBoxCatcher boxes;
    // The answer must be set before the action is triggered, because the question appears during
    // the upload.
    boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
    // Set after the preparation, so that the heartbeat write of 5000 above isn't counted among the
    // upload's writes.
    mark();
    openAssistants();
    action("actionLoadMap")->trigger();

    // value(0) yields an empty entry when no box appeared, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(boxes.titles().value(0), QStringLiteral("Upload Map To Camera"));
    QCOMPARE(boxes.boxes().value(0).text,
             QStringLiteral("Upload Map Successful:  do you want to store the map and current camera settings to the "
                            "active User Set ? ( if <Default User Set> is active the changes will be stored in "
                            "<User Set 1> )"));
    QCOMPARE(boxes.boxes().value(0).buttons, QMessageBox::Yes | QMessageBox::No);
    // The map reached the camera's custom map and the correction is on.
    QCOMPARE(zebReadLines(m_callLog).mid(m_mark).filter("ZKDeviceWrite address=0x10025000 length=16 ").size(), 1);
    // The count register must match the four lines of the file, which went out as one write of 16
    // bytes.
    QCOMPARE(word(0x1000401C), 4u);
    QCOMPARE(word(kControl) & 1u, 1u);
    if (gev) {
        QCOMPARE(values, (QList<int>{0, 25, 50, 75}));
        QVERIFY(!progress->isVisible());
        QCOMPARE(progress->labelText(), QStringLiteral(" Upload Map To Camera...... "));
        QCOMPARE(progress->windowTitle(), QStringLiteral("Uploading Map..."));
        QCOMPARE(progress->windowModality(), Qt::WindowModal);
    }

    // The heartbeat feature exists off GEV too, unavailable: its writes fail.
    const bool hasHeartbeat = remote->FindByName(QStringLiteral("GevHeartbeatTimeout")) != 0;
    const QString heartbeat = QStringLiteral("GevHeartbeatTimeout=");
    // The order matters: the heartbeat is raised before the user set is touched and put back last.
    // "GEV yes" expects 30000, selector 1, save, load, 5000. "GEV yes, save fails" has the same
    // list without the load, so the heartbeat is put back after a failure too. With the answer No
    // the list stays empty.
    QStringList expected;
    if (yes) {
        if (hasHeartbeat)
            expected << heartbeat + "30000";
        expected << "UserSetSelector=1" << "UserSetSave!";
        // No load after a failed save: it would replace the settings by a stale set.
        if (!saveFails)
            expected << "UserSetLoad!";
        if (hasHeartbeat)
            expected << heartbeat + (gev ? "5000" : "3000");
    }
    QCOMPARE(userSetWrites(), expected);
    if (gev) {
        QVariant value;
        // The log shows only that a write was tried; reading the feature shows that the value took
        // effect.
        QVERIFY(remote->GetValue(QStringLiteral("GevHeartbeatTimeout"), value));
        QCOMPARE(value.toLongLong(), 5000);
    }
    const bool success = yes && !saveFails;
    // The question accounts for one box in each row. A second one, reporting success, follows only
    // when the user agreed and the save worked.
    QCOMPARE(boxes.count(), success ? 2 : 1);
    if (success) {
        QCOMPARE(boxes.last().title, QStringLiteral("User Set Control    "));
        QCOMPARE(boxes.last().text, QStringLiteral("   Save Setting successful     "));
    }
}

// A camera without the tool never gets its window, from neither menu.
void tst_ZebCameraWindowDefectPixel::noToolWithoutTheFeature()
{
    m_camera = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-500C (Ready)"));
    QVERIFY(m_camera);
    QVERIFY(!m_camera->isDefectPixelAvailable());
    openAssistants();
    QVERIFY(!m_window->findChild<QMenu*>("menueDefect_Pixel_correction")->isEnabled());
    // The menu is disabled, so the signals and the slot are used directly. Each of these paths
    // must refuse to create the tool by itself.
    emit m_camera->imageView()->actionViewerInitDefectPixelCorrection();
    emit m_camera->imageView()->actionViewerActionGenerateMap();
    QMetaObject::invokeMethod(m_camera, "onShowDefectPixelCorrectionWidget");
    QVERIFY(!m_camera->defectPixelCorrection());
    QVERIFY(m_camera->findChildren<ZebDefectPixelCorrection*>().isEmpty());
}

void tst_ZebCameraWindowDefectPixel::closedWindowComesBackFresh()
{
    QVERIFY(open(QStringLiteral("ZKG-130M")));
    // QPointer becomes null when the tool is destroyed, which makes the deletion after close()
    // observable.
    QPointer<ZebDefectPixelCorrection> tool = m_camera->defectPixelCorrection();
    QVERIFY(tool);
    action("actionGenerateMap")->trigger();
    QTRY_VERIFY(tool->isVisible());
    // An image and a map in the old window.
    QImage image(64, 48, QImage::Format_Indexed8);
    QVector<QRgb> grey;
    for (int i = 0; i < 256; ++i)
        grey << qRgb(i, i, i);
    image.setColorTable(grey);
    image.fill(20);
    // One pixel of 250 on a background of 20 differs by 230, so the generated map must hold
    // exactly one defect.
    image.scanLine(10)[10] = 250;
    const QString path = m_tmp.filePath("one.bmp");
    QVERIFY(image.save(path, "BMP"));
    m_dialogs.addFiles({path});
    ZebMessageBoxCatcher boxes;
    QMetaObject::invokeMethod(tool, "on_btnAddDarkImage_clicked");
    QMetaObject::invokeMethod(tool, "on_btnGenerateMap_clicked");
    QCOMPARE(tool->map().count(), 1u);

    tool->close();
    // The tool may be deleted only once the event loop runs, so the test waits for the pointer to
    // clear.
    QTRY_VERIFY(tool.isNull());
    QVERIFY(!m_camera->defectPixelCorrection());
    // Opening the menu creates the tool again after the old one is gone. Map, file list and
    // detector must all start empty, with nothing taken over from the closed window.
    openAssistants();
    tool = m_camera->defectPixelCorrection();
    QVERIFY(tool);
    QVERIFY(!tool->isVisible());
    QCOMPARE(tool->map().count(), 0u);
    QCOMPARE(tool->findChild<QListWidget*>("listDarkImagePath")->count(), 0);
    QCOMPARE(tool->darkDetector().imageCount(), 0);
    QCOMPARE(m_camera->findChildren<ZebDefectPixelCorrection*>().size(), 1);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ZebCameraWindowDefectPixel)
#include "tst_ZebCameraWindowDefectPixel.moc"
