/*
 * Drives the sequencer window like a user, against a simulated camera, and checks the table, the
 * message boxes and the writes that reach the camera. Each test opens a camera, builds a window on
 * its feature manager, finds the controls by object name and triggers them. File dialogs are
 * answered from the paths queued in m_dialogs, and the call log is read from the last mark onward.
 * A window is local to its test and is therefore gone before cleanup() closes the camera and
 * resets the simulator.
 */
#include "DialogAnswers.h"
#include "ZebFeatureManager.h"
#include "ZebFeatureWrites.h"
#include "ZebMessageBoxCatcher.h"
#include "ZebSequencerModel.h"
#include "ZebSequencerWidget.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Passed to addCamera() in init() as the interface on which the small camera appears.
const char* const kGevInterface = "ZK_GEV_IF_0";
const char* const kMonoId = "ZKG130M-21A0011";
// Capacity 8 and three lines: "Output 0" feeds no list, "Output 1" feeds cmbOutput0.
const char* const kSmallId = "SEQ8";
// The order of the lines matters: applyWritesInOrder() expects LineSelector 0, 1 and 2 for them,
// in this order.
const QByteArray kSmallCamera =
    "id=SEQ8;model=ZKG-SEQ;serial=S8;features=sequencer;sequencerCapacity=8;lines=Output 0, Output 1, Sequencer Trigger";

// In the order of table columns 1 to 10, which is also the order in which Apply writes a row.
// PWMMax is therefore written before the duty cycles that are computed from it.
const QStringList kRowFeatures{"SeqInterval", "SeqPulseAStart", "SeqPulseAStop", "SeqPulseBStart", "SeqPulseBStop",
                               "PWMMax",      "PWMChange0",     "PWMChange1",    "PWMChange2",     "PWMChange3"};
} // namespace

// The sequencer window over the simulated camera: reading, editing, Apply,
// Start, Restore Default, export and import.
class tst_ZebSequencerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensWithTheCamerasSegments();
    void refusedSelectionGivesAnEmptyTable();
    void addStopsAtTheCapacityAndImportIsRefusedBeyondIt();
    void removeKeepsOneRow();
    void applyWritesInOrder();
    void applyCountsFailedWrites();
    void importedRowWithoutPeriodWritesNoPeriod();
    void startExecutesTheTrigger();
    void restoreDefaultLeavesAListWithoutItsText();
    void exportAndImport();
    void failedExportIsReported();
    void screenshot();

private:
    ZebCamera* open(const char* deviceId);
    std::unique_ptr<ZebSequencerWidget> window();
    QStringList writesSinceMark() const;
    void markCalls() { m_calls.mark(); }
    // Returns null if no child has this name and type. The tests use the result unchecked, so a
    // renamed control in the window needs the same change here.
    template <class T>
    T* child(QWidget* window, const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }

    // Members are destroyed in reverse order, so the camera goes before the simulator it runs on.
    // The call log is created first and checked before the simulator is loaded.
    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
    QTemporaryDir m_tmp;
    DialogAnswers m_dialogs;
};

void tst_ZebSequencerWidget::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_tmp.isValid());
    // Nothing may be called through m_sim before load() has succeeded; init() already relies on
    // it.
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
}

void tst_ZebSequencerWidget::init()
{
    // A fresh object drops the queued paths and recorded captions of the previous test. Indexes
    // such as captions.value(0) count from here.
    m_dialogs = DialogAnswers();
    m_dialogs.install();
    QCOMPARE(m_sim->addCamera(kGevInterface, kSmallCamera), 0);
}

void tst_ZebSequencerWidget::cleanup()
{
    // The camera is closed while the simulator still knows it. The reset comes afterwards, and
    // init() then adds the small camera again for the next test. Qt Test calls cleanup() after a
    // failed test too.
    m_camera.close();
    m_sim->reset();
    DialogAnswers::uninstall();
}

void tst_ZebSequencerWidget::cleanupTestCase()
{
    m_sim.unload();
}

// Takes the first camera whose id matches and opens it with control access, which the writing
// tests need. The callers treat a null result as a failed open.
ZebCamera* tst_ZebSequencerWidget::open(const char* deviceId)
{
    return m_camera.open([deviceId](const ZebCameraInfo& info) { return qstrcmp(info.deviceInfo.id, deviceId) == 0; },
                         ZK_ACCESS_CONTROL);
}

