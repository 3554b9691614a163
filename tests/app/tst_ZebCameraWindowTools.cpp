/*
 * Opens the tool windows of a camera window through the Assistants menu, the image view's signals
 * or the camera window's own slots, against simulated cameras. The tests check that a tool exists
 * once per camera window and goes when that window goes. They hold the windows in QPointers, so a
 * deletion shows as null. The unplug tests note the length of the SDK call log at the moment a
 * feature manager is destroyed, then search the lines after it for calls that came too late.
 */
#include "DialogAnswers.h"
#include "ZebApplicationSetup.h"
#include "ZebCameraWindow.h"
#include "ZebCamera.h"
#include "ZebFeatureManager.h"
#include "ZebFileAccess.h"
#include "ZebImageViewWidget.h"
#include "ZebLUTModel.h"
#include "ZebLUTWidget.h"
#include "ZebMainWindow.h"
#include "ZebPickCamera.h"
#include "ZebSequencerWidget.h"
#include "ZebIOConfigItem.h"
#include "ZebIOConfigStatusWidget.h"
#include "ZebIOConfigWidget.h"
#include "ZebLineStatusBar.h"
#include "ZebLineStatusPlot.h"
#include "ZebLineStatusWidget.h"
#include "ZebPixelHistogramWidget.h"
#include "ZebPropertyWidget.h"
#include "ZebStrobeControllerWidget.h"
#include "ZebEventViewer.h"
#include "ZebDefectPixelCorrection.h"
#include "ZebShadingCorrection.h"
#include "ZebNUShadingCorrection.h"
#include "ZebColorCorrection.h"
#include "ZebLineStatusPlot.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebSimControl.h"
#include "ZebTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

// Tool windows as the main window's Assistants menu opens them for the
// active camera window, and as the camera window closes them.
class tst_ZebCameraWindowTools : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the tests. The stored transport is GEV, the one every test here picks
    // its camera from.
    void initTestCase();
    void cleanup();
    void sequencerFromTheAssistantsMenu();
    void ioConfigAndLineStatusWhileStreaming();
    void lutEditorFromEitherMenuAndItsCloseRereadsTheTree();
    void fileAccessFromEitherMenuForCamerasThatOfferIt();
    void fileAccessWithoutFileSelectorShowsTheSameBareWindow();
    void unplugDuringAFileDownload();
    void unplugAfterTheBareFileAccessWindowWasShown();
    void unplugWithAToolWindowOpen_data();
    void unplugWithAToolWindowOpen();

private:
    // Needs no simulator control: the camera it picks is there from the start.
    ZebCameraWindow* startWithCamera();
    // Looks up by object name, not by menu text, and needs m_window, so call it only after the
    // main window was made.
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }

    // Declared ahead of m_window, so it is constructed first and destroyed last.
    ZebCallLog m_calls; // before the SDK loads
    std::unique_ptr<ZebMainWindow> m_window;
};

void tst_ZebCameraWindowTools::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", QStringLiteral("GEV"));
}

// Also runs after a failed check, which leaves the test function early with its windows still
// open.
void tst_ZebCameraWindowTools::cleanup()
{
    m_window.reset();
}

// Returns null if the main window does not start. QVERIFY cannot be used in here, since it returns
// without a value; callers have to check the pointer themselves.
ZebCameraWindow* tst_ZebCameraWindowTools::startWithCamera()
{
    m_window.reset(new ZebMainWindow);
    if (!m_window->init({QStringLiteral("Zebrant64")}))
        return nullptr;
    m_window->resize(1400, 900);
    m_window->show();
    return zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-130M (Ready)"));
}

