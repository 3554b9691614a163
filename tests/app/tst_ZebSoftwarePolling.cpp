/*
 * Drives a real main window through its menus, dialogs and signals, and judges the result by the
 * SDK calls that show up in a call log, the settings values and the polling file on disk. A test
 * calls startViewer first, then openCamera for windows to poll and addEntry to put features on the
 * list; the timers then run in the event loop while reads() counts log lines recorded since the
 * last mark. The polling file and the settings outlive a viewer, so init resets them before each
 * test and each data row, and cleanup closes the viewer after it.
 */
#include "ZebApplicationSetup.h"
#include "ZebCamera.h"
#include "ZebCameraManager.h"
#include "ZebCameraWindow.h"
#include "ZebFileDialog.h"
#include "ZebMainWindow.h"
#include "ZebSettings.h"
#include "ZebSoftwarePollingAddDialog.h"
#include "ZebSoftwarePollingManager.h"
#include "ZebSoftwarePollingWidget.h"

#include "DialogAnswers.h"
#include "ZebPollingTestSupport.h"
#include "ZebSimControl.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

using InfoList = QList<ZebSoftwarePollingItemInfo>;

namespace {

// Gives lowercase hex without padding, so 255 becomes 0xff. reads() compares whole log lines, so
// this has to match the log's spelling of a handle exactly.
QString hex(ZK_HANDLE handle)
{
    return QStringLiteral("0x") + QString::number(handle, 16);
}

// Every .spsetting file under the home folder and the working directory.
QStringList pollingFilesAnywhere()
{
    QStringList files;
    for (const QString& root : {QDir::homePath(), QDir::currentPath()}) {
        // Hidden files count as hits, but without QDir::Hidden hidden folders could be passed over
        // as well, and a settings folder may be one.
        QDirIterator it(root, {QStringLiteral("*.spsetting"), QStringLiteral("*.SPSETTING")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QFileInfo(it.next()).absoluteFilePath();
    }
    // A working directory below the home folder is walked twice, which would list its files twice
    // and break the comparisons with a one-element list.
    files.removeDuplicates();
    return files;
}

} // namespace

// Software polling in the running viewer: the Settings menu's window, the
// polling file, import and export, and camera windows re-reading the polled
// features over the simulated SDK.
class tst_ZebSoftwarePolling : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these three by name: initTestCase runs once, init and cleanup around each test
    // function and, for tests with a _data function, around each row.
    void initTestCase();
    void init();
    void cleanup();

    void menuShowsTheWindow();
    void closingTheWindowWritesTheFile();
    void pollingReadsTheFeatureAtItsInterval();
    void conditionGatesTheReads();
    void everyCameraWindowIsPolled();
    void uncheckingTheGroupBoxStopsPolling();
    void restartRestoresListAndSwitch_data();
    void restartRestoresListAndSwitch();
    void exportWritesTheList_data();
    void exportWritesTheList();
    void import_data();
    void import();
    void failedWriteOnCloseIsLogged();

private:
    void startViewer();
    QMdiSubWindow* openCamera(const char* model);
    void addEntry(const ZebSoftwarePollingItemInfo& entry);
    int reads(const QString& feature, ZebCameraWindow* window) const;
    ZebCameraWindow* cameraWindow(QMdiSubWindow* subWindow) const { return ZebMainWindow::cameraWindowOf(subWindow); }

    // Created before the window and released after it, so calls made while the viewer starts and
    // shuts down still have a log to go to.
    std::unique_ptr<ZebCallLog> m_calls;
    std::unique_ptr<ZebMainWindow> m_window;
    // Working directory for the whole run; the folder is deleted together with the test object.
    QTemporaryDir m_tmp;
    // Stands in for the file dialogs: a test puts the paths to answer into paths, and reads back
    // the filters and captions the viewer asked with.
    DialogAnswers m_dialogs;
};

void tst_ZebSoftwarePolling::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    QVERIFY(m_tmp.isValid());
    // A file written under a relative path now lands in the temporary folder, which
    // pollingFilesAnywhere() searches.
    QVERIFY(QDir::setCurrent(m_tmp.path()));
}

void tst_ZebSoftwarePolling::init()
{
    // The viewer of the previous test wrote its list here on closing, and the next one would load
    // it at startup.
    QFile::remove(ZebMainWindow::pollingFilePath());
    // Unchecking the group box, or the "polling off" row, leaves 0 behind; the other tests need
    // polling switched on.
    ZebSettings::instance().setValue("Settings", "SPEnabled", 1);
    // An export stores its folder here, and import() later expects the value to be still empty.
    ZebSettings::instance().setValue("Directory", "SPSettingsFileDir", QString());
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", QStringLiteral("GEV"));
    m_calls.reset(new ZebCallLog);
    // A fresh object drops paths, filters and captions left from the test before; it has to be in
    // place before install().
    m_dialogs = DialogAnswers();
    m_dialogs.install();
}

