/*
 * Drives the real main window with clicks, menu actions and invoked slots while a simulated SDK
 * plays the cameras. Results are read from three places: the widgets, the stored settings and the
 * log of SDK calls. A typical test calls startViewer(), gets a camera window from openCamera(),
 * begins streaming with start() and then provokes something through m_sim. Images and
 * disconnections arrive asynchronously, so most outcomes are polled with the QTRY macros. Calls
 * are counted from the last markCalls(), and cleanup() lifts the faults before it takes the viewer
 * down.
 */
#include "DialogAnswers.h"
#include "ZebAcqBuffer.h"
#include "ZebAcqEngine.h"
#include "ZebAcqThreadAutoSave.h"
#include "ZebAcqThreadProducer.h"
#include "ZebAcqBufferManager.h"
#include "ZebApplicationSetup.h"
#include "ZebCamera.h"
#include "ZebCameraDataStream.h"
#include "ZebCameraInfo.h"
#include "ZebCameraManager.h"
#include "ZebCameraWindow.h"
#include "ZebDiscoverTreeModel.h"
#include "ZebDiscoveryWidget.h"
#include "ZebFeatureManager.h"
#include "ZebImageViewWidget.h"
#include "ZebMainWindow.h"
#include "ZebPickCamera.h"
#include "ZebPixelHistogramModel.h"
#include "ZebPixelHistogramPlot.h"
#include "ZebPixelHistogramStatModel.h"
#include "ZebPixelHistogramWidget.h"
#include "ZebPropertyWidget.h"
#include "ZebSdkMetaTypes.h"
#include "ZebSettings.h"
#include "ZebSimControl.h"
#include "ZebTestSupport.h"
#include "ZebThreadImageWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// The text a camera has in the discovery tree includes its access state, so it changes with that
// state: the read-only test picks "ZKG-500C (Read-Only)" instead. The IDs below stay the same and
// address the camera in the simulator and in the call log.
const QString kMono = QStringLiteral("ZKG-130M (Ready)");
const QString kColour = QStringLiteral("ZKG-500C (Ready)");
const char* const kMonoId = "ZKG130M-21A0011";
const char* const kColourId = "ZKG500C-21B0042";

// What an open dialog lists in a folder under the first filter of a filter
// text: its patterns, letter case counting as on Linux.
QStringList listedFiles(const QString& folder, const QString& filter)
{
    const QString first = filter.section(QStringLiteral(";;"), 0, 0);
    const int open = first.indexOf(QLatin1Char('('));
    // For "txt (*.txt *.TXT)" the part between the brackets is split at the blank into "*.txt" and
    // "*.TXT".
    const QStringList patterns =
        first.mid(open + 1, first.indexOf(QLatin1Char(')')) - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QDir(folder).entryList(patterns, QDir::Files | QDir::CaseSensitive);
}
} // namespace

// The viewer end to end over the simulated SDK: discovery, camera windows,
// acquisition, saving, disconnection, the log menu and shut-down.
class tst_ZebCameraWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Has to stay the first test slot: Qt Test runs the slots in the order of declaration, and
    // this test expects the discovery window that the first main window of the process opens by
    // itself.
    void pickingOpensOneMaximisedWindowPerCamera();
    void windowTitle_data();
    void windowTitle();
    void settingsFileNameIsSafe_data();
    void settingsFileNameIsSafe();
    void liveImagesFillTheStatusBar();
    void statusBarValuesAreNotCutOff_data();
    void statusBarValuesAreNotCutOff();
    void snapPausesWithOneImageAndRestartWorks();
    void testPatternAndExposureShowInTheImage();
    void pixelReadoutShowsTheCamerasValue_data();
    void pixelReadoutShowsTheCamerasValue();
    void saveImageWritesTheChosenFormat_data();
    void saveImageWritesTheChosenFormat();
    void cancelledSaveDropsTheQueuedImage();
    void settingsSaveAndLoadRoundTrip();
    void settingsSavedUnderTheProposedNameAreListedAndLoad();
    void readOnlyCameraHasNoAcquisition();
    void unpluggedCameraClosesItsWindowAndDevice();
    void unplugDuringSnapEndsTheSnap();
    void unplugWhileAFileDialogIsOpen_data();
    void unplugWhileAFileDialogIsOpen();
    void unplugDuringAConsumerCopy();
    void failingWaitsShowNoImagesAndResume();
    void closeCameraClosesWindowAndDevice_data();
    void closeCameraClosesWindowAndDevice();
    void logMenuDrivesTheSdkLog();
    void logLevelBitsFollowTheirActions();
    void autoSaveFormatIsStoredAndUsed();
    void autoSaveThatCannotWriteEndsAndSaysWhy();
    void assistantsFollowTheActiveWindow();
    void pixelHistogramFollowsTheLiveImage();
    void closingWithTwoStreamingCamerasShutsDownInOrder();
    void screenshot();

private:
    void startViewer();
    ZebCameraWindow* openCamera(const QString& tlType, const QString& cameraText);
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(name); }
    QToolButton* button(ZebCameraWindow* window, const char* name) const
    {
        return window->propertyWidget()->findChild<QToolButton*>(name);
    }
    void start(ZebCameraWindow* window);
    // Cuts off the prefix "Image ID: " and converts the rest. Before the first image the rest is
    // empty and converts to 0, so 0 means that no image was shown yet.
    qint64 imageId(ZebCameraWindow* window) const
    {
        return window->statusText("imageIdLabel").mid(int(strlen("Image ID: "))).toLongLong();
    }
    // Matches by substring: a bare function name finds its calls with whatever arguments, and a
    // name with arguments narrows the search to one camera or mode.
    QStringList calls(const QString& text) const { return zebReadLines(m_callLog).filter(text); }
    QStringList callsSinceMark(const QString& text) const { return zebReadLines(m_callLog).mid(m_mark).filter(text); }
    void markCalls() { m_mark = zebReadLines(m_callLog).size(); }
    QString shot(const QString& name) const;

    QTemporaryDir m_tmp;
    QString m_callLog;
    // Number of log lines present at the last markCalls(). It is not set back between tests
    // although cleanup() removes the log, so a test calls markCalls() before its first
    // callsSinceMark().
    int m_mark = 0;
    // The simulator control is declared after the window and is therefore destroyed before it, the
    // same order that cleanup() uses. The temporary folder comes first and outlives both.
    std::unique_ptr<ZebMainWindow> m_window;
    std::unique_ptr<ZebSimControl> m_sim;
    // Stands in for the file dialogs: paths holds the answers, while captions, folders and filters
    // record what was asked. Without an answer a dialog counts as cancelled.
    DialogAnswers m_dialogs;
};

void tst_ZebCameraWindow::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    QVERIFY(m_tmp.isValid());
    m_callLog = m_tmp.filePath("calls.log");
    // Set once before the first viewer exists, so that the SDK calls of every test go to the one
    // file that calls() reads.
    qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_callLog));
    m_dialogs.install();
}

void tst_ZebCameraWindow::init()
{
    m_dialogs = DialogAnswers();
    m_dialogs.install();
    // The last used type is a stored setting, so without this line a test would start from what an
    // earlier one left behind.
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", QStringLiteral("GEV"));
}

void tst_ZebCameraWindow::cleanup()
{
    // The arrow call lifts the injected faults and the dot call after it destroys the control
    // object. Faults go first, so that the acquisition threads do not have to shut down inside a
    // failing or delayed SDK call. Tests without a viewer have no control object, hence the check.
    if (m_sim)
        m_sim->reset();
    m_sim.reset();
    m_window.reset();
    // Comes last, because destroying the main window still writes SDK calls to the log.
    QFile::remove(m_callLog);
}

// A QVERIFY that fails in this helper marks the test as failed but returns only to the caller,
// which then continues with its next line.
void tst_ZebCameraWindow::startViewer()
{
    m_window.reset(new ZebMainWindow);
    QVERIFY(m_window->init({QStringLiteral("Zebrant64")}));
    m_window->resize(1600, 1000);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The control object is created after the main window was initialised and released before it,
    // so it lives entirely within the viewer's lifetime.
    m_sim.reset(new ZebSimControl);
    QVERIFY(m_sim->isValid());
}

// Gives null when the camera could not be opened. Callers check that with their own QVERIFY before
// they touch the window.
ZebCameraWindow* tst_ZebCameraWindow::openCamera(const QString& tlType, const QString& cameraText)
{
    return zebPickCamera(m_window.get(), tlType, cameraText, 5000);
}