// Needs an open camera, because the feature manager is taken from it without a check.
std::unique_ptr<ZebSequencerWidget> tst_ZebSequencerWidget::window()
{
    std::unique_ptr<ZebSequencerWidget> w(
        new ZebSequencerWidget(m_camera.camera()->remoteDeviceFeatureManager(), QStringLiteral("Cam")));
    // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// The names of the features written since the mark, in call order.
QStringList tst_ZebSequencerWidget::writesSinceMark() const
{
    // These are the only names asked for. A feature that Apply starts to write has to be added
    // here before a test can see it. A value write reads "SeqCount=2", a command just
    // "SeqTrigger".
    const QStringList names = kRowFeatures
                              + QStringList{"SeqCount", "SeqSelector", "SeqLoop", "SeqEnable", "PWMEnable", "TriggerMode",
                                            "TriggerSource", "ExposureMode", "LineSelector", "LineSource", "SeqTrigger"};
    return zebFeatureWrites(m_calls.sinceMark(), m_camera.camera()->remoteDeviceFeatureManager(), names);
}

void tst_ZebSequencerWidget::opensWithTheCamerasSegments()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Sequencer (Cam)"));
    QVERIFY(w->isWindow());
    ZebSequencerModel* model = w->model();
    QCOMPARE(model->rowCount(), 2);
    // Values in the shown units, starting at column 1: five timings in microseconds, the period as
    // 1000 Hz, then four duty cycles in percent.
    const QList<qint64> shown{1000, 0, 500, 0, 1000, 1000, 25, 50, 75, 100};
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(model->index(row, 0).data().toInt(), row);
        for (int column = 1; column <= 10; ++column)
            QCOMPARE(model->index(row, column).data().toLongLong(), shown.at(column - 1));
    }
    QCOMPARE(model->headerData(0, Qt::Horizontal, ZebSequencerModel::MaxEntryCountRole).toInt(), 16);
    // The lists of the default line set, and the defaults selected.
    QCOMPARE(child<QComboBox>(w.get(), "cmbSequencer")->currentText(), QStringLiteral("Input 1"));
    QCOMPARE(child<QComboBox>(w.get(), "cmbTrigger")->currentText(), QStringLiteral("SeqPulse A"));
    for (int k = 0; k < 4; ++k) {
        // The temporary Latin-1 array lives until the end of this full statement, so the pointer
        // stays valid while child() runs.
        auto* list = child<QComboBox>(w.get(), QStringLiteral("cmbOutput%1").arg(k).toLatin1().constData());
        QCOMPARE(list->count(), 10);
        QCOMPARE(list->currentText(), QStringLiteral("PWM %1").arg(k));
    }
    QCOMPARE(child<QComboBox>(w.get(), "cmbTriggerMode")->currentText(), QStringLiteral("On"));
    QCOMPARE(child<QComboBox>(w.get(), "cmbTriggerSource")->currentText(), QStringLiteral("Line 1"));
    QCOMPARE(child<QComboBox>(w.get(), "cmbExposureMode")->currentText(), QStringLiteral("Trigger Width"));
    auto* seqTriggerMode = child<QComboBox>(w.get(), "cmbSeqTriggerMode");
    QCOMPARE(seqTriggerMode->currentText(), QStringLiteral("Trigger on high level"));
    // This list and the enable box below are shown for information: they have a state but cannot
    // be changed by the user.
    QVERIFY(!seqTriggerMode->isEnabled());
    QVERIFY(child<QCheckBox>(w.get(), "chkEnableSequencer")->isChecked());
    QVERIFY(!child<QCheckBox>(w.get(), "chkEnableSequencer")->isEnabled());
    QVERIFY(!child<QCheckBox>(w.get(), "chkEnableLoop")->isChecked());
    QCOMPARE(child<QToolButton>(w.get(), "toolBtnImportExport")->defaultAction()->text(),
             QStringLiteral("Import Settings..."));
    // Opening writes nothing but the selectors it reads through.
    for (const QString& write : writesSinceMark())
        QVERIFY2(write.startsWith("SeqSelector") || write.startsWith("LineSelector"), qPrintable(write));
}