void tst_ZebCameraWindowTools::sequencerFromTheAssistantsMenu()
{
    ZebCameraWindow* camera = startWithCamera();
    QVERIFY(camera);
    QAction* sequencer = action("actionSequencer");
    QVERIFY(sequencer->isEnabled());
    sequencer->trigger();
    // findChild() searches below this camera window only, so a hit also proves who owns the tool
    // window.
    QPointer<ZebSequencerWidget> window = camera->findChild<ZebSequencerWidget*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // A child by ownership, yet a top-level window on the screen.
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), camera);
    QCOMPARE(window->windowTitle(), QStringLiteral("Sequencer (") + camera->windowTitle() + QLatin1Char(')'));
    // One window per camera window.
    sequencer->trigger();
    QCOMPARE(camera->findChildren<ZebSequencerWidget*>().size(), 1);
    // Closing it deletes it; the menu makes a new one.
    window->close();
    // The deletion follows after close() has returned, so the event loop must run before the
    // pointer turns null.
    QTRY_VERIFY(window.isNull());
    sequencer->trigger();
    window = camera->findChild<ZebSequencerWidget*>();
    QVERIFY(window);
    // The camera window takes it along.
    QPointer<ZebCameraWindow> guard(camera);
    camera->close();
    QTRY_VERIFY(window.isNull());
}