void tst_ZebCameraWindow::start(ZebCameraWindow* window)
{
    const qint64 before = imageId(window);
    QTest::mouseClick(button(window, "toolBtnStart"), Qt::LeftButton);
    QVERIFY(window->dataStream()->isRunning());
    // From 0 this waits for the first image. After an earlier run the IDs begin again at 1, so
    // with 40 on display a new ID of 3 must pass too, and the second half accepts it. It also
    // accepts the old 40, so a caller that needs proof of a new image after a restart has to wait
    // for it separately.
    QTRY_VERIFY(imageId(window) > before || (before > 0 && imageId(window) > 0));
}

QString tst_ZebCameraWindow::shot(const QString& name) const
{
    // With ZEB_SHOT_DIR unset or empty the result is empty too, which tells screenshot() to save
    // nothing.
    const QString folder = QString::fromLocal8Bit(qgetenv("ZEB_SHOT_DIR"));
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

void tst_ZebCameraWindow::pickingOpensOneMaximisedWindowPerCamera()
{
    startViewer();
    // The first main window of the process shows the discovery window by itself.
    QVERIFY(m_window->discoveryWidget()->isVisible());
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    QMdiSubWindow* sub = m_window->mdiArea()->activeSubWindow();
    QVERIFY(sub->isMaximized());
    QCOMPARE(sub->minimumSize(), QSize(800, 600));
    QVERIFY(!m_window->discoveryWidget()->isVisible());
    // The log shows the access mode of the opening: 3 for a camera that is ready, against 2 in the
    // read-only test.
    QCOMPARE(calls("ZKInterfaceDeviceOpen id=ZKG130M-21A0011 mode=3").size(), 1);
    QCOMPARE(sub->property("CameraInfo").value<ZebCameraInfo>().key(),
             QStringLiteral("ZK_GEV_IF_0/ZKG130M-21A0011"));

    // Picking it again brings the window back, restored, and opens nothing.
    sub->showMinimized();
    QVERIFY(sub->isMinimized());
    // The info is taken from the sub-window itself, so the second selection names exactly the
    // camera that is already open.
    ZebCameraInfo info = sub->property("CameraInfo").value<ZebCameraInfo>();
    // Calls the selection slot directly instead of going through the discovery tree, because the
    // camera is in use by now and its text there may differ.
    m_window->onCameraSelected(info);
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 1);
    QVERIFY(!sub->isMinimized());
    QCOMPARE(m_window->mdiArea()->activeSubWindow(), sub);
    QCOMPARE(calls("ZKInterfaceDeviceOpen").size(), 1);
}

void tst_ZebCameraWindow::windowTitle_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("title");
    QTest::newRow("all") << "ZKG-130M" << "21A0011" << "Korvane Imaging ZKG-130M"
                         << "ZKG-130M - 21A0011 - Korvane Imaging ZKG-130M";
    // The model is required: without it the whole title is empty. A missing serial or info only
    // drops its own part along with the separator, so "M", "" and "info" give "M - info".
    QTest::newRow("no model") << "" << "21A0011" << "info" << "";
    QTest::newRow("no serial") << "M" << "" << "info" << "M - info";
    QTest::newRow("no info") << "M" << "S" << "" << "M - S";
}

void tst_ZebCameraWindow::windowTitle()
{
    QFETCH(QString, model);
    QFETCH(QString, serial);
    QFETCH(QString, info);
    QFETCH(QString, title);
    QCOMPARE(ZebCameraWindow::makeWindowTitle(model, serial, info), title);
}

void tst_ZebCameraWindow::settingsFileNameIsSafe_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "ZKG-130M" << "1.2.0" << "ZKG-130M_GEV_1.2.0";
    // Slashes and backslashes become underscores while dots stay: "../../etc/x" turns into
    // ".._.._etc_x" and 1\2 into "1_2". The result is a single file name that cannot lead to
    // another folder.
    QTest::newRow("separators") << "../../etc/x" << "1\\2" << ".._.._etc_x_GEV_1_2";
    QTest::newRow("blanks kept") << "Cam A" << "v 1" << "Cam A_GEV_v 1";
    // Each forbidden character is replaced on its own and runs are not merged: "<1>|" becomes
    // "_1__", and with the separator after GEV that makes two underscores in front of the 1.
    QTest::newRow("wildcards and colons") << "a*b?c:d" << "<1>|" << "a_b_c_d_GEV__1__";
}

void tst_ZebCameraWindow::settingsFileNameIsSafe()
{
    QFETCH(QString, model);
    QFETCH(QString, version);
    QFETCH(QString, name);
    QCOMPARE(ZebCameraWindow::settingsFileBaseName(model, QStringLiteral("GEV"), version), name);
}

void tst_ZebCameraWindow::statusBarValuesAreNotCutOff_data()
{
    QTest::addColumn<int>("pointSize");
    // Size 0 stands for leaving the application font as it is.
    QTest::newRow("application font") << 0;
    QTest::newRow("large font") << 16;
}

// The widest value of each label fits it, in the font the window has:
// "Camera FPS: 1000.0" and the rest are shown whole.
void tst_ZebCameraWindow::statusBarValuesAreNotCutOff()
{
    QFETCH(int, pointSize);
    // Puts the application font back in its destructor. A failing check returns from the middle of
    // the test, and the large font would otherwise stay for the tests that follow.
    struct FontBack {
        QFont font = QApplication::font();
        ~FontBack() { QApplication::setFont(font); }
    } original;
    if (pointSize > 0) {
        QFont large = original.font;
        large.setPointSize(pointSize);
        // Set before the viewer is created, so that the status bar works out its label widths with
        // the large font from the start.
        QApplication::setFont(large);
    }
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    // The slots are called by name, so a renamed slot or another argument type is not noticed by
    // the compiler. invokeMethod then returns false, which QVERIFY catches.
    QVERIFY(QMetaObject::invokeMethod(window, "_onUpdateFrameRate", Q_ARG(QString, QStringLiteral("1000.0"))));
    QVERIFY(QMetaObject::invokeMethod(window, "_onUpdateDataRate", Q_ARG(QString, QStringLiteral("1234.5678"))));
    QVERIFY(QMetaObject::invokeMethod(window, "_onUpdateImageLost", Q_ARG(QString, QStringLiteral("12345"))));
    QVERIFY(QMetaObject::invokeMethod(window, "_onUpdateZoomPercentage", Q_ARG(double, 1600.0)));
    const QStringList expected = {"Camera FPS: 1000.0", "Data Rate(MB/s): 1234.5678", "Image Lost: 12345",
                                  "Zoom: 1600.00%"};
    const QStringList names = {"cameraFpsLabel", "dataRateLabel", "imageLostLabel", "zoomLabel"};
    for (int i = 0; i < names.size(); ++i) {
        const auto* label = window->statusBar()->findChild<QLabel*>(names.at(i));
        QVERIFY(label);
        QCOMPARE(label->text(), expected.at(i));
        // The contents rectangle leaves out frame and margins, so it is the room the text really
        // has.
        QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(names.at(i)).arg(label->contentsRect().width())
                                .arg(label->fontMetrics().horizontalAdvance(label->text()))));
    }
    // Designed widths stay the minimum.
    QVERIFY(window->statusBar()->findChild<QLabel*>("timestampLabel")->width() >= 230);
    QVERIFY(window->statusBar()->findChild<QLabel*>("cameraFpsLabel")->width() >= 120);
}