void tst_ZebSequencerWidget::refusedSelectionGivesAnEmptyTable()
{
    QVERIFY(open(kMonoId));
    // The fault is set before the window is built, because building it already selects and reads
    // the segments. One refused selection is enough to leave the table empty rather than partly
    // filled.
    QCOMPARE(m_sim->setFaultAfter("ZKFeatureSetValueInt64", "SeqSelector", -1009, 1, 1), 0);
    auto w = window();
    QCOMPARE(w->model()->rowCount(), 0);
    // Add still works.
    QTest::mouseClick(child<QToolButton>(w.get(), "toolBtnAdd"), Qt::LeftButton);
    QCOMPARE(w->model()->rowCount(), 1);
}

void tst_ZebSequencerWidget::addStopsAtTheCapacityAndImportIsRefusedBeyondIt()
{
    QVERIFY(open(kSmallId));
    auto w = window();
    QCOMPARE(w->model()->rowCount(), 2);
    auto* add = child<QToolButton>(w.get(), "toolBtnAdd");
    // Two rows plus ten clicks would make twelve, but the table stops at the 8 of this camera.
    for (int k = 0; k < 10; ++k)
        QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(w->model()->rowCount(), 8);
    // A row added holds every value at 0.
    for (int column = 1; column <= 10; ++column)
        QCOMPARE(w->model()->index(7, column).data().toLongLong(), qint64(0));

    QByteArray text = "<SequencerSetting>";
    // Twelve segments are fewer than the 16 the loader accepts by default but more than this
    // camera holds, so the refusal shows that the window passes on the capacity of the camera.
    for (int s = 0; s < 12; ++s)
        text += "<SeqSelector><SeqInterval>66666</SeqInterval></SeqSelector>";
    text += "</SequencerSetting>";
    const QString path = m_tmp.filePath("twelve.seqsetting");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing flushes the buffered text. Without it the import could read an empty or partial
    // file.
    file.close();
    m_dialogs.paths << path;
    // The catcher has to exist before the action runs, since the message box opens during
    // trigger().
    ZebMessageBoxCatcher boxes;
    child<QToolButton>(w.get(), "toolBtnImportExport")->defaultAction()->trigger();
    QCOMPARE(boxes.texts(), QStringList{"Import Failed!"});
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().title, QStringLiteral("Import Settings"));
    // The refused import leaves the existing rows in place.
    QCOMPARE(w->model()->rowCount(), 8);
}

void tst_ZebSequencerWidget::removeKeepsOneRow()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    auto* remove = child<QToolButton>(w.get(), "toolBtnRemove");
    QTest::mouseClick(child<QToolButton>(w.get(), "toolBtnAdd"), Qt::LeftButton);
    QCOMPARE(w->model()->rowCount(), 3);
    w->model()->setData(w->model()->index(2, 1), 7, Qt::EditRole);
    // No current index: the last row goes.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(w->model()->rowCount(), 2);
    // With a current cell the button has a row to act on, which is the other case of Remove.
    child<QTableView>(w.get(), "tblViewSequencer")->setCurrentIndex(w->model()->index(0, 2));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(w->model()->rowCount(), 1);
    // One row is left, and a further click does not remove it.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(w->model()->rowCount(), 1);
}

void tst_ZebSequencerWidget::applyWritesInOrder()
{
    QVERIFY(open(kSmallId));
    auto w = window();
    ZebSequencerModel* model = w->model();
    // Only this cell differs from what was read, yet Apply is expected to write both rows in full
    // and not just the changes.
    QVERIFY(model->setData(model->index(1, 1), 2000, Qt::EditRole)); // 2000 us
    child<QComboBox>(w.get(), "cmbOutput0")->setCurrentText(QStringLiteral("Strobe 0"));
    child<QComboBox>(w.get(), "cmbSequencer")->setCurrentText(QStringLiteral("Software"));
    child<QCheckBox>(w.get(), "chkEnableLoop")->setChecked(true);
    // Set after the window is open and edited, so the selector writes made while reading do not
    // appear in the result.
    markCalls();
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(child<QPushButton>(w.get(), "btnApplySettings"), Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"Apply Sequencer Settings Successful!"});
    QCOMPARE(boxes.last().title, QStringLiteral("Sequencer"));
    QCOMPARE(boxes.last().icon, QMessageBox::Information);

    // The count comes first. Then each row starts with its SeqSelector, because the values written
    // after it go to the selected segment.
    QStringList expected{"SeqCount=2"};
    // What the camera gets for the shown values: 1000 us are 66666 ticks, and 25 % of that period
    // is 16666.5, cut to 16666. In the same way 75 % gives 49999.
    const QStringList values{"66666", "0", "33333", "0", "66666", "66666", "16666", "33333", "49999", "66666"};
    for (int row = 0; row < 2; ++row) {
        expected << QStringLiteral("SeqSelector=%1").arg(row);
        // The edited cell is row 1, first feature: 2000 us are 133333 ticks.
        for (int k = 0; k < kRowFeatures.size(); ++k)
            expected << kRowFeatures.at(k) + QLatin1Char('=') + (row == 1 && k == 0 ? QStringLiteral("133333") : values.at(k));
    }
    expected << "SeqLoop=1"
             << "SeqEnable=1"
             << "PWMEnable=1"
             << "TriggerMode=1"
             << "TriggerSource=2"
             << "ExposureMode=1"
             // "Output 0": selected, no list; "Output 1": cmbOutput0's "Strobe 0"; the sequencer line "Software".
             << "LineSelector=0"
             << "LineSelector=1"
             << "LineSource=9"
             << "LineSelector=2"
             << "LineSource=3";
    QCOMPARE(writesSinceMark(), expected);

    // A reopened window shows what was applied.
    w.reset();
    auto again = window();
    QCOMPARE(again->model()->index(1, 1).data().toLongLong(), qint64(2000));
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "SeqLoop"), QByteArray("1"));
}

