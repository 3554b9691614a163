/*
 * Runs the line status window against a camera of the simulated SDK and checks it through its
 * combo boxes, buttons and plot. A test opens a camera, builds the window on that camera's feature
 * manager and then acts as a user would. The combo box cmbGraph n drives trace n - 1, and its
 * choice is kept in the setting LSGraph n. The simulator, the camera object and the settings
 * outlive a single test, so init and cleanup bring them to a known state around each one.
 */
#include "ZebFeatureManager.h"
#include "ZebLineStatusPlot.h"
#include "ZebLineStatusWidget.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"

#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const char* const kGevInterface = "ZK_GEV_IF_0";
const char* const kLinesId = "LS3";
const QByteArray kLinesCamera = "id=LS3;model=ZKG-LS3;serial=L3;lines=Line0, Line1, Line2";
const char* const kMonoId = "ZKG130M-21A0011";
} // namespace

// The line status window over the simulated camera with pinned levels.
class tst_ZebLineStatusWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void storedChoicesComeBack_data();
    void storedChoicesComeBack();
    void choosingALineOrOff();
    void tracesFollowThePinnedLevels();
    void buttonsAndInterval();
    void cameraWithoutLineStatusAll();

private:
    ZebCamera* open(const char* deviceId);
    std::unique_ptr<ZebLineStatusWidget> window();
    QComboBox* graph(ZebLineStatusWidget* w, int n) const
    {
        return w->findChild<QComboBox*>(QStringLiteral("cmbGraph%1").arg(n));
    }
    QString label(ZebLineStatusWidget* w, int trace) const
    {
        // Reads the name at the trace's low level. A missing tick gives an empty string as well,
        // because value() returns a default for an unknown key.
        return w->plot()->yAxis->ticker().dynamicCast<QCPAxisTickerText>()->ticks().value(2 + 5 * trace);
    }

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
};

void tst_ZebLineStatusWidget::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
}

void tst_ZebLineStatusWidget::init()
{
    // Added again for each test and data row, because cleanup resets the simulator.
    QCOMPARE(m_sim->addCamera(kGevInterface, kLinesCamera), 0);
    // Emptied so that a choice stored by one test does not show up in the next one's window.
    for (int n = 1; n <= 8; ++n)
        ZebSettings::instance().setValue("Settings", QStringLiteral("LSGraph%1").arg(n), QString());
}

void tst_ZebLineStatusWidget::cleanup()
{
    // The camera is closed first, while the simulator still has it.
    m_camera.close();
    m_sim->reset();
}

void tst_ZebLineStatusWidget::cleanupTestCase()
{
    m_sim.unload();
}

ZebCamera* tst_ZebLineStatusWidget::open(const char* deviceId)
{
    return m_camera.open([deviceId](const ZebCameraInfo& info) { return qstrcmp(info.deviceInfo.id, deviceId) == 0; },
                         ZK_ACCESS_CONTROL);
}

std::unique_ptr<ZebLineStatusWidget> tst_ZebLineStatusWidget::window()
{
    // The window works on the open camera's feature manager, so open() must have succeeded before
    // this call. The window must also go before cleanup closes the camera, which holds as long as
    // it is a local of the test.
    std::unique_ptr<ZebLineStatusWidget> w(
        new ZebLineStatusWidget(m_camera.camera()->remoteDeviceFeatureManager(), QStringLiteral("Cam")));
    // The unique_ptr owns the window, so closing it must not delete it as well.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

void tst_ZebLineStatusWidget::storedChoicesComeBack_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("known line") << "Input 2" << "Input 2";
    QTest::newRow("unknown name") << "Line 9" << "Off";
    QTest::newRow("other case") << "input 2" << "Off";
}

void tst_ZebLineStatusWidget::storedChoicesComeBack()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QVERIFY(open(kMonoId));
    // Stored before the window is built, since the window restores its choices while it is
    // constructed.
    ZebSettings::instance().setValue("Settings", "LSGraph3", stored);
    auto w = window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Line Status (Cam)"));
    QCOMPARE(graph(w.get(), 3)->currentText(), shown);
    QCOMPARE(graph(w.get(), 3)->count(), 9); // "Off" and the eight lines
    QCOMPARE(graph(w.get(), 3)->itemText(0), QStringLiteral("Off"));
    QCOMPARE(label(w.get(), 2), shown == "Off" ? QString() : shown);
    QCOMPARE(w->plot()->graph(2)->visible(), shown != "Off");
    // The restore stores nothing back.
    QCOMPARE(ZebSettings::instance().value("Settings", "LSGraph3").toString(), stored);
}

