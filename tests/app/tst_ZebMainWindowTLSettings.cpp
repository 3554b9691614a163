/*
 * Drives the GenTL producer dialog of the main window and checks its effect on camera managers,
 * open camera windows and logged SDK calls. init() restores the default settings file,
 * startViewer() builds a main window, and cleanup() destroys it and then clears the simulator and
 * the log. Tests call markCalls() just before an action so that callsSinceMark() returns what that
 * action caused. The tests contrast two ways out of the dialog: the save button keeps the checked
 * producers, while closing goes back to the stored state, even after a reload has removed the
 * managers.
 */
#include "ZebApplicationSetup.h"
#include "ZebCameraDataStream.h"
#include "ZebCameraManager.h"
#include "ZebCameraWindow.h"
#include "ZebDiscoveryWidget.h"
#include "ZebMainWindow.h"
#include "ZebMessageBoxCatcher.h"
#include "ZebPropertyWidget.h"
#include "ZebSdkMetaTypes.h"
#include "ZebSettings.h"
#include "ZebSimControl.h"
#include "ZebTLManagerWidget.h"
#include "ZebTLTreeModel.h"
#include "ZebTestSupport.h"
#include "ZebUtil.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItem>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {
// openCamera() compares these with the complete device ID, so a partial ID finds nothing.
const char* const kMonoId = "ZKG130M-21A0011";
const char* const kColourId = "ZKG500C-21B0042";
// Compared with the complete text of the caught message box, so a change of wording in the dialog
// must be made here too.
const char* const kQuestion = "This will close all the cameras. Are you sure you want to continue?";
} // namespace

// The GenTL Manager as the main window answers it: reload, apply and revert
// with and without camera windows, over the simulated producers.
class tst_ZebMainWindowTLSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openedFromTheDiscoveryWindow();
    void okWithoutCamerasRebuildsTheManagers();
    void okWithACameraAsksAfterSaving();
    void reloadListsAnExtraFolderAndCloseReverts();
    void reloadWithStreamingCamerasClosesThemFirst();
    void reloadAsksNothingAfterTheLastCameraWindow();
    void failedReloadKeepsTheViewerRunning();
    void hotPlugFollowsAfterOk();
    void screenshot();

private:
    void startViewer();
    ZebTLManagerWidget* openManager();
    ZebCameraWindow* openCamera(const char* deviceId);
    void startCapture(ZebCameraWindow* window);
    QStandardItem* producer(const QString& fileName) const;
    // Skips the lines that were in the log at the last mark. With a mark of 40 and 46 lines now,
    // the last six are returned; without new lines the list is empty.
    QStringList callsSinceMark() const { return zebReadLines(m_callLog).mid(m_mark); }
    void markCalls() { m_mark = zebReadLines(m_callLog).size(); }
    static int indexOf(const QStringList& lines, const QString& start, int from = 0);
    QStringList discoveryTypes() const;

    QTemporaryDir m_tmp;
    QString m_callLog;
    int m_mark = 0;
    std::unique_ptr<ZebMainWindow> m_window;
};

void tst_ZebMainWindowTLSettings::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    QVERIFY(m_tmp.isValid());
    m_callLog = m_tmp.filePath("calls.log");
    qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_callLog));
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", QStringLiteral("GEV"));
}

void tst_ZebMainWindowTLSettings::init()
{
    // An earlier test may have saved a producer as switched off. Removing the file first lets the
    // defaults be written from scratch.
    QFile::remove(ZebUtil::tlSettingsFilePath());
    ZebUtil::createDefaultTLSettings(ZebUtil::tlSettingsDocument());
}

void tst_ZebMainWindowTLSettings::cleanup()
{
    // The window goes first, so that its cameras are closed before the simulator is reset and its
    // last calls still land in the log deleted below.
    m_window.reset();
    ZebSimControl sim;
    if (sim.isValid())
        sim.reset();
    QFile::remove(m_callLog);
    m_mark = 0;
}

void tst_ZebMainWindowTLSettings::startViewer()
{
    // The pointer is empty here thanks to cleanup(), so the new window does not overlap with an
    // older one.
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The first show also brings up the discovery window, which is application modal and would
    // block input to the main window.
    m_window->discoveryWidget()->hide();
}

// Shows the dialog directly, without going through the menu or the discovery window. The main
// window keeps the dialog, so callers must not delete it.
ZebTLManagerWidget* tst_ZebMainWindowTLSettings::openManager()
{
    ZebTLManagerWidget* manager = m_window->tlManagerWidget();
    manager->show();
    return manager;
}