void tst_ZebSoftwarePolling::cleanup()
{
    DialogAnswers::uninstall();
    // Null when a test ended before it built a viewer.
    if (m_window)
        m_window->close();
    m_window.reset();
    m_calls.reset();
}

void tst_ZebSoftwarePolling::startViewer()
{
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    QVERIFY(m_window->pollingWidget());
    QVERIFY(m_window->pollingManager());
}

// Selects the first discovered camera of that model and returns its MDI window, or null when no
// such camera or window turns up. The window is looked up by model, so with two windows of one
// model open the first in the list is returned; tests therefore open each model once.
QMdiSubWindow* tst_ZebSoftwarePolling::openCamera(const char* model)
{
    for (ZebCameraManager* manager : m_window->cameraManagers()) {
        for (const ZebCameraInfo& info : zebDiscoverCameras(manager)) {
            if (qstrcmp(info.deviceInfo.model, model) != 0)
                continue;
            m_window->onCameraSelected(info);
            for (QMdiSubWindow* subWindow : m_window->mdiArea()->subWindowList()) {
                ZebCameraWindow* window = cameraWindow(subWindow);
                if (window && window->camera() && qstrcmp(window->camera()->deviceInfo().model, model) == 0)
                    return subWindow;
            }
        }
    }
    return nullptr;
}

