/*
 * Drives a shown ZebLineStatusPlot through its public calls and checks the points it stores, its
 * axis ranges and its hover text. Time comes from a counter that the tests set by hand, so keys
 * are exact and ten minutes of samples need no waiting. Trace n has its low level at 2 + 5 * n and
 * its high level 4 above that. Each test gets a new plot with the clock at zero, moves the clock
 * before it adds a sample, and reads the graph data back. The last test covers the status bar on
 * its own.
 */
#include "ZebLineStatusBar.h"
#include "ZebLineStatusPlot.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <random>

// The line status chart: levels, hover, zoom limits, reset and what a long
// run keeps, on a clock the test turns.
class tst_ZebLineStatusPlot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void samplesSitOnTheirTracesLevels();
    void hoverReportsTraceStateAndTime();
    void traceNamesOnlyForTheEightTraces();
    void zoomStaysBetweenItsLimits();
    void resetRestartsTheTimeBase();
    void equalSamplesAreKeptAsTwoPoints();
    void onlyTheLastTenMinutesAreKept();
    void mergedTraceDrawsAndHoversLikeEverySample();
    void statusBarShowsWhatIsHovered();

private:
    // Turns axis coordinates into the widget pixel that hoverAt and mouse events take. The result
    // follows the current axis range and plot size, so set the range and replot first.
    QPoint pixel(double t, double level) const
    {
        return QPoint(int(std::lround(m_plot->xAxis->coordToPixel(t))), int(std::lround(m_plot->yAxis->coordToPixel(level))));
    }
    // Rounds to whole milliseconds, so a time such as 3 * 0.1 becomes 300 whatever its floating
    // point error.
    void at(double seconds) { m_now = qint64(std::llround(seconds * 1000.0)); }

    std::unique_ptr<ZebLineStatusPlot> m_plot;
    qint64 m_now = 0;
};

void tst_ZebLineStatusPlot::init()
{
    m_plot.reset(new ZebLineStatusPlot);
    m_plot->resize(800, 500);
    m_now = 0;
    // The plot reads m_now through this function, so a test moves time just by assigning the
    // member.
    m_plot->setClock([this] { return m_now; });
    m_plot->show();
    // Pixel conversions need a plot that has its final layout, hence the wait and the replot.
    QVERIFY(QTest::qWaitForWindowExposed(m_plot.get()));
    m_plot->replot();
}

void tst_ZebLineStatusPlot::cleanup()
{
    m_plot.reset();
}

void tst_ZebLineStatusPlot::samplesSitOnTheirTracesLevels()
{
    QVERIFY(m_plot->addSample(3, true));
    at(1);
    QVERIFY(m_plot->addSample(3, false));
    QCOMPARE(m_plot->graph(3)->data()->size(), 2);
    // Trace 3 is low at 2 + 5 * 3 = 17 and high at 17 + 4 = 21.
    QCOMPARE(m_plot->graph(3)->data()->at(0)->value, 21.0);
    QCOMPARE(m_plot->graph(3)->data()->at(1)->value, 17.0);
    QCOMPARE(m_plot->graph(3)->data()->at(1)->key, 1.0);
    QVERIFY(!m_plot->addSample(8, true));
    QVERIFY(!m_plot->addSample(-1, true));
    // The time axis ends at the newest sample, its width kept.
    QCOMPARE(m_plot->xAxis->range().upper, 1.0);
    QCOMPARE(m_plot->xAxis->range().size(), 60.0);
}