// Searches managers, then interfaces, then cameras for the ID and hands the match straight to
// onCameraSelected(), so no discovery window is involved. Returns null if no device matches, which
// includes the time after a reload when there are no managers, or if the active subwindow holds no
// camera window.
ZebCameraWindow* tst_ZebMainWindowTLSettings::openCamera(const char* deviceId)
{
    for (ZebCameraManager* manager : m_window->cameraManagers()) {
        ZebInterfaceInfoList interfaces;
        manager->DiscoverInterfaces(interfaces, 1000);
        for (const ZK_INTERFACE_INFO& interfaceInfo : interfaces) {
            ZebCameraInfoList cameras;
            manager->DiscoverCameras(interfaceInfo, cameras, 1000);
            for (const ZebCameraInfo& info : cameras) {
                if (qstrcmp(info.deviceInfo.id, deviceId) == 0) {
                    m_window->onCameraSelected(info);
                    // Relies on the new camera window being the active one as soon as
                    // onCameraSelected() returns.
                    QMdiSubWindow* sub = m_window->mdiArea()->activeSubWindow();
                    return sub ? qobject_cast<ZebCameraWindow*>(sub->widget()) : nullptr;
                }
            }
        }
    }
    return nullptr;
}

// Presses Start and waits for the first image. A failing QVERIFY leaves only this helper and the
// calling test goes on, though the failure is recorded.
void tst_ZebMainWindowTLSettings::startCapture(ZebCameraWindow* window)
{
    QTest::mouseClick(window->propertyWidget()->findChild<QToolButton*>("toolBtnStart"), Qt::LeftButton);
    QVERIFY(window->dataStream()->isRunning());
    // Cuts the 10 characters of the prefix: "Image ID: 37" gives 37. Text without a number
    // converts to 0, so polling continues until a positive ID is shown.
    QTRY_VERIFY(window->statusText("imageIdLabel").mid(int(strlen("Image ID: "))).toLongLong() > 0);
}

// Finds a producer row by the bare file name kept in the row's SDK record, or returns null. The
// item belongs to the model and the rows change with a reload, so look it up again instead of
// keeping the pointer.
QStandardItem* tst_ZebMainWindowTLSettings::producer(const QString& fileName) const
{
    for (QStandardItem* item : m_window->tlManagerWidget()->model()->producerItems()) {
        if (QString::fromUtf8(item->data(ZebTLTreeModel::kInfoRole).value<ZK_TL_INFO>().fileName) == fileName)
            return item;
    }
    return nullptr;
}

// Returns the first line from the given position that begins with the text, or -1. Because -1 is
// smaller than a real index, order checks should also make sure that both lines exist.
int tst_ZebMainWindowTLSettings::indexOf(const QStringList& lines, const QString& start, int from)
{
    for (int i = from; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(start))
            return i;
    }
    return -1;
}

QStringList tst_ZebMainWindowTLSettings::discoveryTypes() const
{
    auto* types = m_window->discoveryWidget()->findChild<QComboBox*>("cmbCameraType");
    QStringList texts;
    for (int i = 0; i < types->count(); ++i)
        texts << types->itemText(i);
    return texts;
}

void tst_ZebMainWindowTLSettings::openedFromTheDiscoveryWindow()
{
    startViewer();
    ZebDiscoveryWidget* discovery = m_window->discoveryWidget();
    discovery->show();
    auto* settings = discovery->findChild<QToolButton*>("toolBtnSettings");
    QVERIFY(settings);
    QCOMPARE(settings->defaultAction()->text(), QStringLiteral("TL Settings..."));
    // Triggering the default action does what a click on the button would do, without depending on
    // the button's position on screen.
    settings->defaultAction()->trigger();
    ZebTLManagerWidget* manager = m_window->tlManagerWidget();
    QVERIFY(manager->isVisible());
    QVERIFY(!manager->parentWidget());
    // The three shipped producers, checked by the default file.
    QStringList groups;
    for (int row = 0; row < manager->model()->rowCount(); ++row)
        groups << manager->model()->item(row)->text();
    QCOMPARE(groups, (QStringList{"Camera Link", "GigE Vision", "USB3 Vision"}));
    for (const char* name : {"zk_cl_tl.cti", "zk_gev_tl.cti", "zk_u3v_tl.cti"}) {
        QVERIFY2(producer(name), name);
        QCOMPARE(producer(name)->checkState(), Qt::Checked);
        QVERIFY(producer(name)->font().bold() && producer(name)->font().italic());
    }
    manager->close();
}