void tst_ZebSequencerWidget::applyCountsFailedWrites()
{
    QVERIFY(open(kSmallId));
    auto w = window();
    // Set after the window has been read, so it affects Apply only. PWMMax is written once for
    // each of the two rows, which makes the 2 failures in the message. Apply goes on after a
    // failure, so the total stays 34.
    QCOMPARE(m_sim->setFault("ZKFeatureSetValueInt64", "PWMMax", -1009), 0);
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(child<QPushButton>(w.get(), "btnApplySettings"), Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(boxes.last().title, QStringLiteral("Sequencer"));
    // 1 count + 2 × 11 row writes + 6 controls + 3 selectors + 2 sources.
    QCOMPARE(boxes.last().text, QStringLiteral("Apply Sequencer Settings Failed!\n2 of 34 camera writes failed."));
}

void tst_ZebSequencerWidget::importedRowWithoutPeriodWritesNoPeriod()
{
    QVERIFY(open(kSmallId));
    auto w = window();
    const QString path = m_tmp.filePath("noperiod.seqsetting");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds stored values: 1000 is a number of ticks, not microseconds, and 50 is a
    // percentage.
    file.write("<SequencerSetting><SeqSelector><SeqInterval>1000</SeqInterval><PWMChange0>50</PWMChange0>"
               "</SeqSelector></SequencerSetting>");
    file.close();
    m_dialogs.paths << path;
    ZebMessageBoxCatcher boxes;
    child<QToolButton>(w.get(), "toolBtnImportExport")->defaultAction()->trigger();
    QCOMPARE(boxes.texts(), QStringList{"Import Successful!"});
    // An import replaces the table; the two rows read from the camera are gone.
    QCOMPARE(w->model()->rowCount(), 1);
    markCalls();
    QTest::mouseClick(child<QPushButton>(w.get(), "btnApplySettings"), Qt::LeftButton);
    const QStringList writes = writesSinceMark();
    // The interval arrives unchanged at 1000. The 50 % duty cycle becomes 0, since without a
    // period there is nothing to take a share of.
    QCOMPARE(writes.mid(0, 4), (QStringList{"SeqCount=1", "SeqSelector=0", "SeqInterval=1000", "PWMChange0=0"}));
    // The pattern covers the whole list of writes, so no default period is sent later either.
    QVERIFY(writes.filter(QRegularExpression("^PWMMax")).isEmpty());
}

void tst_ZebSequencerWidget::startExecutesTheTrigger()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    markCalls();
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(child<QPushButton>(w.get(), "btnStartSequencer"), Qt::LeftButton);
    // Start runs the trigger command alone. It does not apply the table first, so edits have to be
    // applied before they take effect.
    QCOMPARE(writesSinceMark(), QStringList{"SeqTrigger"});
    QCOMPARE(boxes.count(), 0);
}

