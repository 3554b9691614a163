/*
 * Runs the controller window against a simulated SDK and checks both ends: what the window shows
 * in its boxes, labels and plot, and which feature writes reach the camera. A test opens a camera,
 * builds a window on its remote feature manager, then either changes a control and reads the call
 * log, or changes the simulated camera and looks at the window. The strobe features are shared by
 * the channels through StrobeSelector, so the order of writes matters as much as their values. The
 * log counts from the last mark(), which is set just before the step under test.
 */
#include "ZebDoubleSliderBox.h"
#include "ZebFeatureManager.h"
#include "ZebFeatureWrites.h"
#include "ZebLineStatusBar.h"
#include "ZebMessageBoxCatcher.h"
#include "ZebSimSdk.h"
#include "ZebStrobeControlPlot.h"
#include "ZebStrobeControllerWidget.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The interface to which openWith() adds its made-up camera.
const char* const kGevInterface = "ZK_GEV_IF_0";
const char* const kMonoId = "ZKG130M-21A0011"; // four channels
} // namespace

// The strobe controller window over the simulated camera.
class tst_ZebStrobeControllerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void channelsFillTheRows_data();
    void channelsFillTheRows();
    void refusedSelectionSkipsTheChannel();
    void missingFeatures();
    void openingWritesNothing();
    void changesGoToTheCamera();
    void cameraChangesAreShownNotWritten_data();
    void cameraChangesAreShownNotWritten();
    void colourDialog();
    void hoverFillsTheStatusBar();
    void screenshot();

private:
    ZebCamera* open(const char* deviceId);
    // Returns null when the simulator refuses the camera, which the callers catch with QVERIFY.
    ZebCamera* openWith(const QByteArray& pairs);
    std::unique_ptr<ZebStrobeControllerWidget> window();
    // Needs an open camera.
    ZebFeatureManager* remote() const { return m_camera.camera()->remoteDeviceFeatureManager(); }
    QStringList writesSinceMark() const;
    QString label(ZebStrobeControllerWidget* w, int k) const
    {
        return w->findChild<QLabel*>(QStringLiteral("lblStrobe%1").arg(k))->text();
    }
    // Gives -1 for a line that is not there; the bases checked here are 1 or more, so a missing
    // line fails the comparison instead of crashing.
    double base(ZebStrobeControllerWidget* w, const QString& line) const
    {
        QCPGraph* graph = w->plot()->line(line);
        return graph ? graph->data()->constBegin()->value : -1;
    }

    // Members are destroyed in reverse order: the camera goes before the simulator, and the call
    // log last.
    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
};

void tst_ZebStrobeControllerWidget::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
}

// Runs after a failed test too. The test's window is a local and already gone, so the camera is
// closed with no window on it, and only then is the simulator reset.
void tst_ZebStrobeControllerWidget::cleanup()
{
    m_camera.close();
    m_sim->reset();
}

void tst_ZebStrobeControllerWidget::cleanupTestCase()
{
    m_sim.unload();
}

ZebCamera* tst_ZebStrobeControllerWidget::open(const char* deviceId)
{
    return m_camera.open([deviceId](const ZebCameraInfo& info) { return qstrcmp(info.deviceInfo.id, deviceId) == 0; },
                         ZK_ACCESS_CONTROL);
}

// The pairs are appended to a fixed description; "strobeChannels=2" makes a camera with the strobe
// features and two channels.
ZebCamera* tst_ZebStrobeControllerWidget::openWith(const QByteArray& pairs)
{
    if (m_sim->addCamera(kGevInterface, "id=STR;model=ZKG-STR;serial=S;features=strobe;" + pairs) != 0)
        return nullptr;
    return open("STR");
}

std::unique_ptr<ZebStrobeControllerWidget> tst_ZebStrobeControllerWidget::window()
{
    std::unique_ptr<ZebStrobeControllerWidget> w(new ZebStrobeControllerWidget(remote(), QStringLiteral("Cam")));
    // The unique_ptr owns the window; with this attribute on, closing it would delete it a second
    // time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// Lists the writes to these five features as "Name=value" in call order. Selector writes are
// included, which lets a test see which channel a value went to.
QStringList tst_ZebStrobeControllerWidget::writesSinceMark() const
{
    return zebFeatureWrites(m_calls.sinceMark(), remote(), QStringList{"StrobeSelector", "StrobeDuration", "StrobeDelay", "StrobePolarity", "ExposureTime"});
}

// The plot holds the exposure line plus one line per channel, up to four channels: 2 give 3 lines,
// 6 give 5. The four row labels are there in both cases.
void tst_ZebStrobeControllerWidget::channelsFillTheRows_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("lines");
    QTest::newRow("2") << 2 << QStringList{"Strobe0", "Strobe1", "Strobe2", "Strobe3"} << 3;
    QTest::newRow("6") << 6 << QStringList{"Strobe0", "Strobe1", "Strobe2", "Strobe3"} << 5;
}