void tst_ZebSoftwarePolling::addEntry(const ZebSoftwarePollingItemInfo& entry)
{
    ZebMessageBoxCatcher boxes;
    // The handler must be registered before the click that opens the dialog. It captures entry by
    // reference, so it has to run before this method returns.
    boxes.handleDialog([&](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("txtName")->setText(entry.name);
        // QSpinBox clamps to its range, so a poll time outside it would be entered as the nearest
        // limit.
        dialog->findChild<QSpinBox*>("spinBoxPollTime")->setValue(entry.pollTime);
        dialog->findChild<QCheckBox*>("chkEnabled")->setChecked(entry.enabled);
        dialog->findChild<QLineEdit*>("txtCondition")->setText(entry.condition);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    m_window->pollingWidget()->findChild<QPushButton*>("btnAdd")->click();
    QVERIFY(boxes.dialogs().isEmpty());
    // The manager looks timers up by feature name, and the new one has to exist as soon as the
    // click returns.
    QVERIFY(m_window->pollingManager()->findTimer(entry.name));
}

int tst_ZebSoftwarePolling::reads(const QString& feature, ZebCameraWindow* window) const
{
    // The handle ties a read to one camera, so two windows polling the same feature are counted
    // apart. The count takes only lines equal to this one, and the window must have an open
    // camera.
    const QString line = "ZKFeatureGetByName name=" + feature + " module=" + hex(window->camera()->remoteDeviceHandle());
    return m_calls->sinceMark().count(line);
}

void tst_ZebSoftwarePolling::menuShowsTheWindow()
{
    startViewer();
    QAction* action = m_window->findChild<QAction*>("actionSoftware_Polling");
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Software &Polling..."));
    QVERIFY(action->isEnabled());
    ZebSoftwarePollingWidget* polling = m_window->pollingWidget();
    QVERIFY(!polling->isVisible());
    // Without a parent it is a top-level window, separate from the main window.
    QVERIFY(!polling->parentWidget());
    action->trigger();
    QVERIFY(polling->isVisible());
    QVERIFY(m_window->pollingManager()->GetItems().isEmpty());
}

// Every close writes the file into the configuration folder, also without a
// change, and nothing else is written anywhere.
void tst_ZebSoftwarePolling::closingTheWindowWritesTheFile()
{
    startViewer();
    ZebSoftwarePollingWidget* polling = m_window->pollingWidget();
    polling->show();
    addEntry(zebPollingEntry("Gain", 500, true));
    addEntry(zebPollingEntry("ExposureTime", 2000, false, "TriggerMode == On"));
    // Adding entries alone must not touch the disk; the list is saved on close.
    QVERIFY(!QFile::exists(ZebMainWindow::pollingFilePath()));
    polling->close();
    const QByteArray bytes = zebReadFile(ZebMainWindow::pollingFilePath());
    QVERIFY2(zebGainAndExposurePollingFile().contains(bytes), bytes.constData());
    QCOMPARE(QFileInfo(ZebMainWindow::pollingFilePath()).absolutePath(), ZebSettings::instance().configFolder());

    // With the old file gone, a file found after the next close proves a new write, even though
    // the list did not change.
    QVERIFY(QFile::remove(ZebMainWindow::pollingFilePath()));
    polling->show();
    polling->close();
    QCOMPARE(zebReadFile(ZebMainWindow::pollingFilePath()), bytes);

    // Closing the viewer closes the window, which writes once more.
    QVERIFY(QFile::remove(ZebMainWindow::pollingFilePath()));
    m_window->close();
    QCOMPARE(zebReadFile(ZebMainWindow::pollingFilePath()), bytes);
    // Exactly one file may exist under both search roots, so a second copy in another folder fails
    // the test.
    QCOMPARE(pollingFilesAnywhere(), QStringList{QFileInfo(ZebMainWindow::pollingFilePath()).absoluteFilePath()});
}

// Timer-driven: the reads are waited for, and the time they took bounds the
// rate from above (a 200 ms timer cannot read 13 times in 2 s).
void tst_ZebSoftwarePolling::pollingReadsTheFeatureAtItsInterval()
{
    startViewer();
    QMdiSubWindow* subWindow = openCamera("ZKG-130M");
    QVERIFY(subWindow);
    ZebCameraWindow* camera = cameraWindow(subWindow);
    // Marked before the entry is added, so the first read is counted too; the clock starts before
    // it as well and includes the time spent in the dialog.
    m_calls->mark();
    QElapsedTimer clock;
    clock.start();
    addEntry(zebPollingEntry("Gain", 200, true));
    QTRY_VERIFY_WITH_TIMEOUT(reads("Gain", camera) >= 10, 30000);
    const qint64 elapsed = clock.elapsed();
    const int count = reads("Gain", camera);
    // Allows 13 reads per 2000 ms where 10 are nominal. Ten reads thus need at least 1539 ms; a
    // timer running at 100 ms would get there in about 1000 ms and fail, since 20000 exceeds
    // 13000.
    QVERIFY2(count * 2000 <= 13 * elapsed, qPrintable(QStringLiteral("%1 reads in %2 ms").arg(count).arg(elapsed)));
    QVERIFY2(count >= 7 * elapsed / 2000 || elapsed > 2600,
             qPrintable(QStringLiteral("%1 reads in %2 ms").arg(count).arg(elapsed)));
}

void tst_ZebSoftwarePolling::conditionGatesTheReads()
{
    startViewer();
    QMdiSubWindow* subWindow = openCamera("ZKG-130M");
    QVERIFY(subWindow);
    ZebCameraWindow* camera = cameraWindow(subWindow);
    ZebSimControl sim;
    QVERIFY(sim.isValid());
    QCOMPARE(sim.setValue(camera->camera()->remoteDeviceHandle(), "TriggerMode", "Off"), 0);
    m_calls->mark();
    addEntry(zebPollingEntry("Gain", 50, true, "TriggerMode == On"));
    // Reading the condition's feature five times shows that the timer is running, so the zero Gain
    // reads below come from the condition and not from polling that has yet to start.
    QTRY_VERIFY_WITH_TIMEOUT(reads("TriggerMode", camera) >= 5, 30000);
    QCOMPARE(reads("Gain", camera), 0);

    // Only the camera's value changes, not the entry: the condition is read anew while polling
    // goes on, so Gain reads begin by themselves.
    QCOMPARE(sim.setValue(camera->camera()->remoteDeviceHandle(), "TriggerMode", "On"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reads("Gain", camera) >= 3, 30000);
}

void tst_ZebSoftwarePolling::everyCameraWindowIsPolled()
{
    startViewer();
    QMdiSubWindow* first = openCamera("ZKG-130M");
    QMdiSubWindow* second = openCamera("ZKG-500C");
    QVERIFY(first);
    QVERIFY(second);
    QVERIFY(first != second);
    m_calls->mark();
    addEntry(zebPollingEntry("Gain", 50, true));
    QTRY_VERIFY_WITH_TIMEOUT(reads("Gain", cameraWindow(first)) >= 3 && reads("Gain", cameraWindow(second)) >= 3,
                             30000);

    // A closed window is polled no more, the other one still is.
    ZebCameraWindow* kept = cameraWindow(first);
    second->close();
    QTRY_COMPARE(m_window->mdiArea()->subWindowList().size(), 1);
    // A new mark discards the earlier reads, so the three awaited now must happen after the other
    // window has gone.
    m_calls->mark();
    QTRY_VERIFY_WITH_TIMEOUT(reads("Gain", kept) >= 3, 30000);
}

void tst_ZebSoftwarePolling::uncheckingTheGroupBoxStopsPolling()
{
    startViewer();
    QMdiSubWindow* subWindow = openCamera("ZKG-130M");
    QVERIFY(subWindow);
    ZebCameraWindow* camera = cameraWindow(subWindow);
    ZebSoftwarePollingWidget* polling = m_window->pollingWidget();
    polling->show();
    addEntry(zebPollingEntry("Gain", 50, true));
    m_calls->mark();
    QTRY_VERIFY_WITH_TIMEOUT(reads("Gain", camera) >= 2, 30000);

    polling->findChild<QGroupBox*>("groupBox")->setChecked(false);
    // Switching off takes effect within setChecked(), so the setting, the manager and the timer
    // are checked without waiting.
    QCOMPARE(ZebSettings::instance().value("Settings", "SPEnabled").toUInt(), 0u);
    QVERIFY(!m_window->pollingManager()->isEnabled());
    // The entry stays in the list and only its timer stops, which is why checking the box again
    // resumes polling without adding anything.
    QVERIFY(!m_window->pollingManager()->findTimer("Gain")->isActive());
    QVERIFY(!polling->findChild<QPushButton*>("btnAdd")->isEnabled());
    QVERIFY(!polling->findChild<QPushButton*>("btnDelete")->isEnabled());
    QVERIFY(!polling->findChild<QTableView*>("tableView")->isEnabled());

    polling->findChild<QGroupBox*>("groupBox")->setChecked(true);
    QCOMPARE(ZebSettings::instance().value("Settings", "SPEnabled").toUInt(), 1u);
    m_calls->mark();
    QTRY_VERIFY_WITH_TIMEOUT(reads("Gain", camera) >= 2, 30000);
}

void tst_ZebSoftwarePolling::restartRestoresListAndSwitch_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("polling on") << true;
    QTest::newRow("polling off") << false;
}

void tst_ZebSoftwarePolling::restartRestoresListAndSwitch()
{
    QFETCH(bool, enabled);
    startViewer();
    ZebSoftwarePollingWidget* polling = m_window->pollingWidget();
    polling->show();
    addEntry(zebPollingEntry("Gain", 100, true));
    addEntry(zebPollingEntry("ExposureTime", 2000, false, "TriggerMode == On"));
    polling->findChild<QGroupBox*>("groupBox")->setChecked(enabled);
    // Closing saves the list to the polling file, while the switch travels through SPEnabled. The
    // first viewer is destroyed before the second starts, so these are what the second one has to
    // restore from.
    m_window->close();
    m_window.reset();

    startViewer();
    // Each entry reads name|poll time|enabled|condition; Gain has no condition, hence its trailing
    // bar.
    QCOMPARE(zebDescribe(m_window->pollingManager()->GetItems()),
             QStringLiteral("Gain|100|1|, ExposureTime|2000|0|TriggerMode == On"));
    QCOMPARE(zebDescribe(m_window->pollingWidget()->items()), zebDescribe(m_window->pollingManager()->GetItems()));
    QCOMPARE(m_window->pollingWidget()->findChild<QGroupBox*>("groupBox")->isChecked(), enabled);
    QCOMPARE(m_window->pollingManager()->isEnabled(), enabled);
    // Gain is enabled in both rows, so whether its timer runs depends on the restored switch
    // alone.
    QCOMPARE(m_window->pollingManager()->findTimer("Gain")->isActive(), enabled);
    if (enabled) {
        QMdiSubWindow* subWindow = openCamera("ZKG-130M");
        QVERIFY(subWindow);
        m_calls->mark();
        QTRY_VERIFY_WITH_TIMEOUT(reads("Gain", cameraWindow(subWindow)) >= 2, 30000);
    }
    QCOMPARE(pollingFilesAnywhere(), QStringList{QFileInfo(ZebMainWindow::pollingFilePath()).absoluteFilePath()});
}

// typed: the path the file dialog answers; written: where the list lands.
void tst_ZebSoftwarePolling::exportWritesTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("message");
    QTest::newRow("named file") << "out/list.spsetting" << "out/list.spsetting" << "Export Successful!";
    QTest::newRow("suffix appended") << "out/list" << "out/list.spsetting" << "Export Successful!";
    // An empty "written" marks the row where no file is expected; the test creates "out" but not
    // "missing".
    QTest::newRow("missing folder") << "missing/list.spsetting" << "" << "Export Failed!";
}

void tst_ZebSoftwarePolling::exportWritesTheList()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("out"));
    startViewer();
    ZebSoftwarePollingWidget* polling = m_window->pollingWidget();
    polling->show();
    addEntry(zebPollingEntry("Gain", 500, true));
    addEntry(zebPollingEntry("ExposureTime", 2000, false, "TriggerMode == On"));
    // One path is queued, so the first export takes it and the second, further down, finds none
    // and counts as cancelled.
    m_dialogs.paths << dir.filePath(typed);
    // Created after the entries are added, because addEntry uses a catcher of its own; this one
    // sees just the export's messages.
    ZebMessageBoxCatcher boxes;
    emit polling->exportActionTriggered(false);
    QTRY_COMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.titles(), QStringList{"Export Settings"});
    QCOMPARE(m_dialogs.filters, QStringList{"spsetting (*.spsetting *.SPSETTING)"});
    QCOMPARE(m_dialogs.captions, QStringList{"Export Settings"});
    if (!written.isEmpty()) {
        QVERIFY(zebGainAndExposurePollingFile().contains(zebReadFile(dir.filePath(written))));
        QCOMPARE(ZebSettings::instance().value("Directory", "SPSettingsFileDir").toString(), dir.filePath("out"));
    }
    // The listing does not descend into "out", so it is empty in every row: "out/list" must not
    // leave a file beside the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());

    // Cancelled: nothing at all.
    emit polling->exportActionTriggered(false);
    QCOMPARE(boxes.texts().size(), 1);
}