void tst_ZebCameraWindow::liveImagesFillTheStatusBar()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("ZKG-130M - 21A0011 - Korvane Imaging ZKG-130M"));
    QCOMPARE(window->statusText("imageIdLabel"), QStringLiteral("Image ID: "));
    QVERIFY(!button(window, "toolBtnSave")->isEnabled());
    ZebFeatureManager* remote = window->camera()->remoteDeviceFeatureManager();
    // At 200 images a second the 100 images for one rate update take about half a second, well
    // inside the 5 seconds allowed below.
    remote->SetValue("AcquisitionFrameRateEnable", true);
    remote->SetValue("AcquisitionFrameRate", 200.0);

    start(window);
    QVERIFY(!button(window, "toolBtnStart")->isEnabled());
    QVERIFY(button(window, "toolBtnStop")->isEnabled());
    QTRY_VERIFY(button(window, "toolBtnSave")->isEnabled());
    const qint64 first = imageId(window);
    QTRY_VERIFY(imageId(window) > first);
    // "Timestamp: " has 11 characters, and "Camera FPS: " and "Image Lost: " have 12 each. The
    // numbers given to mid() must follow any change of these prefixes.
    QVERIFY(window->statusText("timestampLabel").mid(11).toULongLong() > 0);
    QCOMPARE(window->pixelBitDepth(), qint64(8));
    // Rates come every 100 images.
    QTRY_VERIFY_WITH_TIMEOUT(window->statusText("cameraFpsLabel").size() > int(strlen("Camera FPS: ")), 5000);
    QTRY_VERIFY(window->statusText("dataRateLabel").startsWith("Data Rate(MB/s): "));
    QVERIFY(window->statusText("cameraFpsLabel").mid(12).toDouble() > 0.0);

    // Lost frames show up.
    auto setFrameFault = reinterpret_cast<PFN_ZKSimSetFrameFault>(
        dlsym(RTLD_DEFAULT, "ZKSimSetFrameFault"));
    if (!setFrameFault) {
        // RTLD_NOLOAD returns a handle only for a library that is already loaded. The fault
        // therefore reaches the very simulator the viewer is using and not a second copy with its
        // own state.
        void* library = dlopen(QByteArray(qgetenv("KRV_SDK_BIN_64") + "/libZkapi64.so").constData(),
                               RTLD_NOW | RTLD_NOLOAD);
        setFrameFault = reinterpret_cast<PFN_ZKSimSetFrameFault>(dlsym(library, "ZKSimSetFrameFault"));
    }
    QVERIFY(setFrameFault);
    // The fault leaves a hole of 3 in the frame IDs. The label must rise to at least 3, and images
    // lost for other reasons may add to that.
    QCOMPARE(setFrameFault(kMonoId, ZKSIM_FRAME_ID_GAP, 3, 1), 0);
    QTRY_VERIFY_WITH_TIMEOUT(window->statusText("imageLostLabel").mid(12).toLongLong() >= 3, 5000);

    // The pixel under the cursor.
    QMetaObject::invokeMethod(window->imageView(), "cursorPosChange", Q_ARG(QPoint, QPoint(5, 7)));
    QCOMPARE(window->statusText("xLabel"), QStringLiteral("X: 5"));
    QCOMPARE(window->statusText("yLabel"), QStringLiteral("Y: 7"));
    QVERIFY(window->statusText("pixelValueLabel").startsWith("Mono: "));
    // One negative coordinate is enough to mean outside the image: the position and the value are
    // both emptied, although y is still 7.
    QMetaObject::invokeMethod(window->imageView(), "cursorPosChange", Q_ARG(QPoint, QPoint(-1, 7)));
    QCOMPARE(window->statusText("xLabel"), QString());
    QCOMPARE(window->statusText("pixelValueLabel"), QString());
    QMetaObject::invokeMethod(window->imageView(), "zoomEvent", Q_ARG(double, 37.5));
    QCOMPARE(window->statusText("zoomLabel"), QStringLiteral("Zoom: 37.50%"));

    QTest::mouseClick(button(window, "toolBtnStop"), Qt::LeftButton);
    QVERIFY(!window->dataStream()->isRunning());
    QVERIFY(button(window, "toolBtnStart")->isEnabled());
    const qint64 stopped = imageId(window);
    // The camera was set to 200 images a second, so 100 ms would bring about 20 more if the stream
    // were still running.
    QTest::qWait(100);
    QCOMPARE(imageId(window), stopped);
}

void tst_ZebCameraWindow::snapPausesWithOneImageAndRestartWorks()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    // A snap starts the stream and pauses it after one image. The stream still counts as running,
    // so Start, which resumes, and Stop, which ends it, are both enabled.
    QTest::mouseClick(button(window, "toolBtnSnap"), Qt::LeftButton);
    QVERIFY(window->dataStream()->isRunning());
    QVERIFY(button(window, "toolBtnStart")->isEnabled());
    QVERIFY(button(window, "toolBtnStop")->isEnabled());
    QTRY_COMPARE(imageId(window), qint64(1));
    // Long enough for further images to arrive if the pause did not hold.
    QTest::qWait(150);
    QCOMPARE(imageId(window), qint64(1));

    // Start from the pause streams again without a new stream start.
    QTest::mouseClick(button(window, "toolBtnStart"), Qt::LeftButton);
    QTRY_VERIFY(imageId(window) > 3);
    QCOMPARE(calls("ZKStreamAcquisitionStart").size(), 1);

    QTest::mouseClick(button(window, "toolBtnStop"), Qt::LeftButton);
    QVERIFY(!window->dataStream()->isRunning());
    // Leaves the stream start made by the snap out of the count, so that the 1 below belongs to
    // the restart alone.
    markCalls();
    QTest::mouseClick(button(window, "toolBtnStart"), Qt::LeftButton);
    QCOMPARE(callsSinceMark("ZKStreamAcquisitionStart").size(), 1);
    // Frame IDs start again from 1 after a restart.
    QTRY_VERIFY(imageId(window) > 0 && imageId(window) < 50);
    QTRY_VERIFY(imageId(window) > 2);
}

// What an engineer checks first: each TestPattern entry shows its own
// picture, and twice the exposure brightens the mid-grey ramp.
void tst_ZebCameraWindow::testPatternAndExposureShowInTheImage()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    ZebFeatureManager* remote = window->camera()->remoteDeviceFeatureManager();
    QVERIFY(remote->SetValueEnum("PixelFormat", "Mono8"));
    // Sets the features, snaps one image and returns a copy of its display pixels. An empty array
    // reports any step that failed, and the callers test for that.
    const auto snapped = [&](const QString& pattern, double exposure) {
        if (!remote->SetValueEnum("TestPattern", pattern) || !remote->SetValue("ExposureTime", exposure))
            return QByteArray();
        // The timestamp tells the new image from the previous one. The image ID could not: Stop
        // ended the last stream, so the next snap shows ID 1 again.
        const QString before = window->statusText("timestampLabel");
        QTest::mouseClick(button(window, "toolBtnSnap"), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return window->statusText("timestampLabel") != before; }, 10000))
            return QByteArray();
        // Fetched before the click on Stop, while the pause still holds the snapped image.
        const ZebAcqBuffer* held = window->dataStream()->engine()->bufferManager()->bufferInUse();
        QTest::mouseClick(button(window, "toolBtnStop"), Qt::LeftButton);
        if (!held || !held->displayBuffer())
            return QByteArray();
        const ZK_BUFFER_INFO shown = held->displayBuffer()->getInfo();
        // One byte per pixel, so width times height is the size in bytes. QByteArray copies the
        // data here, which keeps the collected images independent of buffers that later snaps fill
        // again.
        return QByteArray(static_cast<const char*>(shown.data), int(shown.width * shown.height));
    };
    // The cast to uchar matters where char is signed: a grey value of 200 would otherwise count as
    // -56. An empty array gives -1, which fails the brightness comparison instead of dividing by
    // zero.
    const auto mean = [](const QByteArray& pixels) {
        double sum = 0;
        for (char c : pixels)
            sum += uchar(c);
        return pixels.isEmpty() ? -1.0 : sum / pixels.size();
    };
    QList<QByteArray> images;
    for (const QString& pattern : {"Off", "GreyHorizontalRamp", "GreyVerticalRamp", "GreyDiagonalRampMoving"}) {
        images << snapped(pattern, 10000.0);
        QVERIFY2(!images.last().isEmpty(), qPrintable(pattern));
    }
    // Compares each pair once, six pairs for four patterns.
    for (int a = 0; a < images.size(); ++a) {
        for (int b = a + 1; b < images.size(); ++b)
            QVERIFY(images.at(a) != images.at(b));
    }
    const double grey = mean(images.at(1));
    // An even ramp from 0 to 255 has a mean of 127.5. Doubled and clipped at 255 it would reach
    // about 191, a factor of 1.5 and not 2, so the comparison below asks for more than 1.3.
    QVERIFY(grey > 100 && grey < 155); // mid-grey
    const double brighter = mean(snapped("GreyHorizontalRamp", 20000.0));
    QVERIFY2(brighter > grey * 1.3, qPrintable(QStringLiteral("%1 -> %2").arg(grey).arg(brighter)));
    // The pattern and the exposure are set back so that a later test does not find them changed.
    QVERIFY(remote->SetValueEnum("TestPattern", "Off"));
    QVERIFY(remote->SetValue("ExposureTime", 10000.0));
}

void tst_ZebCameraWindow::pixelReadoutShowsTheCamerasValue_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::newRow("Mono8") << "Mono8" << 1;
    // Mono12 takes two bytes per pixel like Mono16, so both are read in the same way below.
    QTest::newRow("Mono12") << "Mono12" << 2;
    QTest::newRow("Mono16") << "Mono16" << 2;
}