void tst_ZebStrobeControllerWidget::channelsFillTheRows()
{
    QFETCH(int, channels);
    QFETCH(QStringList, labels);
    QFETCH(int, lines);
    QVERIFY(openWith("strobeChannels=" + QByteArray::number(channels)));
    auto w = window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Strobe Controller (Cam)"));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(label(w.get(), k), labels.at(k));
    QCOMPARE(w->plot()->graphCount(), lines);
    QCOMPARE(base(w.get(), "ExposureTime"), 33.0);
    QCOMPARE(base(w.get(), "Strobe0"), 25.0);
    QCOMPARE(base(w.get(), "Strobe1"), 17.0);
    if (channels == 2) {
        QVERIFY(!w->plot()->line("Strobe2"));
    } else {
        QCOMPARE(base(w.get(), "Strobe3"), 1.0);
        QVERIFY(!w->plot()->line("Strobe4"));
    }
    // Channel 1 starts 1.5 ms later, 1 ms long.
    QCOMPARE(w->delayBox(1)->value(), 1500.0);
    QCOMPARE(w->durationBox(1)->value(), 1000.0);
}

void tst_ZebStrobeControllerWidget::refusedSelectionSkipsTheChannel()
{
    QVERIFY(openWith("strobeChannels=3"));
    // The first selector write passes, the second fails with -1009 and the third passes again, so
    // only Strobe1 is left out: exposure, Strobe0 and Strobe2 make 3 graphs.
    QCOMPARE(m_sim->setFaultAfter("ZKFeatureSetValueInt64Enum", "StrobeSelector", -1009, 1, 1), 0);
    auto w = window();
    QCOMPARE(label(w.get(), 0), QStringLiteral("Strobe0"));
    QVERIFY(w->plot()->line("Strobe0"));
    QVERIFY(!w->plot()->line("Strobe1"));
    QVERIFY(w->plot()->line("Strobe2"));
    QCOMPARE(w->plot()->graphCount(), 3);
}

void tst_ZebStrobeControllerWidget::missingFeatures()
{
    QVERIFY(openWith("strobeChannels=2"));
    // Without the selector no channel can be read, so only the exposure line is left, while the
    // row labels keep their names.
    QCOMPARE(m_sim->setFault("ZKFeatureGetByName", "StrobeSelector", 0), 0);
    {
        auto w = window();
        QCOMPARE(w->plot()->graphCount(), 1);
        QVERIFY(w->plot()->line("ExposureTime"));
        QCOMPARE(label(w.get(), 1), QStringLiteral("Strobe1"));
    }
    // Lifts the first fault, so that the second window lacks ExposureTime alone. The block above
    // has already destroyed the first window.
    m_sim->reset();
    QCOMPARE(m_sim->setFault("ZKFeatureGetByName", "ExposureTime", 0), 0);
    auto w = window();
    // The exposure graph is still added, but without a name; with the two channels that makes 3.
    QCOMPARE(w->plot()->graph(0)->name(), QString());
    QCOMPARE(w->plot()->graphCount(), 3);
}

// To read the channels the window has to step the selector through all four, and those are the
// only writes allowed. A written delay, duration or polarity would show up in the list.
void tst_ZebStrobeControllerWidget::openingWritesNothing()
{
    QVERIFY(open(kMonoId));
    const ZK_HANDLE camera = m_camera.camera()->remoteDeviceHandle();
    QCOMPARE(m_sim->setValue(camera, "StrobeSelector", "Strobe2"), 0);
    QCOMPARE(m_sim->setValue(camera, "StrobePolarity", "negative"), 0);
    m_calls.mark();
    auto w = window();
    // Taken before the test moves the selector itself below.
    const QStringList writes = writesSinceMark();
    QCOMPARE(writes, (QStringList{"StrobeSelector=0", "StrobeSelector=1", "StrobeSelector=2", "StrobeSelector=3"}));
    QVERIFY(w->findChild<QCheckBox*>("cmbInv2")->isChecked());
    // Opening left the selector on channel 3, and polarity is read for the selected channel, so
    // Strobe2 is selected again first.
    QCOMPARE(m_sim->setValue(camera, "StrobeSelector", "Strobe2"), 0);
    QCOMPARE(m_sim->value(camera, "StrobePolarity"), QByteArray("negative"));
    // The inverted line rests high.
    QCOMPARE(w->plot()->line("Strobe2")->data()->at(1)->value, 9.0 + 4);
}

// Each change must select its channel before writing the value. Opening ends on channel 3, so a
// delay for row 2 sent without the selector would land on the wrong channel.
void tst_ZebStrobeControllerWidget::changesGoToTheCamera()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    m_calls.mark();
    w->delayBox(2)->setValue(150);
    QCOMPARE(writesSinceMark(), (QStringList{"StrobeSelector=2", "StrobeDelay=150"}));
    // Point 2 is the start of the pulse, at the delay plus kEpsilon.
    QCOMPARE(w->plot()->line("Strobe2")->data()->at(2)->key, 150 + ZebStrobeControlPlot::kEpsilon);
    m_calls.mark();
    // A checked box is sent as 1, and the wave then rests at 17 + 4.
    w->findChild<QCheckBox*>("cmbInv1")->setChecked(true);
    QCOMPARE(writesSinceMark(), (QStringList{"StrobeSelector=1", "StrobePolarity=1"}));
    QCOMPARE(w->plot()->line("Strobe1")->data()->at(1)->value, 17.0 + 4);
    m_calls.mark();
    w->durationBox(0)->setValue(250);
    QCOMPARE(writesSinceMark(), (QStringList{"StrobeSelector=0", "StrobeDuration=250"}));
}