void tst_ZebSoftwarePolling::import_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("items");
    // Height has a poll time of 0 and no Enable element; it arrives as 10 ms and disabled.
    QTest::newRow("valid list")
        << QByteArray("<SPSetting><FeatureList><Feature name=\"Width\"><PollingTime>300</PollingTime>"
                      "<Enable>True</Enable></Feature><Feature name=\"Height\"><PollingTime>0</PollingTime>"
                      "</Feature></FeatureList></SPSetting>")
        << "Import Successful!" << "Width|300|1|, Height|10|0|";
    // The root differs by one letter, and that is enough to refuse the file and keep the old list.
    QTest::newRow("wrong root") << QByteArray("<SPSettings><FeatureList/></SPSettings>") << "Import Failed!"
                                << "Gain|500|1|";
    QTest::newRow("not XML") << QByteArray("<SPSetting>") << "Import Failed!" << "Gain|500|1|";
}

void tst_ZebSoftwarePolling::import()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(QString, items);
    QTemporaryDir dir;
    QVERIFY(zebWriteFile(dir.filePath("in.spsetting"), file));
    startViewer();
    ZebSoftwarePollingWidget* polling = m_window->pollingWidget();
    polling->show();
    // An existing entry tells replacing from merging: after a valid import Gain must be gone,
    // after a failed one it must be unchanged.
    addEntry(zebPollingEntry("Gain", 500, true));
    m_dialogs.paths << dir.filePath("in.spsetting");
    ZebMessageBoxCatcher boxes;
    emit polling->importActionTriggered(false);
    QTRY_COMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.titles(), QStringList{"Import Settings"});
    QCOMPARE(m_dialogs.filters, QStringList{"spsetting (*.spsetting *.SPSETTING)"});
    QCOMPARE(zebDescribe(m_window->pollingManager()->GetItems()), items);
    QCOMPARE(zebDescribe(polling->items()), items);
    QCOMPARE(polling->findChild<QPushButton*>("btnDelete")->isEnabled(), true);
    // Import does not move the export folder.
    QCOMPARE(ZebSettings::instance().value("Directory", "SPSettingsFileDir").toString(), QString());
}

void tst_ZebSoftwarePolling::failedWriteOnCloseIsLogged()
{
    startViewer();
    // A folder in the file's place makes every write fail.
    QVERIFY(QDir().mkpath(ZebMainWindow::pollingFilePath()));
    // Set after startup, so only what closing the polling window logs is looked at.
    m_calls->mark();
    m_window->pollingWidget()->show();
    m_window->pollingWidget()->close();
    const QStringList logged = m_calls->sinceMark().filter("ZKLogTraceA module=Zebrant2 level=2 text=");
    // Exactly one log line is expected per failed write, and it must name the file.
    QVERIFY2(logged.size() == 1 && logged.first().contains("SoftwarePolling_Version_1_0.spsetting"),
             qPrintable(logged.join('\n')));
    // init() clears this path with QFile::remove, which does not delete folders, so the folder has
    // to go here. rmdir succeeds only on an empty folder, which also shows that nothing was
    // written into it.
    QVERIFY(QDir().rmdir(ZebMainWindow::pollingFilePath()));
}

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_ZebSoftwarePolling)
#include "tst_ZebSoftwarePolling.moc"