// The read-out against the SDK's own image, held out of the queue by the pause.
void tst_ZebCameraWindow::pixelReadoutShowsTheCamerasValue()
{
    QFETCH(QString, format);
    QFETCH(int, bytesPerPixel);
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    QVERIFY(window->camera()->remoteDeviceFeatureManager()->SetValueEnum("PixelFormat", format));
    QTest::mouseClick(button(window, "toolBtnSnap"), Qt::LeftButton);
    QTRY_COMPARE(imageId(window), qint64(1));
    // The consumer marks the buffer in use just after handing it over.
    QTRY_VERIFY(window->dataStream()->engine()->bufferManager()->bufferInUse());
    const ZebAcqBuffer* held = window->dataStream()->engine()->bufferManager()->bufferInUse();
    // This is the image as the camera delivered it and not the one from displayBuffer(). For
    // Mono12 and Mono16 the label has to show the full value and not the 8-bit value used for
    // drawing.
    const ZK_BUFFER_INFO image = held->getInfo();
    QVERIFY(image.data);
    const auto* bytes = static_cast<const unsigned char*>(image.data);
    // The first and the last pixel of the 1280 x 1024 image are among the points, so a wrong row
    // length or an offset by one shows at the edges.
    for (const QPoint& at : {QPoint(0, 0), QPoint(700, 100), QPoint(1279, 1023), QPoint(321, 900)}) {
        // The row is widened to size_t before the multiplication. For (321, 900) the index is 900
        // * 1280 + 321 = 1152321.
        const size_t index = size_t(at.y()) * image.width + size_t(at.x());
        // Two-byte pixels have the low byte first: the bytes 0x34 0x12 give 0x1234, which is 4660.
        const unsigned value = bytesPerPixel == 1 ? bytes[index]
                                                  : unsigned(bytes[2 * index] | (bytes[2 * index + 1] << 8));
        QMetaObject::invokeMethod(window->imageView(), "cursorPosChange", Q_ARG(QPoint, at));
        QCOMPARE(window->statusText("pixelValueLabel"), QStringLiteral("Mono: %1").arg(value));
    }
}

void tst_ZebCameraWindow::saveImageWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("bmp") << "a.bmp" << "BMP (*.bmp *.BMP)" << "a.bmp" << QByteArray("BM");
    // A typed suffix wins over the selected filter and keeps its letter case. The filter supplies
    // the suffix only when none was typed, as in the next two rows.
    QTest::newRow("png upper") << "b.PNG" << "BMP (*.bmp *.BMP)" << "b.PNG" << QByteArray("\x89PNG");
    QTest::newRow("no suffix, png filter") << "c" << "PNG (*.png *.PNG)" << "c.png" << QByteArray("\x89PNG");
    // Raw data has no signature to look for. The empty value makes the test compare the file size
    // instead.
    QTest::newRow("raw") << "d" << "RAW (*.raw *.RAW)" << "d.raw" << QByteArray();
}

void tst_ZebCameraWindow::saveImageWritesTheChosenFormat()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    start(window);
    QTRY_VERIFY(button(window, "toolBtnSave")->isEnabled());

    QTemporaryDir folder;
    m_dialogs.paths << folder.filePath(typed);
    m_dialogs.selectedFilter = filter;
    // In place before the click, because the result box can open at any moment from then on.
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(button(window, "toolBtnSave"), Qt::LeftButton);
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("Save image"));
    QCOMPARE(m_dialogs.filters.value(0), QStringLiteral("BMP (*.bmp *.BMP);;PNG (*.png *.PNG);;RAW (*.raw *.RAW)"));
    // The write finishes in the background. Its message box is the sign that the file is complete
    // and may be read.
    QTRY_COMPARE(boxes.texts(), QStringList{"Save Successful!"});
    QCOMPARE(boxes.titles(), QStringList{"Save Image"});
    QVERIFY(button(window, "toolBtnSave")->isEnabled());
    QFile file(folder.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Raw means the bare pixels without a header: 1280 * 1024 = 1310720 bytes at one byte per
    // pixel.
    if (magic.isEmpty())
        QCOMPARE(bytes.size(), 1280 * 1024);
    else
        QVERIFY(bytes.startsWith(magic));
    QCOMPARE(ZebSettings::instance().value("Directory", "SaveImageDir").toString(), folder.path());
}

void tst_ZebCameraWindow::cancelledSaveDropsTheQueuedImage()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    start(window);
    QTRY_VERIFY(button(window, "toolBtnSave")->isEnabled());
    const QString before = ZebSettings::instance().value("Directory", "SaveImageDir").toString();
    ZebMessageBoxCatcher boxes;
    // No path was prepared, so the dialog counts as cancelled. The writer uses up one queued image
    // per file name, and an image left in the queue could end up under the name of the next save.
    QTest::mouseClick(button(window, "toolBtnSave"), Qt::LeftButton);
    QCOMPARE(m_dialogs.captions.size(), 1);
    QCOMPARE(window->imageWriter()->queuedCount(), 0);
    QVERIFY(button(window, "toolBtnSave")->isEnabled());
    QTest::qWait(100);
    QVERIFY(boxes.texts().isEmpty());
    QCOMPARE(ZebSettings::instance().value("Directory", "SaveImageDir").toString(), before);
}

void tst_ZebCameraWindow::settingsSaveAndLoadRoundTrip()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    QTemporaryDir folder;
    // The stored folder differs from the one the dialog answers with, so the later comparison
    // shows that a successful save really replaced it.
    ZebSettings::instance().setValue("Directory", "SettingsFileDir", m_tmp.path());
    ZebFeatureManager* remote = window->camera()->remoteDeviceFeatureManager();
    QVERIFY(remote->SetValue("Width", qint64(640)));

    ZebMessageBoxCatcher boxes;
    m_dialogs.paths << folder.filePath("cam");
    QMetaObject::invokeMethod(window->propertyWidget(), "saveSettingsButtonClicked");
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("Save Settings"));
    // The dialog is given a complete proposal: the stored folder plus a name made of model,
    // transport type and firmware version.
    QCOMPARE(m_dialogs.folders.value(0), m_tmp.path() + QStringLiteral("/ZKG-130M_GEV_")
                                            + QString::fromUtf8(window->camera()->deviceInfo().version));
    QCOMPARE(m_dialogs.filters.value(0), QStringLiteral("txt (*.txt *.TXT)"));
    QTRY_COMPARE(boxes.texts(), QStringList{"Save Successful!"});
    QVERIFY(zebReadLines(folder.filePath("cam.txt")).contains("Width=640"));
    QCOMPARE(ZebSettings::instance().value("Directory", "SettingsFileDir").toString(), folder.path());
    QCOMPARE(remote->flag(), 1);

    // Moves the camera away from the saved value, so that 640 at the end can only come from the
    // file.
    QVERIFY(remote->SetValue("Width", qint64(320)));
    m_dialogs.paths << folder.filePath("cam.txt");
    // The save changed this setting to the other folder. It is set back here so that a load that
    // stored its folder would be noticed.
    ZebSettings::instance().setValue("Directory", "SettingsFileDir", m_tmp.path());
    QMetaObject::invokeMethod(window->propertyWidget(), "loadSettingsButtonClicked");
    QCOMPARE(m_dialogs.captions.value(1), QStringLiteral("Load Settings"));
    QTRY_COMPARE(boxes.texts().size(), 2);
    QCOMPARE(boxes.texts().at(1), QStringLiteral("Load Successful!"));
    QCOMPARE(boxes.titles().at(1), QStringLiteral("Load Settings"));
    QVariant width;
    QVERIFY(remote->GetValue("Width", width, false, true));
    QCOMPARE(width.toLongLong(), qint64(640));
    // Loading never stores the folder.
    QCOMPARE(ZebSettings::instance().value("Directory", "SettingsFileDir").toString(), m_tmp.path());

    // A foreign file fails as information.
    QFile foreign(folder.filePath("foreign.txt"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("hello\n");
    // Closing flushes the text to disk before the viewer reads it.
    foreign.close();
    m_dialogs.paths << foreign.fileName();
    QMetaObject::invokeMethod(window->propertyWidget(), "loadSettingsButtonClicked");
    QTRY_COMPARE(boxes.texts().size(), 3);
    QCOMPARE(boxes.texts().at(2), QStringLiteral("Load Failed!"));
}

// The proposed name ends in the dotted firmware version: accepted as it is,
// the file still gets ".txt", so the Load dialog lists it and it loads.
void tst_ZebCameraWindow::settingsSavedUnderTheProposedNameAreListedAndLoad()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    QTemporaryDir folder;
    ZebSettings::instance().setValue("Directory", "SettingsFileDir", folder.path());
    ZebFeatureManager* remote = window->camera()->remoteDeviceFeatureManager();
    QVERIFY(remote->SetValue("Width", qint64(640)));
    ZebMessageBoxCatcher boxes;
    // Returning the proposal unchanged plays a user who accepts the suggested name as it stands.
    m_dialogs.respond = [](const QString& proposed, const QString&) { return proposed; };
    QMetaObject::invokeMethod(window->propertyWidget(), "saveSettingsButtonClicked");
    const QString proposed = m_dialogs.folders.value(0);
    // Without a dot in the name the test would prove nothing. In a name like "ZKG-130M_GEV_1.2.0"
    // QFileInfo takes the "0" for the suffix, so a plain test for an existing suffix would not add
    // ".txt".
    QVERIFY(QFileInfo(proposed).fileName().contains(QLatin1Char('.')));
    QTRY_COMPARE(boxes.texts(), QStringList{"Save Successful!"});

    QVERIFY(remote->SetValue("Width", qint64(320)));
    QStringList listed;
    // Plays a user who can pick only what the dialog lists. Anything but exactly one file returns
    // an empty path, which cancels. The callback refers to a local variable of this test, and
    // init() removes it before the next one runs.
    m_dialogs.respond = [&listed](const QString& start, const QString& filter) {
        listed = listedFiles(start, filter);
        return listed.size() == 1 ? QDir(start).filePath(listed.first()) : QString();
    };
    QMetaObject::invokeMethod(window->propertyWidget(), "loadSettingsButtonClicked");
    QCOMPARE(listed, QStringList{QFileInfo(proposed).fileName() + QStringLiteral(".txt")});
    QTRY_COMPARE(boxes.texts().size(), 2);
    QCOMPARE(boxes.texts().at(1), QStringLiteral("Load Successful!"));
    QVariant width;
    QVERIFY(remote->GetValue("Width", width, false, true));
    QCOMPARE(width.toLongLong(), qint64(640));
}