void tst_ZebMainWindowTLSettings::okWithoutCamerasRebuildsTheManagers()
{
    startViewer();
    QCOMPARE(m_window->cameraManagers().size(), 3);
    QVERIFY(discoveryTypes().contains("USB3 Vision"));
    ZebTLManagerWidget* manager = openManager();
    // Unchecked before the mark, so the calls counted below come from the save button alone.
    producer("zk_u3v_tl.cti")->setCheckState(Qt::Unchecked);
    markCalls();
    // Created before the click, because a modal message box would hold the test inside
    // mouseClick().
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(manager->findChild<QPushButton*>("btnSaveAndExit"), Qt::LeftButton);
    QVERIFY(!manager->isVisible());
    QVERIFY(boxes.texts().isEmpty());

    QDomDocument document;
    QString additional;
    ZebTLSettingsEntryList entries;
    // Reads the settings back through ZebUtil, so the check covers what was stored and not what
    // the tree shows.
    QVERIFY(ZebUtil::updateTLSettings(document, additional, entries));
    QCOMPARE(entries.size(), 3);
    // The expected flag is false for the one unchecked producer and true for the other two.
    for (const ZebTLSettingsEntry& entry : entries)
        QCOMPARE(entry.enabled, entry.name != QLatin1String("zk_u3v_tl.cti"));

    const QStringList calls = callsSinceMark();
    // Three systems were open and two producers remain checked, hence three closes and two opens.
    QCOMPARE(calls.filter(QRegularExpression("^ZKSystemClose")).size(), 3);
    QCOMPARE(calls.filter(QRegularExpression("^ZKLibSystemOpen")).size(), 2);
    // Both calls are known to be in the list from the counts above, so neither index is -1.
    QVERIFY(indexOf(calls, "ZKLibSystemOpen") > indexOf(calls, "ZKSystemClose"));
    // Saving swaps the systems only; the library stays loaded. A reload, in contrast, closes the
    // library and initialises it again.
    QCOMPARE(calls.filter(QRegularExpression("^ZKLibClose|^ZKLibInit")).size(), 0);
    QCOMPARE(m_window->cameraManagers().size(), 2);
    QCOMPARE(discoveryTypes(), (QStringList{"Camera Link", "GigE Vision"}));
}