void tst_ZebLineStatusPlot::hoverReportsTraceStateAndTime()
{
    QVERIFY(m_plot->setTraceName(3, QStringLiteral("Input 2")));
    m_plot->addSample(3, false);
    at(2);
    m_plot->addSample(3, true);
    at(10);
    m_plot->addSample(3, true);
    m_plot->xAxis->setRange(0, 10);
    m_plot->replot();

    QString line, state, time;
    // A sample's state holds until the next one, so at 2.5 s the sample of 2 s rules. The point
    // lies 0.5 above the high level 21, which still counts as a hit.
    QVERIFY(m_plot->hoverAt(pixel(2.5, 21.5), &line, &state, &time));
    QCOMPARE(line, QStringLiteral("Input 2"));
    QCOMPARE(state, QStringLiteral("ON"));
    QCOMPARE(time, QStringLiteral("00:00:02.500"));
    QVERIFY(m_plot->hoverAt(pixel(1.0, 17.5), &line, &state, &time));
    QCOMPARE(state, QStringLiteral("OFF"));
    QVERIFY(!m_plot->hoverAt(pixel(2.5, 19.5), &line, &state, &time));
    QVERIFY(!m_plot->hoverAt(pixel(2.5, 17.5), &line, &state, &time)); // low level while the line is high

    // A mouse move over the trace says the same through the signal.
    QSignalSpy hovered(m_plot.get(), &ZebLineStatusPlot::lineHovered);
    QTest::mouseMove(m_plot.get(), pixel(2.5, 21.5));
    QTRY_COMPARE(hovered.size(), 1);
    QCOMPARE(hovered.first(), (QList<QVariant>{"Input 2", "ON", "00:00:02.500"}));
}

void tst_ZebLineStatusPlot::traceNamesOnlyForTheEightTraces()
{
    QVERIFY(m_plot->setTraceName(7, QStringLiteral("Output 4")));
    QVERIFY(!m_plot->setTraceName(8, QStringLiteral("x")));
    auto ticker = m_plot->yAxis->ticker().dynamicCast<QCPAxisTickerText>();
    QVERIFY(ticker);
    // One tick at each trace's low level, from 2 to 2 + 5 * 7 = 37, there even for traces that
    // were given no name.
    QCOMPARE(ticker->ticks().keys(), (QList<double>{2, 7, 12, 17, 22, 27, 32, 37}));
    QCOMPARE(ticker->ticks().value(37), QStringLiteral("Output 4"));
    // A new name clears the trace.
    m_plot->addSample(7, true);
    QVERIFY(m_plot->setTraceName(7, QStringLiteral("Output 3")));
    QVERIFY(m_plot->graph(7)->data()->isEmpty());
}

void tst_ZebLineStatusPlot::zoomStaysBetweenItsLimits()
{
    // One wheel notch at the centre of the axis rect. A positive delta divides the width by ten, a
    // negative one multiplies it by ten.
    const auto wheel = [this](int delta) {
        const QPoint centre = m_plot->axisRect()->rect().center();
        QWheelEvent event(centre, m_plot->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_plot.get(), &event);
    };
    m_plot->xAxis->setRange(-60, 0);
    wheel(-120); // zoom out beyond 60 s: ignored
    QCOMPARE(m_plot->xAxis->range().size(), 60.0);
    m_plot->xAxis->setRange(-6, 0);
    wheel(120);
    QVERIFY(qAbs(m_plot->xAxis->range().size() - 0.6) < 1e-6);
    wheel(120); // 0.6 rounds to 1: still taken
    QVERIFY(qAbs(m_plot->xAxis->range().size() - 0.06) < 1e-6);
    wheel(120); // 0.06 rounds to 0: ignored
    QVERIFY(qAbs(m_plot->xAxis->range().size() - 0.06) < 1e-6);
    // Just under the 60 s limit one step out reaches just under 600 s.
    m_plot->xAxis->setRange(-59.4, 0);
    // The limit applies to the width before the step: 59.4 is accepted and becomes 594, still
    // inside the kept span.
    wheel(-120);
    QVERIFY(m_plot->xAxis->range().size() < ZebLineStatusPlot::kKeptSeconds);
}

void tst_ZebLineStatusPlot::resetRestartsTheTimeBase()
{
    at(100);
    m_plot->addSample(0, true);
    at(130);
    m_plot->addSample(0, false);
    m_plot->xAxis->setRange(100, 120);
    m_plot->setInteractive(false);
    // These are QCustomPlot's flags: 2 is range zoom alone, 3 is range drag and zoom.
    QCOMPARE(int(m_plot->interactions()), 2);
    m_plot->reset();
    // The width of 20 s survives the reset, moved so that it ends at zero.
    QCOMPARE(m_plot->xAxis->range().lower, -20.0);
    QCOMPARE(m_plot->xAxis->range().upper, 0.0);
    QCOMPARE(int(m_plot->interactions()), 3);
    QVERIFY(m_plot->graph(0)->data()->isEmpty());
    at(500);
    m_plot->addSample(0, true);
    // The first sample after a reset becomes the new zero, though the clock reads 500 s.
    QCOMPARE(m_plot->graph(0)->data()->at(0)->key, 0.0);
}