void tst_ZebCameraWindow::readOnlyCameraHasNoAcquisition()
{
    startViewer();
    // Set before the camera is picked: the state decides the text in the tree, the mode of opening
    // and what the new window creates.
    QCOMPARE(m_sim->setAccessStatus(QByteArray(), kColourId, 2), 0);
    ZebCameraWindow* window = openCamera("GEV", QStringLiteral("ZKG-500C (Read-Only)"));
    QVERIFY(window);
    QCOMPARE(calls("ZKInterfaceDeviceOpen id=ZKG500C-21B0042 mode=2").size(), 1);
    QVERIFY(window->isReadOnly());
    // A read-only window has neither a data stream nor an image writer. Code that takes these
    // pointers from a camera window has to allow for null.
    QVERIFY(!window->dataStream());
    QVERIFY(!window->imageWriter());
    QCOMPARE(window->dockWidget()->features(), QDockWidget::NoDockWidgetFeatures);
    QVERIFY(!button(window, "toolBtnStart")->isEnabled());
    QVERIFY(!button(window, "toolBtnSnap")->isEnabled());
    // A disabled button ignores the click, and the call log confirms that no acquisition was
    // started.
    QTest::mouseClick(button(window, "toolBtnStart"), Qt::LeftButton);
    QCOMPARE(calls("ZKStreamAcquisitionStart").size(), 0);
    QVERIFY(!action("actionEvent_Viewer")->isEnabled());
}

void tst_ZebCameraWindow::unpluggedCameraClosesItsWindowAndDevice()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    start(window);
    // Turns null once the window is deleted. After the unplugging the raw pointer must not be used
    // any more.
    QPointer<ZebCameraWindow> guard(window);
    ZebMessageBoxCatcher boxes;
    markCalls();
    QCOMPARE(m_sim->unplug(kMonoId), 0);
    QTRY_VERIFY(!guard);
    QCOMPARE(boxes.texts(), QStringList{"<p align='center'>Camera Disconnected!<br>"});
    QCOMPARE(boxes.titles(), QStringList{QString::fromLatin1(kMonoId)});
    QTRY_COMPARE(m_window->mdiArea()->subWindowList().size(), 0);
    QTRY_COMPARE(callsSinceMark("ZKDeviceClose").size(), 1);
    // Only the device goes away with the camera. The SDK system stays open, so that the viewer can
    // go on finding cameras.
    QVERIFY(m_window->cameraManagers().at(1)->systemHandle() != 0);
}

void tst_ZebCameraWindow::unplugDuringSnapEndsTheSnap()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    // No image ever arrives: the snap is still waiting when the camera goes away.
    QCOMPARE(m_sim->setFault("ZKStreamWaitForNewBuffer", kMonoId, -1011), 0);
    QPointer<ZebCameraWindow> guard(window);
    ZebMessageBoxCatcher boxes;
    // Scheduled before the click, because the click does not return while the snap is waiting. The
    // timer fires in the event loop that runs during that wait.
    QTimer::singleShot(300, this, [this] { m_sim->unplug(kMonoId); });
    QTest::mouseClick(button(window, "toolBtnSnap"), Qt::LeftButton);
    // Checked without polling: the window must already be gone when the click returns.
    QVERIFY(!guard);
    QCOMPARE(boxes.texts(), QStringList{"<p align='center'>Camera Disconnected!<br>"});
    QTRY_COMPARE(m_window->mdiArea()->subWindowList().size(), 0);
    QTRY_COMPARE(calls("ZKDeviceClose").size(), 1);
}

void tst_ZebCameraWindow::unplugWhileAFileDialogIsOpen_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("caption");
    QTest::newRow("save image") << "saveButtonClicked" << "Save image";
    QTest::newRow("save settings") << "saveSettingsButtonClicked" << "Save Settings";
    QTest::newRow("load settings") << "loadSettingsButtonClicked" << "Load Settings";
}

// The real file dialog is a child of the window on the stack of its slot:
// the disconnection closes the camera at once, and the window goes only
// after the dialog was answered.
void tst_ZebCameraWindow::unplugWhileAFileDialogIsOpen()
{
    QFETCH(QString, signal);
    QFETCH(QString, caption);
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    start(window);
    QTRY_VERIFY(button(window, "toolBtnSave")->isEnabled());
    QPointer<ZebCameraWindow> guard(window);
    DialogAnswers::uninstall();
    ZebMessageBoxCatcher boxes;
    markCalls();

    QString dialogTitle;
    bool closedWhileOpen = false;
    bool windowWhileOpen = false;
    // Runs while the file dialog is open. The results are kept in variables and checked after the
    // slot has returned, since a QVERIFY in here would leave just the callback.
    boxes.handleDialog([&](QDialog* dialog) {
        dialogTitle = qobject_cast<QFileDialog*>(dialog) ? dialog->windowTitle() : QString();
        m_sim->unplug(kMonoId);
        // Waiting here processes events, so the disconnection is handled underneath the open
        // dialog. Both signs are needed: the message to the user and the closed device.
        closedWhileOpen = QTest::qWaitFor(
            [&] { return boxes.count() == 1 && callsSinceMark("ZKDeviceClose").size() == 1; }, 10000);
        // The window object must still exist at this point, marked as closing, because the slot
        // that opened the dialog returns into it.
        windowWhileOpen = !guard.isNull() && guard->isClosing();
        // Answers the dialog. Its slot can now return, after which the window may be deleted.
        dialog->reject();
    });
    // Returns only after the dialog was answered, so the variables set in the callback are final
    // on the next line.
    QMetaObject::invokeMethod(window->propertyWidget(), signal.toLatin1().constData());
    QCOMPARE(dialogTitle, caption);
    QVERIFY(closedWhileOpen);
    QVERIFY(windowWhileOpen);
    QTRY_VERIFY(!guard);
    QCOMPARE(boxes.texts(), QStringList{"<p align='center'>Camera Disconnected!<br>"});
    QTRY_COMPARE(m_window->mdiArea()->subWindowList().size(), 0);
    QCOMPARE(callsSinceMark("ZKDeviceClose").size(), 1);
    // The viewer runs on: the camera opens again once plugged back.
    QCOMPARE(m_sim->replug(kMonoId), 0);
    m_dialogs.install();
    QVERIFY(openCamera("GEV", kMono));
}