void tst_ZebStrobeControllerWidget::cameraChangesAreShownNotWritten_data()
{
    QTest::addColumn<QString>("notice");
    QTest::newRow("as named") << "StrobeDelay";
    QTest::newRow("lower case") << "strobedelay";
}

// The notice carries only a feature name, so the window reads the new value for the channel
// selected at that moment, here Strobe3. Filling the box must not count as a user's change: the
// log has to stay empty, without even a selector write.
void tst_ZebStrobeControllerWidget::cameraChangesAreShownNotWritten()
{
    QFETCH(QString, notice);
    QVERIFY(open(kMonoId));
    auto w = window();
    const ZK_HANDLE camera = m_camera.camera()->remoteDeviceHandle();
    QCOMPARE(m_sim->setValue(camera, "StrobeSelector", "Strobe3"), 0);
    QCOMPARE(m_sim->setValue(camera, "StrobeDelay", "777"), 0);
    m_calls.mark();
    emit remote()->featureInvalidated(notice);
    QCOMPARE(w->delayBox(3)->value(), 777.0);
    QCOMPARE(w->plot()->line("Strobe3")->data()->at(2)->key, 777 + ZebStrobeControlPlot::kEpsilon);
    QVERIFY(writesSinceMark().isEmpty());
    // Features of no strobe line change nothing.
    emit remote()->featureInvalidated(QStringLiteral("StrobeEnable"));
    QVERIFY(writesSinceMark().isEmpty());
}

void tst_ZebStrobeControllerWidget::colourDialog()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    auto* button = w->findChild<QToolButton*>("btnColor1");
    const QString before = button->styleSheet();
    QCOMPARE(before, QStringLiteral("background-color:rgb(0, 0, 255);"));
    const QColor pen = w->plot()->line("Strobe1")->pen().color();
    ZebMessageBoxCatcher dialogs;
    // The handler has to be in place before the click, as the outcome is checked as soon as the
    // click returns. A rejected dialog must leave both the button and the pen alone.
    dialogs.handleDialog([](QDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->styleSheet(), before);
    QCOMPARE(w->plot()->line("Strobe1")->pen().color(), pen);
    dialogs.handleDialog([](QDialog* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(colours);
        colours->setCurrentColor(QColor(10, 20, 30));
        colours->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->styleSheet(), QStringLiteral("background-color:rgb(10, 20, 30);"));
    QCOMPARE(w->plot()->line("Strobe1")->pen().color(), QColor(10, 20, 30));
    // Five pen styles, the channel's default chosen.
    auto* styles = w->findChild<QComboBox*>("cmbLineStyle1");
    QCOMPARE(styles->count(), 5);
    // The index is one less than the Qt::PenStyle value: 4 stands for DashDotDotLine, which is 5,
    // and 1 for DashLine, which is 2.
    QCOMPARE(styles->currentIndex(), 4);
    QCOMPARE(w->plot()->line("Strobe1")->pen().style(), Qt::DashDotDotLine);
    styles->setCurrentIndex(1);
    QCOMPARE(w->plot()->line("Strobe1")->pen().style(), Qt::DashLine);
}

void tst_ZebStrobeControllerWidget::hoverFillsTheStatusBar()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    ZebStrobeControlPlot* plot = w->plot();
    // A pulse of 500 us covers the pointer's time of 250.4, and level 29.5 is half a unit above
    // the high level of Strobe0, 25 + 4.
    w->durationBox(0)->setValue(500);
    plot->setTimeRange(0, 1000);
    plot->replot();
    QMouseEvent move(QEvent::MouseMove, QPointF(plot->xAxis->coordToPixel(250.4), plot->yAxis->coordToPixel(29.5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    auto* bar = w->findChild<ZebLineStatusBar*>();
    QCOMPARE(bar->lineLabel()->text(), QStringLiteral("Line: Strobe0"));
    QCOMPARE(bar->timeLabel()->text(), QStringLiteral("Time: 250 us"));
    QCOMPARE(bar->statusLabel()->text(), QStringLiteral("Status: On"));
}

// Compares nothing; it only saves a picture of the window, and fails by itself only if the camera
// does not open or the window is not exposed.
void tst_ZebStrobeControllerWidget::screenshot()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->plot()->setTimeRange(0, 6000);
    zebSaveShot(w->grab(), QStringLiteral("strobe_controller.png"));
}

// The class is declared in this source file, so its moc output has to be included below it.
QTEST_MAIN(tst_ZebStrobeControllerWidget)
#include "tst_ZebStrobeControllerWidget.moc"