void tst_ZebLineStatusPlot::equalSamplesAreKeptAsTwoPoints()
{
    for (int k = 0; k < 100000; ++k) {
        m_now = k;
        m_plot->addSample(2, true);
    }
    // A run of equal samples keeps its first and its newest point, so 100000 samples leave the
    // keys 0 and 99.999.
    QCOMPARE(m_plot->graph(2)->data()->size(), 2);
    QCOMPARE(m_plot->graph(2)->data()->at(0)->key, 0.0);
    QCOMPARE(m_plot->graph(2)->data()->at(1)->key, 99.999);
}

void tst_ZebLineStatusPlot::onlyTheLastTenMinutesAreKept()
{
    for (int k = 0; k <= 700; ++k) {
        at(k);
        // Alternating levels keep neighbours from merging, so the count shows the cut alone: 100
        // to 700 makes 601 points.
        m_plot->addSample(1, k % 2 == 0);
    }
    QSharedPointer<QCPGraphDataContainer> data = m_plot->graph(1)->data();
    const double newest = (data->constEnd() - 1)->key;
    const double oldest = data->constBegin()->key;
    QCOMPARE(newest, 700.0);
    // The samples of the last 600 s and the one point at the cut.
    QCOMPARE(oldest, 100.0);
    QCOMPARE(data->size(), 601);
}

void tst_ZebLineStatusPlot::mergedTraceDrawsAndHoversLikeEverySample()
{
    // A recorded sequence with runs: every sample kept in a plain graph.
    std::mt19937 random(7);
    QCPGraph* plain = m_plot->addGraph();
    plain->setVisible(false);
    QList<QPair<double, bool>> samples;
    bool high = false;
    for (int k = 0; k < 400; ++k) {
        // The state flips about once in five samples, which gives runs long enough to merge. The
        // fixed seed repeats the same sequence each time.
        if (random() % 5 == 0)
            high = !high;
        samples << qMakePair(k * 0.1, high);
    }
    for (const auto& sample : samples) {
        at(sample.first);
        m_plot->addSample(5, sample.second);
        plain->addData(sample.first, sample.second ? 31 : 27);
    }
    QVERIFY(m_plot->graph(5)->data()->size() < plain->data()->size());
    for (double t = 0; t <= 40.0; t += 0.05) {
        // With true, findBegin steps back to the point before t, the one whose level holds at t.
        const double merged = m_plot->graph(5)->data()->findBegin(t, true)->value;
        const double every = plain->data()->findBegin(t, true)->value;
        QCOMPARE(merged, every);
    }
    m_plot->xAxis->setRange(0, 40);
    m_plot->replot();
    QString line, state, time;
    for (const auto& sample : samples) {
        // Lies after this sample and before the next one 0.1 s later, so this sample's state must
        // show.
        const double t = sample.first + 0.04;
        QVERIFY(m_plot->hoverAt(pixel(t, (sample.second ? 31 : 27) + 0.5), &line, &state, &time));
        QCOMPARE(state, sample.second ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
}

void tst_ZebLineStatusPlot::statusBarShowsWhatIsHovered()
{
    ZebLineStatusBar bar;
    QCOMPARE(bar.lineLabel()->text(), QStringLiteral("Line: "));
    QCOMPARE(bar.timeLabel()->width(), 200);
    QCOMPARE(bar.layoutDirection(), Qt::RightToLeft);
    QVERIFY(!bar.isSizeGripEnabled());
    bar.setLineStatus(QStringLiteral("Input 1"), QStringLiteral("ON"), QStringLiteral("00:01:15.250"));
    QCOMPARE(bar.lineLabel()->text(), QStringLiteral("Line: Input 1"));
    QCOMPARE(bar.statusLabel()->text(), QStringLiteral("Status: ON"));
    QCOMPARE(bar.timeLabel()->text(), QStringLiteral("Time: 00:01:15.250"));
}

QTEST_MAIN(tst_ZebLineStatusPlot)
#include "tst_ZebLineStatusPlot.moc"