// The consumer is inside a slowed conversion of a 16-bit image when the
// camera goes: the stream buffer it reads must stay valid (a sanitizer
// build reports any read of freed memory), the window closes and the viewer
// runs on.
void tst_ZebCameraWindow::unplugDuringAConsumerCopy()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    ZebFeatureManager* remote = window->camera()->remoteDeviceFeatureManager();
    QVERIFY(remote->SetValueEnum("PixelFormat", QStringLiteral("Mono16")));
    auto* setDelay = reinterpret_cast<PFN_ZKSimSetCallDelay>(zebSimFunction("ZKSimSetCallDelay"));
    auto* delayed = reinterpret_cast<PFN_ZKSimGetDelayedCalls>(zebSimFunction("ZKSimGetDelayedCalls"));
    auto* setFrameFault = reinterpret_cast<PFN_ZKSimSetFrameFault>(zebSimFunction("ZKSimSetFrameFault"));
    // The functions are looked up by name in the simulator and may be null, so they are checked
    // before the first call.
    QVERIFY(setDelay && delayed && setFrameFault);
    QCOMPARE(setFrameFault(kMonoId, ZKSIM_FRAME_FLAT_OUT, 1, 0), 0);
    start(window);
    QPointer<ZebCameraWindow> guard(window);
    ZebMessageBoxCatcher boxes;
    markCalls();
    // In the first two rounds a conversion is held and let go again, which shows that the delay
    // takes hold of a running stream. The third round leaves the loop with the conversion still
    // held, and the unplugging hits it there.
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(setDelay("ZKUtilBuffer16BitTo8Bit", 60000), 0);
        uint32_t inside = 0;
        // The comma expression refreshes the counter before it is compared, so that each poll of
        // the macro asks the simulator again. A value of 1 means that the consumer is inside the
        // conversion.
        QTRY_VERIFY_WITH_TIMEOUT((delayed("ZKUtilBuffer16BitTo8Bit", &inside), inside == 1), 10000);
        if (round == 2)
            break;
        QCOMPARE(setDelay("ZKUtilBuffer16BitTo8Bit", 0), 0);
    }
    QCOMPARE(m_sim->unplug(kMonoId), 0);
    // The copy goes on from the unplugged camera's buffer.
    QCOMPARE(setDelay("ZKUtilBuffer16BitTo8Bit", 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
    QCOMPARE(boxes.texts(), QStringList{"<p align='center'>Camera Disconnected!<br>"});
    QTRY_COMPARE(callsSinceMark("ZKDeviceClose").size(), 1);
    // Every announced buffer was handed back, and the stream closed.
    QCOMPARE(callsSinceMark("ZKStreamRevokeBuffer").size(), 5);
    QCOMPARE(callsSinceMark("ZKStreamClose").size(), 1);
    QCOMPARE(m_sim->replug(kMonoId), 0);
    ZebCameraWindow* again = openCamera("GEV", kMono);
    QVERIFY(again);
    // A fresh window for the same camera has to stream normally, so nothing of the interrupted
    // conversion may block the new one.
    start(again);
}

// Waits that fail at once: the status bar says that no images arrive, the
// SDK is asked about ten times a second, and the images come back with the
// fault gone.
void tst_ZebCameraWindow::failingWaitsShowNoImagesAndResume()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    start(window);
    // The message is empty as long as images arrive, which makes the text below a reaction to the
    // fault.
    QCOMPARE(window->statusText("messageLabel"), QString());
    markCalls();
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(m_sim->setFault("ZKStreamWaitForNewBuffer", kMonoId, -1011), 0);
    QTRY_COMPARE(window->statusText("messageLabel"), QStringLiteral("No images arrive (time-out)"));
    QTRY_VERIFY(callsSinceMark("ZKStreamWaitForNewBuffer").size() >= 5);
    // The calls are counted before the time is read, so the limit can only come out a little too
    // generous and never too strict.
    const int waits = callsSinceMark("ZKStreamWaitForNewBuffer").size();
    // Waits about 100 ms apart give ten a second. Dividing by 90 allows for timing jitter and the
    // 3 for calls around the start: after 540 ms up to 540 / 90 + 3 = 9 waits are accepted.
    QVERIFY2(waits <= int(elapsed.elapsed() / 90) + 3, qPrintable(QString::number(waits)));

    // Called through the arrow, this lifts the fault and keeps the control object. With a dot it
    // would destroy the object instead.
    m_sim->reset();
    const qint64 before = imageId(window);
    QTRY_VERIFY(imageId(window) > before);
    QCOMPARE(window->statusText("messageLabel"), QString());
}

void tst_ZebCameraWindow::closeCameraClosesWindowAndDevice_data()
{
    QTest::addColumn<bool>("duringSnap");
    QTest::newRow("while streaming") << false;
    QTest::newRow("during a snap that waits") << true;
}

// "Close Camera" of the view's menu, also while a snap is still waiting.
void tst_ZebCameraWindow::closeCameraClosesWindowAndDevice()
{
    QFETCH(bool, duringSnap);
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    QPointer<ZebCameraWindow> guard(window);
    markCalls();
    if (duringSnap) {
        QCOMPARE(m_sim->setFault("ZKStreamWaitForNewBuffer", kMonoId, -1011), 0);
        // Scheduled first, since the click below blocks while the snap waits. With the image view
        // as context object the timer does nothing if the view is gone before it fires.
        QTimer::singleShot(300, window->imageView(), [window] { emit window->imageView()->actionViewerClose(); });
        QTest::mouseClick(button(window, "toolBtnSnap"), Qt::LeftButton);
    } else {
        start(window);
        emit window->imageView()->actionViewerClose();
    }
    // Polled, because the window may be deleted only after the signal has returned.
    QTRY_VERIFY(!guard);
    QTRY_COMPARE(m_window->mdiArea()->subWindowList().size(), 0);
    QTRY_COMPARE(callsSinceMark("ZKDeviceClose").size(), 1);
    QVERIFY(callsSinceMark("ZKStreamAcquisitionStop").size() >= 1);
    // The camera can be opened again.
    QVERIFY(openCamera("GEV", kMono));
}

void tst_ZebCameraWindow::logMenuDrivesTheSdkLog()
{
    const QString folder = m_tmp.filePath("logs");
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < 12; ++i) {
        // The number is padded to two digits, so the files run from Zebrant_old00.log to
        // Zebrant_old11.log.
        QFile old(QDir(folder).filePath(QStringLiteral("Zebrant_old%1.log").arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(old.open(QIODevice::WriteOnly));
    }
    ZebSettings::instance().setValue("Directory", "LogFileDir", folder);
    // The settings are stored before the viewer starts, which sets its actions from them. 0x2 is
    // the error level and 0x8 the info level. Warning, 0x4, is left out and must appear unchecked.
    ZebSettings::instance().setValue("Settings", "DebugLevel", 0x2u | 0x8u);
    ZebSettings::instance().setValue("Settings", "FileLogging", 1);
    startViewer();
    QVERIFY(action("actionLogError")->isChecked());
    QVERIFY(!action("actionLogWarning")->isChecked());
    QVERIFY(action("actionLogInfo")->isChecked());
    QVERIFY(action("actionLogFile")->isChecked());
    QVERIFY(!action("actionEnable")->isChecked());
    // The level actions show the stored choice but stay disabled until logging itself is switched
    // on.
    QVERIFY(!action("actionLogError")->isEnabled());

    markCalls();
    action("actionEnable")->trigger();
    QVERIFY(action("actionLogError")->isEnabled());
    QCOMPARE(callsSinceMark("ZKLogSetGlobalDebugLevel"), QStringList{"ZKLogSetGlobalDebugLevel mask=0xa"});
    const QStringList fileCalls = callsSinceMark("ZKLogEnableFileLogging");
    QCOMPARE(fileCalls.size(), 1);
    // The path is handed to the SDK with a double slash after the folder, and the comparison
    // expects it in just that form.
    QVERIFY2(fileCalls.first().contains(folder + "//Zebrant_"), qPrintable(fileCalls.first()));
    QCOMPARE(ZebSettings::instance().value("Settings", "LogEnabled").toInt(), 1);
    // Nine old files stay beside the new one.
    const QStringList logs = QDir(folder).entryList({"Zebrant*.log"}, QDir::Files);
    // Of the 12 old files 3 were deleted, which leaves 10 together with the new one.
    QCOMPARE(logs.filter("old").size(), 9);

    action("actionEnable")->trigger();
    QVERIFY(!action("actionLogError")->isEnabled());
    QCOMPARE(ZebSettings::instance().value("Settings", "LogEnabled").toInt(), 0);

    // Choosing the stored folder again changes nothing.
    markCalls();
    m_dialogs.paths << folder;
    action("actionSet_Log_File_Directory")->trigger();
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("Open Directory"));
    QCOMPARE(callsSinceMark("ZKLogEnableFileLogging").size(), 0);

    // Another letter case is another folder on Linux.
    const QString other = m_tmp.filePath("Logs");
    // "Logs" and "logs" can exist side by side only on a file system that tells letter case apart,
    // so this part depends on one.
    QVERIFY(QDir().mkpath(other));
    ZebMessageBoxCatcher boxes;
    m_dialogs.paths << other;
    action("actionSet_Log_File_Directory")->trigger();
    QTRY_COMPARE(boxes.texts(), QStringList{"Log Directory Changed Successfully!"});
    QCOMPARE(ZebSettings::instance().value("Directory", "LogFileDir").toString(), other);
    // The mark was set before the first choice of a folder, so the first entry here is the first
    // call since then. value(0) gives an empty string if there is none, and the check fails
    // without an index error.
    QVERIFY(callsSinceMark("ZKLogEnableFileLogging").value(0).contains(other + "//Zebrant_"));
}