void tst_ZebLineStatusWidget::choosingALineOrOff()
{
    QVERIFY(open(kMonoId));
    auto w = window();
    QComboBox* box = graph(w.get(), 2);
    box->setCurrentText(QStringLiteral("Output 1"));
    QCOMPARE(label(w.get(), 1), QStringLiteral("Output 1"));
    QVERIFY(w->plot()->graph(1)->visible());
    QVERIFY(w->plot()->graph(1)->data()->isEmpty());
    QCOMPARE(ZebSettings::instance().value("Settings", "LSGraph2").toString(), QStringLiteral("Output 1"));
    // Gives the trace a point to lose: choosing Off must empty it as well as hide it.
    w->plot()->addSample(1, true);
    box->setCurrentText(QStringLiteral("Off"));
    QCOMPARE(label(w.get(), 1), QString());
    QVERIFY(!w->plot()->graph(1)->visible());
    QVERIFY(w->plot()->graph(1)->data()->isEmpty());
    QCOMPARE(ZebSettings::instance().value("Settings", "LSGraph2").toString(), QStringLiteral("Off"));
}

void tst_ZebLineStatusWidget::tracesFollowThePinnedLevels()
{
    QVERIFY(open(kLinesId));
    // Bit n is the level of line n: 5 is binary 101, so Line0 and Line2 are high and Line1 is low.
    QCOMPARE(m_sim->setLineLevels(m_camera.camera()->remoteDeviceHandle(), 5), 0);
    auto w = window();
    // Line0 is chosen twice, as two traces may show the same line.
    const QStringList choice{"Line0", "Line1", "Line2", "Line0"};
    for (int k = 0; k < choice.size(); ++k)
        graph(w.get(), k + 1)->setCurrentText(choice.at(k));
    QTest::mouseClick(w->findChild<QToolButton*>("btnStart"), Qt::LeftButton);
    QVERIFY(w->isRunning());
    // The levels are pinned and equal samples merge, so two points mean at least two readings of
    // the lines.
    QTRY_VERIFY(w->plot()->graph(3)->data()->size() >= 2);
    // The low level is 2 + 5 * trace, with 4 added where the line is high: 6, 7, 16 and 21.
    const QList<double> expected{2 + 4, 7, 12 + 4, 17 + 4};
    for (int trace = 0; trace < 4; ++trace) {
        QSharedPointer<QCPGraphDataContainer> data = w->plot()->graph(trace)->data();
        QVERIFY(!data->isEmpty());
        for (auto it = data->constBegin(); it != data->constEnd(); ++it)
            QCOMPARE(it->value, expected.at(trace));
    }
    // Traces left on "Off" draw nothing.
    QVERIFY(w->plot()->graph(4)->data()->isEmpty());
}

void tst_ZebLineStatusWidget::buttonsAndInterval()
{
    QVERIFY(open(kLinesId));
    auto w = window();
    auto* start = w->findChild<QToolButton*>("btnStart");
    auto* pause = w->findChild<QToolButton*>("btnPause");
    auto* reset = w->findChild<QToolButton*>("btnReset");
    QVERIFY(start->isEnabled() && !pause->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(!start->isEnabled() && pause->isEnabled());
    QCOMPARE(int(w->plot()->interactions()), 2);
    QCOMPARE(w->interval(), 100);
    w->findChild<QSpinBox*>("spinInterval")->setValue(10);
    QVERIFY(w->isRunning());
    QCOMPARE(w->interval(), 10);
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(!w->isRunning());
    QVERIFY(start->isEnabled() && !pause->isEnabled());
    QCOMPARE(int(w->plot()->interactions()), 3);
    // Gives reset something to clear. The run is already paused, so no reading refills the trace
    // afterwards.
    graph(w.get(), 1)->setCurrentText(QStringLiteral("Line1"));
    w->plot()->addSample(0, true);
    QTest::mouseClick(reset, Qt::LeftButton);
    QVERIFY(!w->isRunning());
    QVERIFY(w->plot()->graph(0)->data()->isEmpty());
    QCOMPARE(w->plot()->xAxis->range().upper, 0.0);
}

void tst_ZebLineStatusWidget::cameraWithoutLineStatusAll()
{
    QVERIFY(open(kLinesId));
    // Set before the window is built, because the lines are looked up then. Without the feature
    // the boxes hold not even Off, and the start button stays disabled.
    QCOMPARE(m_sim->setFault("ZKFeatureGetByName", "LineStatusAll", 0), 0);
    auto w = window();
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(graph(w.get(), n)->count(), 0);
    QVERIFY(!w->findChild<QToolButton*>("btnStart")->isEnabled());
}

QTEST_MAIN(tst_ZebLineStatusWidget)
#include "tst_ZebLineStatusWidget.moc"