// Over the streaming camera: the lights change, the inputs draw square
// waves and Output 1 (Exposure Active) stays high.
void tst_ZebCameraWindowTools::ioConfigAndLineStatusWhileStreaming()
{
    ZebCameraWindow* camera = startWithCamera();
    QVERIFY(camera);
    QTest::mouseClick(camera->propertyWidget()->findChild<QToolButton*>("toolBtnStart"), Qt::LeftButton);
    // Cuts off the 10 characters of the label: "Image ID: 17" leaves 17. Text that is no number
    // converts to 0, so this waits until a first image has really arrived.
    QTRY_VERIFY(camera->statusText("imageIdLabel").mid(int(strlen("Image ID: "))).toLongLong() > 0);

    action("actionIO_Config")->trigger();
    QPointer<ZebIOConfigWidget> io = camera->findChild<ZebIOConfigWidget*>();
    QVERIFY(io);
    QCOMPARE(io->windowTitle(), QStringLiteral("IO Config(") + camera->windowTitle() + QLatin1Char(')'));
    QCOMPARE(io->items().size(), 8);
    ZebIOConfigItem* input1 = io->items().at(0);
    // The inputs come first in the list; the line name below confirms that index 4 is Output 1.
    ZebIOConfigItem* output1 = io->items().at(4);
    QCOMPARE(output1->lineName(), QStringLiteral("Output 1"));
    QTRY_VERIFY(output1->statusWidget()->status());
    const bool first = input1->statusWidget()->status();
    // The level at the first look is arbitrary, so any change from it proves that the light
    // follows the input.
    QTRY_VERIFY_WITH_TIMEOUT(input1->statusWidget()->status() != first, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(io.data()));
    zebSaveShot(io->grab(), QStringLiteral("io_config.png"));

    action("actionLine_Status_Visualizer")->trigger();
    QPointer<ZebLineStatusWidget> status = camera->findChild<ZebLineStatusWidget*>();
    QVERIFY(status);
    const QStringList traces{"Input 1", "Input 2", "Output 1", "Camera Trigger"};
    // Combo boxes count from 1 and the plot's graphs from 0: "Output 1" at k = 2 goes to cmbGraph3
    // and is read back as graph 2.
    for (int k = 0; k < traces.size(); ++k)
        status->findChild<QComboBox*>(QStringLiteral("cmbGraph%1").arg(k + 1))->setCurrentText(traces.at(k));
    status->findChild<QSpinBox*>("spinInterval")->setValue(20);
    QTest::mouseClick(status->findChild<QToolButton*>("btnStart"), Qt::LeftButton);
    ZebLineStatusPlot* plot = status->plot();
    // Input 1 toggles: its trace gets both levels.
    const auto levels = [plot](int trace) {
        QSet<double> seen;
        for (auto it = plot->graph(trace)->data()->constBegin(); it != plot->graph(trace)->data()->constEnd(); ++it)
            seen.insert(it->value);
        return seen;
    };
    QTRY_VERIFY_WITH_TIMEOUT(levels(0).size() == 2 && levels(1).size() == 2, 15000);
    // Checked after both inputs have shown two levels, so the output had time to change too: its
    // only value is 16.
    QCOMPARE(levels(2), QSet<double>{12 + 4});
    // Four seconds of traces for the picture, then the hover read-out of Input 1.
    QTRY_VERIFY_WITH_TIMEOUT(plot->xAxis->range().upper >= 6.0, 30000);
    // Pausing keeps the axis and the traces still; otherwise the point computed below would have
    // moved on before the mouse event.
    QTest::mouseClick(status->findChild<QToolButton*>("btnPause"), Qt::LeftButton);
    const double end = plot->xAxis->range().upper;
    // Shows the last six time units: with an end of 6.4 the axis runs from 0.4 to 6.4 and the
    // hover point lies at 5.4. The range must be set before coordToPixel() is used, which converts
    // with the current one.
    plot->xAxis->setRange(end - 6.0, end);
    plot->replot();
    const double t = end - 1.0;
    // Takes the data point just before t and aims half a unit above its level, close to the trace
    // of Input 1.
    const double level = plot->graph(0)->data()->findBegin(t, true)->value + 0.5;
    // Straight to the plot: other top-level windows may lie under that screen position.
    QMouseEvent move(QEvent::MouseMove, QPointF(plot->xAxis->coordToPixel(t), plot->yAxis->coordToPixel(level)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Delivered synchronously, so the event may live on the stack.
    QApplication::sendEvent(plot, &move);
    auto* bar = status->findChild<ZebLineStatusBar*>();
    QVERIFY(bar);
    QTRY_COMPARE(bar->lineLabel()->text(), QStringLiteral("Line: Input 1"));
    QVERIFY(QTest::qWaitForWindowExposed(status.data()));
    zebSaveShot(status->grab(), QStringLiteral("line_status.png"));

    // Both tools are still open here, and the polling of the I/O window still runs, when their
    // camera window closes.
    camera->close();
    QTRY_VERIFY(io.isNull() && status.isNull());
}

void tst_ZebCameraWindowTools::lutEditorFromEitherMenuAndItsCloseRereadsTheTree()
{
    // The re-read at the end is counted in this log; without a log that check would mean nothing.
    QVERIFY(m_calls.isValid());
    ZebCameraWindow* camera = startWithCamera();
    QVERIFY(camera);
    QAction* lut = action("actionLUT_Widget");
    QCOMPARE(lut->text(), QStringLiteral("LUT Widget..."));
    QVERIFY(lut->isEnabled());
    lut->trigger();
    QPointer<ZebLUTWidget> editor = camera->findChild<ZebLUTWidget*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible() && editor->isWindow());
    QCOMPARE(editor->parentWidget(), camera);
    QCOMPARE(editor->windowTitle(), QStringLiteral("LUT Editor(") + camera->windowTitle() + QLatin1Char(')'));
    QCOMPARE(editor->model()->rowCount(), 4096);
    // The image view's Assistant menu shows the same one.
    QVERIFY(QMetaObject::invokeMethod(camera->imageView(), "actionShowLUTWidget"));
    QCOMPARE(camera->findChildren<ZebLUTWidget*>().size(), 1);
    lut->trigger();
    QCOMPARE(camera->findChildren<ZebLUTWidget*>().size(), 1);

    // Closing it re-reads what the property panel's tree shows.
    for (QTreeView* tree : camera->propertyWidget()->findChildren<QTreeView*>()) {
        QVERIFY(tree->model());
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            tree->expand(tree->model()->index(r, 0));
    }
    // Marked directly before closing, so reads made by starting up or by expanding the rows do not
    // count.
    m_calls.mark();
    editor->close();
    QTRY_VERIFY(editor.isNull());
    // The prefix matches the getters of all value types, such as ZKFeatureGetValueInt64. The reads
    // may come after the editor is gone, hence the waiting check.
    QTRY_VERIFY(m_calls.sinceMark().filter(QRegularExpression("^ZKFeatureGetValue")).size() > 10);

    // The next request makes a new one, this time from the image view.
    QVERIFY(QMetaObject::invokeMethod(camera->imageView(), "actionShowLUTWidget"));
    editor = camera->findChild<ZebLUTWidget*>();
    QVERIFY(editor && editor->isVisible());
    camera->close();
    QTRY_VERIFY(editor.isNull());
}

void tst_ZebCameraWindowTools::fileAccessFromEitherMenuForCamerasThatOfferIt()
{
    ZebCameraWindow* camera = startWithCamera();
    QVERIFY(camera);
    QVERIFY(camera->isFileAccessAvailable());
    QMenu* assistants = m_window->findChild<QMenu*>("menuAssistants");
    QAction* fileAccess = action("actionFile_Access");
    QCOMPARE(fileAccess->text(), QStringLiteral("File Access Control"));
    // The entry's enabled state is brought up to date when the menu is about to show. Emitting the
    // signal does that without a popup on the screen.
    QMetaObject::invokeMethod(assistants, "aboutToShow");
    QVERIFY(fileAccess->isEnabled());
    fileAccess->trigger();
    QPointer<ZebFileAccess> window = camera->findChild<ZebFileAccess*>();
    QVERIFY(window);
    QVERIFY(window->isVisible() && window->isWindow());
    QCOMPARE(window->parentWidget(), camera);
    // Modality blocks the user's input to the other windows, not calls from code, so the triggers
    // below still reach the menu action.
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    // Unlike the sequencer, I/O and LUT titles, this one carries the device id and not the camera
    // window's title.
    QCOMPARE(window->windowTitle(), QStringLiteral("File Access Control (") + camera->camera()->deviceId() + ')');
    // One window, from either menu.
    QVERIFY(QMetaObject::invokeMethod(camera->imageView(), "actionShowFileAccess"));
    fileAccess->trigger();
    QCOMPARE(camera->findChildren<ZebFileAccess*>().size(), 1);
    window->close();
    QTRY_VERIFY(window.isNull());
    QVERIFY(QMetaObject::invokeMethod(camera->imageView(), "actionShowFileAccess"));
    window = camera->findChild<ZebFileAccess*>();
    QVERIFY(window && window->isVisible());
    // The camera window takes it along.
    camera->close();
    QTRY_VERIFY(window.isNull());
    // The menu may be asked again only when the sub-window has left the MDI area; then no camera
    // is active and the entry must be off.
    QTRY_COMPARE(m_window->mdiArea()->subWindowList().size(), 0);
    QMetaObject::invokeMethod(assistants, "aboutToShow");
    QVERIFY(!fileAccess->isEnabled());

    // A camera without FilesystemFreeSize offers none.
    ZebSimControl sim;
    QVERIFY(sim.isValid());
    QCOMPARE(sim.addCamera("ZK_GEV_IF_0", "id=NOFILES1;model=ZKG-NF;serial=NF1;features=fileAccess;filesystemFreeSize=none"), 0);
    ZebCameraWindow* plain = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-NF (Ready)"));
    QVERIFY(plain);
    QVERIFY(!plain->isFileAccessAvailable());
    QMetaObject::invokeMethod(assistants, "aboutToShow");
    QVERIFY(!fileAccess->isEnabled());
    // Calls the slot past the disabled entry: the slot has to refuse by itself and make no window.
    plain->onShowFileAccess();
    QVERIFY(!plain->findChild<ZebFileAccess*>());
    plain->close();
    QTRY_COMPARE(m_window->mdiArea()->subWindowList().size(), 0);
}

// Without FileSelector the bare window only hides and comes back.
void tst_ZebCameraWindowTools::fileAccessWithoutFileSelectorShowsTheSameBareWindow()
{
    // Not startWithCamera(), because the camera picked here must first be added to the simulator.
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    m_window->resize(1400, 900);
    m_window->show();
    ZebSimControl sim;
    QVERIFY(sim.isValid());
    QCOMPARE(sim.addCamera("ZK_GEV_IF_0", "id=NOSEL1;model=ZKG-NS1;serial=NS1;features=fileAccess;fileSelector=none"), 0);
    ZebCameraWindow* bare = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-NS1 (Ready)"));
    QVERIFY(bare);
    QVERIFY(bare->isFileAccessAvailable());
    bare->onShowFileAccess();
    QPointer<ZebFileAccess> dialog = bare->findChild<ZebFileAccess*>();
    QVERIFY(dialog && dialog->isVisible());
    // This title tells the bare window from the full one, which is called "File Access Control
    // (...)".
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
    dialog->close();
    // Checked without waiting, unlike the full window's deletion: this one is hidden at once, and
    // the same object is shown again below.
    QVERIFY(!dialog->isVisible());
    bare->onShowFileAccess();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(bare->findChildren<ZebFileAccess*>().size(), 1);
    bare->close();
    QTRY_VERIFY(dialog.isNull());
}

// The camera goes while the file access window downloads: the camera is
// closed at once, so the transfer must have ended before its feature
// managers go, and nothing reaches the camera through them afterwards.
void tst_ZebCameraWindowTools::unplugDuringAFileDownload()
{
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    m_window->resize(1400, 900);
    m_window->show();
    ZebSimControl sim;
    QVERIFY(sim.isValid());
    // Three files of 200000 bytes and a delay of 300 ms per chunk keep the transfer busy long
    // enough to pull the camera in the middle of it.
    QCOMPARE(sim.addCamera("ZK_GEV_IF_0", "id=SLOWFILES1;model=ZKG-SF1;serial=SF1;features=fileAccess;"
                                          "files=a.bin:200000, b.bin:200000, c.bin:200000;fileChunkDelayMs=300"),
             0);
    ZebCameraWindow* camera = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-SF1 (Ready)"));
    QVERIFY(camera);
    QPointer<ZebCameraWindow> cameraGuard(camera);
    camera->onShowFileAccess();
    QPointer<ZebFileAccess> window = camera->findChild<ZebFileAccess*>();
    QVERIFY(window && window->isVisible());
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    QCOMPARE(tree->topLevelItemCount(), 3);
    // Every file is selected, so more work is waiting when the first transfer is interrupted.
    tree->selectAll();

    ZebFeatureManager* device = camera->camera()->deviceFeatureManager();
    // The direct connection runs the lambda in whichever thread emits the signal, so the flag is
    // atomic.
    std::atomic<bool> started{false};
    connect(device, &ZebFeatureManager::updateTransferProcess, this,
            [&started](qlonglong, QString, QString) { started = true; }, Qt::DirectConnection);
    bool managerGone = false;
    // Starts as the failing value, like the -1 below: if the manager is never seen to go, the
    // checks at the end fail instead of passing by default.
    bool taskAtManagerGone = true;
    int callsAtManagerGone = -1;
    // destroyed() is emitted from the QObject destructor, after the manager's own destructor has
    // run. A task still running at that point would be using an object already taken apart.
    connect(device, &QObject::destroyed, this, [&] {
        managerGone = true;
        taskAtManagerGone = window && window->isTaskRunning();
        callsAtManagerGone = int(m_calls.lines().size());
    });

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    DialogAnswers dialogs;
    // The folder that the save dialog will return; it must be queued and installed before the save
    // is started.
    dialogs.paths << folder.path();
    dialogs.install();
    ZebMessageBoxCatcher boxes;
    // The file access window is a modal dialog itself. The empty handler leaves it open, where the
    // catcher is meant to answer message boxes only.
    boxes.handleDialog([](QDialog*) {}); // the file access window itself
    window->on_btnSave_clicked();
    QVERIFY(window->isTaskRunning());
    // Unplugging before the first progress signal would test a download that has not begun.
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 20000);
    QCOMPARE(sim.unplug("SLOWFILES1"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(cameraGuard.isNull(), 20000);
    QVERIFY(window.isNull());
    DialogAnswers::uninstall();

    QVERIFY(managerGone);
    QVERIFY(!taskAtManagerGone);
    QVERIFY(callsAtManagerGone >= 0);
    // Everything logged after the manager went; the number of lines at that moment is the index of
    // the first later one.
    const QStringList later = m_calls.lines().mid(callsAtManagerGone);
    QCOMPARE(later.filter(QRegularExpression("^ZKDevice(Save|Load|Delete)File")), QStringList());
    QCOMPARE(boxes.texts(), QStringList{"<p align='center'>Camera Disconnected!<br>"});
    // Nothing half-written stays behind.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // a.bin comes first and may have been finished in time. Any other name, hidden files included,
    // fails and is printed.
    QVERIFY2(left.isEmpty() || left == QStringList{"a.bin"}, qPrintable(left.join(',')));
}

// The bare window stays, hidden, after it was closed; the camera going
// takes it along without touching the camera's managers after they went.
void tst_ZebCameraWindowTools::unplugAfterTheBareFileAccessWindowWasShown()
{
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    m_window->resize(1400, 900);
    m_window->show();
    ZebSimControl sim;
    QVERIFY(sim.isValid());
    QCOMPARE(sim.addCamera("ZK_GEV_IF_0", "id=NOSEL2;model=ZKG-NS2;serial=NS2;features=fileAccess;fileSelector=none"), 0);
    ZebCameraWindow* bare = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-NS2 (Ready)"));
    QVERIFY(bare);
    QPointer<ZebCameraWindow> guard(bare);
    bare->onShowFileAccess();
    QPointer<ZebFileAccess> dialog = bare->findChild<ZebFileAccess*>();
    QVERIFY(dialog && dialog->isVisible());
    // Only hides the window, so it still exists as the camera window's child when the camera goes.
    dialog->close();
    // Has to be there before the unplugging, or nobody would answer the "Camera Disconnected!" box
    // and the camera window would not close.
    ZebMessageBoxCatcher boxes;
    QCOMPARE(sim.unplug("NOSEL2"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 20000);
    // No waiting here: as a child of the camera window it must be gone as soon as that is.
    QVERIFY(dialog.isNull());
    QCOMPARE(boxes.texts(), QStringList{"<p align='center'>Camera Disconnected!<br>"});
}

// Each tool window open (polling, where it polls) when its camera is
// unplugged: the camera and its managers go at once, the tool window with
// the camera window once "Camera Disconnected!" is closed. Meanwhile no
// tool may touch what went.
void tst_ZebCameraWindowTools::unplugWithAToolWindowOpen_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("features");
    QTest::addColumn<bool>("streaming");
    QTest::addColumn<bool>("staysOpen"); // until the camera window goes

    // One feature set serves every tool except the last two, which need a different kind of
    // camera.
    const QString gev = QStringLiteral("lut,sequencer,strobe,userSets,defectPixel,blockShading");
    QTest::newRow("LUT editor") << "lut" << gev << false << true;
    QTest::newRow("sequencer") << "sequencer" << gev << false << true;
    QTest::newRow("I/O configuration") << "io" << gev << true << true;
    QTest::newRow("line status polling") << "lineStatus" << gev << true << true;
    QTest::newRow("strobe controller") << "strobe" << gev << false << true;
    QTest::newRow("pixel histogram") << "histogram" << gev << true << true;
    // The row that differs: this window is expected to be gone already while the box is still
    // open.
    QTest::newRow("event viewer") << "events" << gev << true << false; // it goes with the camera
    QTest::newRow("defect-pixel") << "defectPixel" << gev << false << true;
    QTest::newRow("block shading") << "shading" << gev << false << true;
    // Offers nuShading in place of blockShading. Both shading rows call the same slot, and the
    // camera's features decide which window appears.
    QTest::newRow("non-uniform shading") << "nuShading" << QStringLiteral("lut,userSets,nuShading") << false << true;
    QTest::newRow("colour correction") << "color" << QStringLiteral("lut,userSets;profile=colour") << false << true;
}

void tst_ZebCameraWindowTools::unplugWithAToolWindowOpen()
{
    QFETCH(QString, tool);
    QFETCH(QString, features);
    QFETCH(bool, streaming);
    QFETCH(bool, staysOpen);

    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    m_window->resize(1400, 900);
    m_window->show();
    ZebSimControl sim;
    QVERIFY(sim.isValid());
    const QByteArray id = "UNPLUG" + tool.toLatin1();
    // The hash only makes the model name differ between the rows, so that the "(Ready)" row looked
    // for belongs to this camera. The number itself does not matter.
    const QByteArray model = "ZKG-U" + QByteArray::number(qHash(tool) % 100000);
    // The features go last because a row may append further settings to them:
    // "lut,userSets;profile=colour" adds a profile entry of its own.
    QCOMPARE(sim.addCamera("ZK_GEV_IF_0",
                           "id=" + id + ";model=" + model + ";serial=" + id + ";features=" + features.toLatin1()),
             0);
    ZebCameraWindow* camera =
        zebPickCamera(m_window.get(), QStringLiteral("GEV"), QString::fromLatin1(model) + QStringLiteral(" (Ready)"));
    QVERIFY(camera);
    QPointer<ZebCameraWindow> cameraGuard(camera);
    // Streaming starts before the tool is opened, so the rows that need images have them from the
    // beginning.
    if (streaming) {
        QTest::mouseClick(camera->propertyWidget()->findChild<QToolButton*>("toolBtnStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(camera->statusText("imageIdLabel").mid(int(strlen("Image ID: "))).toLongLong() > 0,
                                 20000);
    }

    // Holds any of the tool classes as a plain widget. A tool name without a branch below leaves
    // it null, and the check after the chain fails with that name.
    QPointer<QWidget> window;
    if (tool == QLatin1String("lut")) {
        camera->onShowLutWidget();
        window = camera->findChild<ZebLUTWidget*>();
    } else if (tool == QLatin1String("sequencer")) {
        camera->onShowSequencerWidget();
        window = camera->findChild<ZebSequencerWidget*>();
    } else if (tool == QLatin1String("io")) {
        camera->onShowIOConfigWidget();
        auto* io = camera->findChild<ZebIOConfigWidget*>();
        QVERIFY(io);
        window = io;
        // Its polling runs: Output 1 (Exposure Active) lights up.
        QTRY_VERIFY_WITH_TIMEOUT(io->items().at(4)->statusWidget()->status(), 20000);
    } else if (tool == QLatin1String("lineStatus")) {
        camera->onShowLineStatusWidget();
        auto* status = camera->findChild<ZebLineStatusWidget*>();
        QVERIFY(status);
        window = status;
        status->findChild<QComboBox*>(QStringLiteral("cmbGraph1"))->setCurrentText(QStringLiteral("Input 1"));
        status->findChild<QSpinBox*>("spinInterval")->setValue(20);
        QTest::mouseClick(status->findChild<QToolButton*>("btnStart"), Qt::LeftButton);
        // More than two points show that the timer is polling, not just that the start button was
        // accepted.
        QTRY_VERIFY_WITH_TIMEOUT(status->plot()->graph(0)->data()->size() > 2, 20000);
    } else if (tool == QLatin1String("strobe")) {
        camera->onShowStrobeControllerWidget();
        window = camera->findChild<ZebStrobeControllerWidget*>();
    } else if (tool == QLatin1String("histogram")) {
        camera->onShowPixelHistogramWidget();
        window = camera->findChild<ZebPixelHistogramWidget*>();
    } else if (tool == QLatin1String("events")) {
        camera->onShowEventViewerWidget();
        window = camera->findChild<ZebEventViewer*>();
    } else if (tool == QLatin1String("defectPixel")) {
        camera->onShowDefectPixelCorrectionWidget();
        window = camera->findChild<ZebDefectPixelCorrection*>();
    } else if (tool == QLatin1String("shading")) {
        camera->onShowShadingCorrectionWidget();
        window = camera->findChild<ZebShadingCorrection*>();
    } else if (tool == QLatin1String("nuShading")) {
        camera->onShowShadingCorrectionWidget();
        window = camera->findChild<ZebNUShadingCorrection*>();
    } else if (tool == QLatin1String("color")) {
        camera->onShowColorCorrectionWidget();
        window = camera->findChild<ZebColorCorrection*>();
    }
    QVERIFY2(window, qPrintable(tool));
    QTRY_VERIFY(window->isVisible());

    // Fetched while the camera is there; by the time the box appears the camera window has no
    // camera to ask.
    ZebFeatureManager* remote = camera->camera()->remoteDeviceFeatureManager();
    bool remoteGone = false;
    int callsAtRemoteGone = -1;
    // Marks the point in the call log from which no feature may be read or written.
    connect(remote, &QObject::destroyed, this, [&] {
        remoteGone = true;
        callsAtRemoteGone = int(m_calls.lines().size());
    });

    // "Camera Disconnected!" runs its own loop: it is answered from inside it.
    bool boxSeen = false;
    bool releasedAtBox = false;
    bool cameraWindowStayed = false;
    bool toolWindowStayed = false;
    QTimer watch;
    // Polls from a timer because the box blocks in its own event loop: the code after the
    // unplugging goes on only when the box has been closed, but timers still fire inside it.
    connect(&watch, &QTimer::timeout, this, [&] {
        // The waiting further down runs the event loop again, so this timer fires while its own
        // handler is still active. The flag turns those nested calls away.
        if (boxSeen)
            return;
        QMessageBox* box = nullptr;
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            auto* candidate = qobject_cast<QMessageBox*>(widget);
            if (candidate && candidate->isVisible()
                && candidate->text() == QLatin1String("<p align='center'>Camera Disconnected!<br>"))
                box = candidate;
        }
        if (!box)
            return;
        boxSeen = true;
        // The order that matters: at the box the manager is destroyed and the camera window has
        // let go of its camera, but the window itself is alive.
        releasedAtBox = remoteGone && cameraGuard && !cameraGuard->camera();
        // The camera window stays meanwhile, and its tool windows; their timers
        // get several rounds (the slowest polls every 100 ms) with the managers gone.
        int rounds = 0;
        // Eight rounds of 50 ms take at least 400 ms, enough for about four polls of the slowest
        // tool. Counting timeouts also proves that the event loop was really serving timers.
        QTimer round;
        connect(&round, &QTimer::timeout, this, [&rounds] { ++rounds; });
        round.start(50);
        QTest::qWaitFor([&rounds] { return rounds >= 8; }, 20000);
        cameraWindowStayed = cameraGuard && box->isVisible();
        // Recorded before the box is accepted, because afterwards every tool window goes with the
        // camera window.
        toolWindowStayed = !window.isNull();
        box->accept();
    });
    // Must run before the unplugging, or nothing would find and close the box.
    watch.start(10);
    QCOMPARE(sim.unplug(id.constData()), 0);
    // This wait runs the event loop in which the disconnection, the box and the handler above all
    // take place.
    QTRY_VERIFY_WITH_TIMEOUT(cameraGuard.isNull(), 30000);
    watch.stop();
    QVERIFY(boxSeen);
    QVERIFY(releasedAtBox);
    QVERIFY(cameraWindowStayed);
    // True for every row but the event viewer, which must already have closed.
    QCOMPARE(toolWindowStayed, staysOpen);
    // Nothing read or wrote the camera's features once its managers went.
    QVERIFY(callsAtRemoteGone >= 0);
    QCOMPARE(m_calls.lines().mid(callsAtRemoteGone).filter(QRegularExpression("^ZKFeature")), QStringList());
    // Whichever way it went, no tool window may outlive its camera window.
    QVERIFY(window.isNull());
}

QTEST_MAIN(tst_ZebCameraWindowTools)
#include "tst_ZebCameraWindowTools.moc"