void tst_ZebCameraWindow::logLevelBitsFollowTheirActions()
{
    ZebSettings::instance().setValue("Settings", "DebugLevel", 0x2u | 0x8u);
    ZebSettings::instance().setValue("Settings", "WinDbg", 0);
    startViewer();
    action("actionEnable")->trigger();
    markCalls();
    // Triggering toggles the action: Error was on, so its bit is cleared and 0xa becomes 0x8.
    action("actionLogError")->trigger();
    QCOMPARE(ZebMainWindow::debugLevelMask(), 0x8u);
    QCOMPARE(callsSinceMark("ZKLogSetGlobalDebugLevel"), QStringList{"ZKLogSetGlobalDebugLevel mask=0x8"});
    QCOMPARE(ZebSettings::instance().value("Settings", "DebugLevel").toUInt(), 0x8u);
    // Camera adds 0x10000000 and Warning 0x4 to the remaining 0x8, which makes 0x1000000c. Each
    // change is stored at once.
    action("actionLogCamera")->trigger();
    action("actionLogWarning")->trigger();
    QCOMPARE(ZebMainWindow::debugLevelMask(), 0x1000000cu);
    QCOMPARE(ZebSettings::instance().value("Settings", "DebugLevel").toUInt(), 0x1000000cu);
    QVERIFY(!action("actionLogWindbg")->isChecked());
    QVERIFY(action("actionLogWindbg")->isEnabled());
    // This switch has a setting of its own and is no bit of the debug level.
    action("actionLogWindbg")->trigger();
    QCOMPARE(ZebSettings::instance().value("Settings", "WinDbg").toInt(), 1);
    // LogEnabled is a stored setting, so logging is switched off again for the viewers of the
    // following tests.
    action("actionEnable")->trigger();
}

void tst_ZebCameraWindow::autoSaveFormatIsStoredAndUsed()
{
    // The stored text is in lower case and still selects the RAW action, so it is read regardless
    // of case. The viewer itself writes upper case.
    ZebSettings::instance().setValue("Settings", "AutoSaveFormat", QStringLiteral("raw"));
    startViewer();
    QVERIFY(action("actionRAW")->isChecked());
    action("actionBMP")->trigger();
    QCOMPARE(ZebSettings::instance().value("Settings", "AutoSaveFormat").toString(), QStringLiteral("BMP"));
    action("actionPNG")->trigger();
    QCOMPARE(ZebSettings::instance().value("Settings", "AutoSaveFormat").toString(), QStringLiteral("PNG"));
    // RAW is chosen last and is therefore the format that the series below has to use.
    action("actionRAW")->trigger();
    QCOMPARE(ZebSettings::instance().value("Settings", "AutoSaveFormat").toString(), QStringLiteral("RAW"));

    QTemporaryDir folder;
    ZebSettings::instance().setValue("Directory", "SaveImageDir", folder.path());
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    auto* count = window->propertyWidget()->findChild<QSpinBox*>("spinAutoSaveCount");
    count->setValue(2);
    // Ticking the box asks for a folder, so the answer must be ready before the click.
    m_dialogs.paths << folder.path();
    window->propertyWidget()->findChild<QCheckBox*>("chkAutoSave")->click();
    start(window);
    // The limit of 2 is reached although the camera streams on, so the series ends by its count.
    QTRY_COMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
        QVERIFY2(name.startsWith("ZKG-130M_21A0011_") && name.endsWith(".RAW"), qPrintable(name));
}

// A series whose files cannot be written ends after a few failures: the
// panel switches Auto Save off and the user is told once, with the file and
// the error.
void tst_ZebCameraWindow::autoSaveThatCannotWriteEndsAndSaysWhy()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    // A folder that was never created, so that each write into it fails. The last check confirms
    // that the viewer did not create it either.
    const QString missing = m_tmp.filePath("gone/images");
    auto* check = window->propertyWidget()->findChild<QCheckBox*>("chkAutoSave");
    auto* count = window->propertyWidget()->findChild<QSpinBox*>("spinAutoSaveCount");
    // High enough that the series does not run out by itself while the failures add up.
    count->setValue(50);
    ZebMessageBoxCatcher boxes;
    m_dialogs.paths << missing;
    check->click();
    QVERIFY(check->isChecked());
    // The count is locked while Auto Save is on. That it is enabled again later shows that the
    // panel really left this state.
    QVERIFY(!count->isEnabled());
    start(window);
    QTRY_VERIFY_WITH_TIMEOUT(!check->isChecked(), 10000);
    QVERIFY(count->isEnabled());
    QTRY_COMPARE(boxes.texts().size(), 1);
    QCOMPARE(boxes.titles().first(), QStringLiteral("Auto Save"));
    const QString text = boxes.texts().first();
    QVERIFY2(text.contains(missing + QStringLiteral("/ZKG-130M_21A0011_")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("error -1010")), qPrintable(text));
    // Told once: the camera streams on without another word.
    const qint64 shown = imageId(window);
    // Five more images would be enough for another failure to show if the series had not ended.
    QTRY_VERIFY(imageId(window) > shown + 5);
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY(!window->dataStream()->engine()->producer()->autoSaveThread()->isRunning());
    QVERIFY(!QDir(missing).exists());
}

void tst_ZebCameraWindow::assistantsFollowTheActiveWindow()
{
    startViewer();
    // Without a camera window there is nothing to observe, so the action starts out disabled.
    QVERIFY(!action("actionEvent_Viewer")->isEnabled());
    ZebCameraWindow* window = openCamera("GEV", kMono);
    QVERIFY(window);
    QVERIFY(action("actionEvent_Viewer")->isEnabled());
    QVERIFY(window->isDefectPixelAvailable());
    QVERIFY(window->isShadingMapSelectAvailable());
    QVERIFY(!window->isNUShadingAvailable());
    QVERIFY(window->swapsRegisterBytes());
    action("actionEvent_Viewer")->trigger();
    QWidget* viewer = window->findChild<QWidget*>("ZebEventViewer");
    QVERIFY(viewer && viewer->isVisible());
    QVERIFY(viewer->windowTitle().contains(window->windowTitle()));

    QMenu* assistants = m_window->findChild<QMenu*>("menuAssistants");
    // The submenus are updated when the menu is about to open. Emitting the signal does that
    // without showing a menu, which would wait for input.
    QMetaObject::invokeMethod(assistants, "aboutToShow");
    QVERIFY(m_window->findChild<QMenu*>("menueDefect_Pixel_correction")->isEnabled());
    QVERIFY(m_window->findChild<QMenu*>("menueShading_correction")->isEnabled());

    m_window->mdiArea()->closeAllSubWindows();
    QTRY_COMPARE(m_window->mdiArea()->subWindowList().size(), 0);
    // Emitted again because the submenus keep their state until the next opening.
    QMetaObject::invokeMethod(assistants, "aboutToShow");
    QVERIFY(!m_window->findChild<QMenu*>("menueDefect_Pixel_correction")->isEnabled());
    QVERIFY(!action("actionEvent_Viewer")->isEnabled());
}