void tst_ZebMainWindowTLSettings::okWithACameraAsksAfterSaving()
{
    startViewer();
    QVERIFY(openCamera(kMonoId));
    // This count decides whether the dialog asks: here it is 1 and a question follows, while a
    // test below expects silence at 0.
    QCOMPARE(m_window->tlManagerWidget()->openCameraCount(), 1);
    ZebTLManagerWidget* manager = openManager();
    producer("zk_cl_tl.cti")->setCheckState(Qt::Unchecked);
    markCalls();
    ZebMessageBoxCatcher boxes;
    // The answer has to be set before the click, which returns only once the question has been
    // dealt with.
    boxes.answer(QMessageBox::No);
    QTest::mouseClick(manager->findChild<QPushButton*>("btnSaveAndExit"), Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{kQuestion});
    QCOMPARE(boxes.last().buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(!manager->isVisible());
    // Saved before the question, applied nowhere, the tree back to what was applied.
    QDomDocument document;
    QString additional;
    ZebTLSettingsEntryList entries;
    QVERIFY(ZebUtil::updateTLSettings(document, additional, entries));
    for (const ZebTLSettingsEntry& entry : entries)
        QCOMPARE(entry.enabled, entry.name != QLatin1String("zk_cl_tl.cti"));
    // Answering No must leave both systems and cameras untouched, although the new settings are
    // already stored.
    QCOMPARE(callsSinceMark().filter(QRegularExpression("^ZKSystemClose|^ZKDeviceClose")).size(), 0);
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(m_window->cameraManagers().size(), 3);
    QCOMPARE(producer("zk_cl_tl.cti")->checkState(), Qt::Checked);
}

void tst_ZebMainWindowTLSettings::reloadListsAnExtraFolderAndCloseReverts()
{
    // Used below as the start of a file path and of a logged path, so the variable has to name a
    // single folder.
    const QString shipped = QString::fromLocal8Bit(qgetenv("GENICAM_GENTL64_PATH"));
    QTemporaryDir extra;
    // Copied under another file name so that producer() can tell it from the shipped one.
    QVERIFY(QFile::copy(shipped + "/zk_gev_tl.cti", extra.filePath("extra_gev.cti")));
    startViewer();
    ZebTLManagerWidget* manager = openManager();
    manager->findChild<QLineEdit*>("lineGenTLPath")->setText(extra.path());
    markCalls();
    QTest::mouseClick(manager->findChild<QPushButton*>("btnReload"), Qt::LeftButton);
    QVERIFY(producer("extra_gev.cti"));
    QCOMPARE(producer("extra_gev.cti")->checkState(), Qt::Unchecked);
    // After a reload there are no managers until the dialog is left.
    QVERIFY(m_window->cameraManagers().isEmpty());
    QStringList calls = callsSinceMark();
    const int libClose = indexOf(calls, "ZKLibClose");
    // Systems have to be closed before the library they were opened from.
    QVERIFY(libClose > indexOf(calls, "ZKSystemClose"));
    // The extra folder is appended with a semicolon: /a and /b are logged as path=/a;/b, and the
    // initialisation must follow the library close.
    QVERIFY(indexOf(calls, "ZKLibInit path=" + shipped + ";" + extra.path() + " root=") > libClose);

    // Closing without OK: back to the stored state, managers and all.
    markCalls();
    manager->close();
    calls = callsSinceMark();
    // The text includes " root=" right after the shipped folder, so a path that still carried the
    // extra folder would not match.
    QVERIFY(indexOf(calls, "ZKLibInit path=" + shipped + " root=") >= 0);
    QCOMPARE(m_window->cameraManagers().size(), 3);
    QVERIFY(!producer("extra_gev.cti"));
    QCOMPARE(manager->findChild<QLineEdit*>("lineGenTLPath")->text(), QString());
}

void tst_ZebMainWindowTLSettings::reloadWithStreamingCamerasClosesThemFirst()
{
    startViewer();
    ZebCameraWindow* mono = openCamera(kMonoId);
    QVERIFY(mono);
    startCapture(mono);
    ZebCameraWindow* colour = openCamera(kColourId);
    QVERIFY(colour);
    startCapture(colour);
    QCOMPARE(m_window->tlManagerWidget()->openCameraCount(), 2);

    ZebTLManagerWidget* manager = openManager();
    markCalls();
    ZebMessageBoxCatcher boxes;
    boxes.answer(QMessageBox::Yes);
    QTest::mouseClick(manager->findChild<QPushButton*>("btnReload"), Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{kQuestion});
    // Gone when the reload returned, not later.
    QVERIFY(m_window->mdiArea()->findChildren<QMdiSubWindow*>().isEmpty());
    QVERIFY(m_window->cameraManagers().isEmpty());

    const QStringList calls = callsSinceMark();
    const int systemClose = indexOf(calls, "ZKSystemClose");
    const int libClose = indexOf(calls, "ZKLibClose");
    QVERIFY(systemClose >= 0 && libClose > systemClose);
    QCOMPARE(calls.filter(QRegularExpression("^ZKStreamAcquisitionStop")).size(), 2);
    QCOMPARE(calls.filter(QRegularExpression("^ZKStreamClose")).size(), 2);
    QCOMPARE(calls.filter(QRegularExpression("^ZKDeviceClose")).size(), 2);
    // Compares the last call of each kind with the first system close, so both cameras must be
    // finished before a system goes away.
    for (const char* name : {"ZKStreamAcquisitionStop", "ZKStreamClose", "ZKDeviceClose"}) {
        int last = -1;
        for (int i = 0; i < calls.size(); ++i) {
            if (calls.at(i).startsWith(QLatin1String(name)))
                last = i;
        }
        QVERIFY2(last >= 0 && last < systemClose, name);
    }

    // Back to the saved state: both cameras open and stream again.
    manager->close();
    QCOMPARE(m_window->cameraManagers().size(), 3);
    // The reload destroyed both windows, so the old pointers must be replaced before they are used
    // again.
    mono = openCamera(kMonoId);
    QVERIFY(mono);
    startCapture(mono);
    colour = openCamera(kColourId);
    QVERIFY(colour);
    startCapture(colour);
}

void tst_ZebMainWindowTLSettings::reloadAsksNothingAfterTheLastCameraWindow()
{
    startViewer();
    QVERIFY(openCamera(kMonoId));
    // value(0) gives null for an empty list, where at(0) would assert.
    QPointer<QMdiSubWindow> sub = m_window->mdiArea()->subWindowList().value(0);
    QVERIFY(sub);
    sub->close();
    // The count is checked only after the subwindow is really gone, because its deletion may need
    // the event loop.
    QTRY_VERIFY(sub.isNull());
    QCOMPARE(m_window->tlManagerWidget()->openCameraCount(), 0);
    ZebTLManagerWidget* manager = openManager();
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(manager->findChild<QPushButton*>("btnReload"), Qt::LeftButton);
    QVERIFY(boxes.texts().isEmpty());
    manager->close();
    QCOMPARE(m_window->cameraManagers().size(), 3);
}

void tst_ZebMainWindowTLSettings::failedReloadKeepsTheViewerRunning()
{
    startViewer();
    ZebTLManagerWidget* manager = openManager();
    // Stays in scope to the end of the test, yet closing the dialog loads the library
    // successfully, so the fault strikes a single initialisation.
    ZebScopedEnv faults("ZKSIM_FAULTS", "init_once=-2008");
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(manager->findChild<QPushButton*>("btnReload"), Qt::LeftButton);
    // The trailing spaces are part of the expected text.
    QCOMPARE(boxes.texts(), QStringList{"Failed to load Genicam !   "});
    // A failed load leaves the same state as a successful reload: no managers, while the main
    // window stays up.
    QVERIFY(m_window->cameraManagers().isEmpty());
    QVERIFY(m_window->isVisible());
    // Closing the manager reverts: the next init succeeds and the cameras come back.
    manager->close();
    QCOMPARE(m_window->cameraManagers().size(), 3);
    QVERIFY(openCamera(kMonoId));
}

void tst_ZebMainWindowTLSettings::hotPlugFollowsAfterOk()
{
    startViewer();
    ZebDiscoveryWidget* discovery = m_window->discoveryWidget();
    // The discovery window stays open while the dialog is used and saved, so this covers a window
    // that was already listing cameras.
    discovery->show();
    discovery->findChild<QToolButton*>("toolBtnSettings")->defaultAction()->trigger();
    ZebTLManagerWidget* manager = m_window->tlManagerWidget();
    QTest::mouseClick(manager->findChild<QPushButton*>("btnSaveAndExit"), Qt::LeftButton);
    QVERIFY(discovery->isVisible());
    auto* types = discovery->findChild<QComboBox*>("cmbCameraType");
    // Looked up by type key, so the test does not depend on the order of the entries.
    types->setCurrentIndex(types->findData(QStringLiteral("GEV")));

    ZebSimControl sim;
    QVERIFY(sim.isValid());
    QCOMPARE(sim.addCamera("ZK_GEV_IF_0", "id=PLUGGED;model=ZKG-PLUG;serial=P9"), 0);
    auto* tree = discovery->findChild<QTreeView*>("treeViewDiscover");
    // Fetches the model again on every poll, in case the tree has been given another one. The row
    // check comes first because match() needs a valid start index; the search goes through all
    // levels and stops at one hit.
    const auto listed = [tree] {
        QAbstractItemModel* model = tree->model();
        return model && model->rowCount() > 0
               && model->match(model->index(0, 0), Qt::DisplayRole, QStringLiteral("ZKG-PLUG (Ready)"), 1,
                               Qt::MatchExactly | Qt::MatchRecursive)
                      .size() == 1;
    };
    // Allows 10 seconds instead of the usual five of QTRY_VERIFY, since discovery has to notice
    // the camera by itself.
    QTRY_VERIFY_WITH_TIMEOUT(listed(), 10000);
}

void tst_ZebMainWindowTLSettings::screenshot()
{
    startViewer();
    ZebTLManagerWidget* manager = openManager();
    QVERIFY(QTest::qWaitForWindowExposed(manager));
    auto* tree = manager->findChild<QTreeView*>("treeView");
    const QModelIndex index = producer("zk_gev_tl.cti")->index();
    // visualRect() is in viewport coordinates, so the click must go to the viewport and not to the
    // tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    QVERIFY(manager->findChild<QLabel*>("txtTLName")->text().endsWith("zk_gev_tl.cti"));
    zebSaveShot(manager->grab(), QStringLiteral("tl_manager.png"));
    manager->close();
}

QTEST_MAIN(tst_ZebMainWindowTLSettings)
#include "tst_ZebMainWindowTLSettings.moc"