void tst_ZebSequencerWidget::restoreDefaultLeavesAListWithoutItsText()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    auto* output1 = child<QComboBox>(w.get(), "cmbOutput1");
    // The default text of this list is removed, so restoring cannot find it. "Off" is chosen
    // afterwards, because removing the current item makes the list select another one.
    output1->removeItem(output1->findText(QStringLiteral("PWM 1")));
    output1->setCurrentText(QStringLiteral("Off"));
    auto* exposure = child<QComboBox>(w.get(), "cmbExposureMode");
    exposure->setCurrentText(QStringLiteral("Timed"));
    child<QCheckBox>(w.get(), "chkEnableLoop")->setChecked(true);
    markCalls();
    QTest::mouseClick(child<QPushButton>(w.get(), "btnRestoreDefault"), Qt::LeftButton);
    // A list without its default text keeps its selection, and the other controls are restored all
    // the same.
    QCOMPARE(output1->currentText(), QStringLiteral("Off"));
    QCOMPARE(exposure->currentText(), QStringLiteral("Trigger Width"));
    QVERIFY(!child<QCheckBox>(w.get(), "chkEnableLoop")->isChecked());
    // Restoring changes only the controls of the window; the camera gets the defaults with the
    // next Apply.
    QVERIFY(writesSinceMark().isEmpty());
}

void tst_ZebSequencerWidget::exportAndImport()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    // Column 7 is PWMChange0, a percentage that is stored as shown, so 42 can be compared without
    // rounding.
    QVERIFY(w->model()->setData(w->model()->index(0, 7), 42, Qt::EditRole));
    // The folder has to exist before the export; failedExportIsReported() shows what happens
    // otherwise.
    QDir().mkpath(m_tmp.filePath("export"));
    const QString path = m_tmp.filePath("export/table.seqsetting");
    m_dialogs.paths << path;
    ZebMessageBoxCatcher boxes;
    auto* tool = child<QToolButton>(w.get(), "toolBtnImportExport");
    // value(1) gives null instead of asserting when the button has fewer actions. The import is
    // the default action and the export the second one.
    QAction* exportAction = tool->actions().value(1);
    QCOMPARE(exportAction->text(), QStringLiteral("Export Settings..."));
    exportAction->trigger();
    QCOMPARE(boxes.texts(), QStringList{"Export Successful!"});
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("Export Settings"));
    QCOMPARE(m_dialogs.filters.value(0), QStringLiteral("seqsetting (*.seqsetting)"));
    // The folder of the chosen file is remembered, without the file name.
    QCOMPARE(ZebSettings::instance().value("Directory", "SeqSettingsFileDir").toString(), m_tmp.filePath("export"));

    // Changes the cell after the export, so the 42 found later can only come from the file.
    QVERIFY(w->model()->setData(w->model()->index(0, 7), 9, Qt::EditRole));
    m_dialogs.paths << path;
    tool->defaultAction()->trigger();
    QCOMPARE(boxes.texts().value(1), QStringLiteral("Import Successful!"));
    // Entry 1 belongs to the second dialog of this test: the import opens in the folder the export
    // used.
    QCOMPARE(m_dialogs.folders.value(1), m_tmp.filePath("export"));
    QCOMPARE(w->model()->rowCount(), 2);
    QCOMPARE(w->model()->index(0, 7).data().toLongLong(), qint64(42));
    // A cancelled dialog changes nothing.
    tool->defaultAction()->trigger();
    // Both queued paths are used up, so the third dialog returns none. The count stays at the two
    // boxes from before, without even an error box.
    QCOMPARE(boxes.count(), 2);
}

void tst_ZebSequencerWidget::failedExportIsReported()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    // The folder does not exist and the export does not create it, so the file cannot be opened
    // for writing.
    m_dialogs.paths << m_tmp.filePath("no/such/folder/table.seqsetting");
    ZebMessageBoxCatcher boxes;
    child<QToolButton>(w.get(), "toolBtnImportExport")->actions().value(1)->trigger();
    QCOMPARE(boxes.texts(), QStringList{"Export Failed!"});
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    // The folder is stored all the same.
    QCOMPARE(ZebSettings::instance().value("Directory", "SeqSettingsFileDir").toString(),
             m_tmp.filePath("no/such/folder"));
}

void tst_ZebSequencerWidget::screenshot()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    w->show();
    // A window is exposed some time after show(). Waiting here ensures it is on screen before it
    // is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    zebSaveShot(w->grab(), QStringLiteral("sequencer.png"));
}

QTEST_MAIN(tst_ZebSequencerWidget)
#include "tst_ZebSequencerWidget.moc"