// The histogram over a streaming colour camera, opened from both menus.
void tst_ZebCameraWindow::pixelHistogramFollowsTheLiveImage()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kColour);
    QVERIFY(window);
    QVERIFY(window->camera()->remoteDeviceFeatureManager()->SetValueEnum("PixelFormat", "BayerRG8"));
    QVERIFY(action("actionPixel_Histogram")->isEnabled());
    action("actionPixel_Histogram")->trigger();
    // Guarded, because closing the histogram deletes it and the test goes on afterwards with a new
    // one.
    QPointer<ZebPixelHistogramWidget> histogram = window->findChild<ZebPixelHistogramWidget*>();
    QVERIFY(histogram && histogram->isVisible());
    QCOMPARE(histogram->windowTitle(),
             QStringLiteral("Pixel Histogram (") + window->camera()->deviceId() + QStringLiteral(")"));
    start(window);
    QCOMPARE(window->pixelBitDepth(), qint64(8));

    ZebPixelHistogramModel* model = histogram->histogramModel();
    auto* plot = histogram->findChild<ZebPixelHistogramPlot*>("graphView");
    // Adds up the counts of one column. Columns 1 to 3 are the colour bands here, so their sums
    // together tell how many pixels were counted.
    const auto total = [&](int column) {
        quint64 sum = 0;
        for (quint64 n : model->bandCounts(column))
            sum += n;
        return sum;
    };
    // 2448 * 2048 = 5013504 pixels. In a Bayer image each 2 x 2 block has one red, two green and
    // one blue pixel, so red must reach a quarter, 1253376, and green a half, 2506752.
    const quint64 area = 2448 * 2048;
    QTRY_VERIFY_WITH_TIMEOUT(total(1) + total(2) + total(3) == area, 10000);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("R"));
    QCOMPARE(plot->graphCount(), 3);
    QCOMPARE(total(1), area / 4);
    QCOMPARE(total(2), area / 2);
    QCOMPARE(plot->graph(0)->data()->size(), 256);
    // New counts keep coming while the camera streams.
    QSignalSpy counts(model, &QAbstractItemModel::dataChanged);
    QTRY_VERIFY_WITH_TIMEOUT(counts.size() >= 3, 10000);

    // A snap's image, held by the pause, against a recount of its raw bytes.
    QTest::mouseClick(button(window, "toolBtnStop"), Qt::LeftButton);
    // Two snaps, so that the second one shows that the counts are replaced and not added to those
    // of the first.
    for (int snap = 0; snap < 2; ++snap) {
        const QString before = window->statusText("timestampLabel");
        QTest::mouseClick(button(window, "toolBtnSnap"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window->statusText("timestampLabel") != before, 10000);
        // The consumer marks the buffer in use just after handing it over.
        const ZebAcqBuffer* held = nullptr;
        // A new text in the label is not enough, since the buffer in use may still be the previous
        // one. The timestamps must agree. The lambda also sets held, which therefore points to the
        // matching buffer after the wait.
        const auto holdsTheShownImage = [&] {
            held = window->dataStream()->engine()->bufferManager()->bufferInUse();
            return held && held->displayBuffer()
                && QStringLiteral("Timestamp: ") + QString::number(held->getInfo().timestamp)
                == window->statusText("timestampLabel");
        };
        QTRY_VERIFY_WITH_TIMEOUT(holdsTheShownImage(), 10000);
        const ZK_BUFFER_INFO shown = held->displayBuffer()->getInfo();
        QVector<quint64> expected[3] = {QVector<quint64>(256, 0), QVector<quint64>(256, 0), QVector<quint64>(256, 0)};
        // data2 holds the raw Bayer bytes, one per pixel, which is what the histogram counts. The
        // test with the patterns reads data instead, the picture as displayed.
        const auto* raw = static_cast<const uchar*>(shown.data2);
        for (quint64 y = 0; y < shown.height; ++y) {
            for (quint64 x = 0; x < shown.width; ++x) {
                // In this pattern red lies on even columns of even rows, blue on odd columns of
                // odd rows, and the rest is green. The pixel (3, 2) has an odd x and an even y and
                // counts as green, band 1.
                const int band = (x % 2 == 0 && y % 2 == 0) ? 0 : (x % 2 == 1 && y % 2 == 1) ? 2 : 1;
                ++expected[band][raw[y * shown.width + x]];
            }
        }
        // All three bands have to match exactly. This is polled because the histogram is worked
        // out after the image was shown.
        QTRY_VERIFY_WITH_TIMEOUT(model->bandCounts(1) == expected[0] && model->bandCounts(2) == expected[1]
                                     && model->bandCounts(3) == expected[2],
                                 10000);
        // Ends the pause and gives the image back, so held and shown must not be used beyond this
        // line.
        QTest::mouseClick(button(window, "toolBtnStop"), Qt::LeftButton);
    }

    // Another format: one curve, headed by it.
    QVERIFY(window->camera()->remoteDeviceFeatureManager()->SetValueEnum("PixelFormat", "Mono8"));
    // The label still has an image ID from the snaps, so start() may return before a new image
    // came. The next line waits for the new format.
    start(window);
    QTRY_COMPARE_WITH_TIMEOUT(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Mono8"), 10000);
    // Column 0 is not a band, so a mono image makes two columns but one curve.
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(plot->graphCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(total(1), area, 10000);
    QCOMPARE(histogram->statModel()->data(histogram->statModel()->index(0, 0)).toString(),
             QStringLiteral("Mono8"));

    // Closed, then opened again from the image view's Assistant menu.
    histogram->close();
    // Closing must also delete the widget, otherwise findChild below could return the old one.
    QTRY_VERIFY(!histogram);
    QMetaObject::invokeMethod(window->imageView(), "actionShowPixelHistogramWidget");
    histogram = window->findChild<ZebPixelHistogramWidget*>();
    QVERIFY(histogram && histogram->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(histogram->histogramModel()->rowCount(), 256, 10000);
    // This role gives the region that was counted. The newly opened widget has to begin with the
    // whole image.
    QTRY_VERIFY_WITH_TIMEOUT(histogram->histogramModel()->data(histogram->histogramModel()->index(0, 0),
                                                              Qt::UserRole + 3).toRect()
                                 == QRect(0, 0, 2448, 2048),
                             10000);
    // Only one window: the menu shows the one that is open.
    action("actionPixel_Histogram")->trigger();
    QCOMPARE(window->findChildren<ZebPixelHistogramWidget*>().size(), 1);
    // Closing the camera window takes it along.
    m_window->mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(!histogram);
}

void tst_ZebCameraWindow::closingWithTwoStreamingCamerasShutsDownInOrder()
{
    startViewer();
    ZebCameraWindow* first = openCamera("GEV", kMono);
    QVERIFY(first);
    start(first);
    // The first camera streams on in the background while the second one is opened.
    ZebCameraWindow* second = openCamera("GEV", kColour);
    QVERIFY(second);
    start(second);
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 2);
    markCalls();
    // The viewer is closed with both cameras still streaming. The window is then destroyed
    // explicitly, so that even the last SDK call is in the log before it is read. cleanup() copes
    // with both pointers being empty.
    m_window->close();
    m_sim.reset();
    m_window.reset();
    const QStringList lines = zebReadLines(m_callLog).mid(m_mark);
    QCOMPARE(lines.filter("ZKDeviceClose").size(), 2);
    QCOMPARE(lines.filter("ZKStreamAcquisitionStop").size() >= 2, true);
    // -1 means not found and makes the check below fail. Comparing the last closed device with the
    // first closed system is enough to cover every pair of them.
    int lastDeviceClose = -1;
    int firstSystemClose = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith("ZKDeviceClose"))
            lastDeviceClose = i;
        if (lines.at(i).startsWith("ZKSystemClose") && firstSystemClose < 0)
            firstSystemClose = i;
    }
    QVERIFY(lastDeviceClose >= 0 && firstSystemClose > lastDeviceClose);
    QVERIFY(lines.last().startsWith("ZKLibClose"));
}

void tst_ZebCameraWindow::screenshot()
{
    startViewer();
    ZebCameraWindow* window = openCamera("GEV", kColour);
    QVERIFY(window);
    start(window);
    // More than the 12 characters of "Camera FPS: " means that a rate has arrived, so the picture
    // shows a filled status bar.
    QTRY_VERIFY_WITH_TIMEOUT(window->statusText("cameraFpsLabel").size() > 12, 5000);
    QMetaObject::invokeMethod(window->imageView(), "cursorPosChange", Q_ARG(QPoint, QPoint(100, 80)));
    const QString path = shot("camera_window.png");
    // Without a target folder the test still checks that a colour camera streams and shows its
    // rate, and only the picture is left out.
    if (!path.isEmpty())
        QVERIFY(m_window->grab().save(path));
}

QTEST_MAIN(tst_ZebCameraWindow)
#include "tst_ZebCameraWindow.moc"
