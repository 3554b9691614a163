/*
 * Drives a shown 800 by 400 plot and checks the raw points of its graphs, so the results do not
 * hang on how a wave is painted. Each test gets a new plot in m_plot, adds lines by name, feeds
 * them through strobe() and reads them back through points(). The mouse tests go the other way,
 * turning a time and a level into widget pixels and sending events there.
 */
#include "ZebStrobeControlPlot.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The strobe timing plot: bases, the square wave of a line, the time bound,
// dragging a line and the hover read-out.
class tst_ZebStrobeControlPlot : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and each of its data rows, so no
    // line or selection carries over.
    void init();
    void cleanup();
    void linesRestOnTheirBases();
    void squareWave_data();
    void squareWave();
    void valuesAboveTheMaximumAreIgnored();
    void timeAxisStaysInsideItsBound();
    void draggingASelectedLineStopsAtItsLimits_data();
    void draggingASelectedLineStopsAtItsLimits();
    void hoverReportsLineStateAndTime();

private:
    QPoint pixel(double t, double level) const
    {
        return QPoint(int(std::lround(m_plot->xAxis->coordToPixel(t))), int(std::lround(m_plot->yAxis->coordToPixel(level))));
    }
    // The line must have been added before, as its graph is used straight away.
    QList<QPointF> points(const QString& name) const
    {
        QList<QPointF> out;
        QCPGraph* line = m_plot->line(name);
        for (auto it = line->data()->constBegin(); it != line->data()->constEnd(); ++it)
            out << QPointF(it->key, it->value);
        return out;
    }
    // The maxima go first because a delay or duration above its maximum is dropped.
    void strobe(const QString& name, double maxDuration, double maxDelay, double delay, double duration)
    {
        m_plot->setMaxDuration(name, maxDuration);
        m_plot->setMaxDelay(name, maxDelay);
        m_plot->setDelay(name, delay);
        m_plot->setDuration(name, duration);
    }

    std::unique_ptr<ZebStrobeControlPlot> m_plot;
};

void tst_ZebStrobeControlPlot::init()
{
    m_plot.reset(new ZebStrobeControlPlot);
    m_plot->resize(800, 400);
    m_plot->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_plot.get()));
}

void tst_ZebStrobeControlPlot::cleanup()
{
    m_plot.reset();
}

// Bases are handed out in the order of adding, 8 apart, so a sixth line finds none left and is
// refused. Before any timing is set a line is a single point at time 0.
void tst_ZebStrobeControlPlot::linesRestOnTheirBases()
{
    const QStringList names{"ExposureTime", "Strobe0", "Strobe1", "Strobe2", "Strobe3"};
    const QList<double> bases{33, 25, 17, 9, 1};
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(m_plot->addLine(names.at(i)));
        QCOMPARE(points(names.at(i)), QList<QPointF>{QPointF(0, bases.at(i))});
    }
    QVERIFY(!m_plot->addLine(QStringLiteral("Strobe4")));
    QCOMPARE(m_plot->graphCount(), 5);
    QVERIFY(!m_plot->addLine(QStringLiteral("strobe0"))); // names compare ignoring case
}

// The high level is 4 above the base, the edges are shifted by kEpsilon, and the last point lies
// at the time bound. For delay 100 and duration 200 the rise has two points at 100 + e and the
// fall one at 300 + e. Inverting swaps the levels everywhere but at time 0, so index 1 is the
// first point that shows the resting level.
void tst_ZebStrobeControlPlot::squareWave_data()
{
    const double e = ZebStrobeControlPlot::kEpsilon;
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<double>("delay");
    QTest::addColumn<double>("duration");
    QTest::addColumn<QList<QPointF>>("expected");
    const double b = 33;
    QTest::newRow("pulse") << false << 100.0 << 200.0
                           << QList<QPointF>{{0, b}, {e, b}, {100 + e, b}, {100 + e, b + 4}, {300 + e, b}, {1500, b}};
    QTest::newRow("inverted") << true << 100.0 << 200.0
                              << QList<QPointF>{{0, b}, {e, b + 4}, {100 + e, b + 4}, {100 + e, b}, {300 + e, b + 4},
                                                {1500, b + 4}};
    QTest::newRow("flat") << false << 0.0 << 0.0 << QList<QPointF>{{0, b}, {e, b}, {1500, b}};
}

void tst_ZebStrobeControlPlot::squareWave()
{
    QFETCH(bool, inverted);
    QFETCH(double, delay);
    QFETCH(double, duration);
    QFETCH(QList<QPointF>, expected);
    QVERIFY(m_plot->addLine(QStringLiteral("Strobe0")));
    strobe(QStringLiteral("Strobe0"), 1000, 500, delay, duration);
    // The plot takes 0 as inverted and 1 as upright.
    m_plot->setPolarity(QStringLiteral("Strobe0"), inverted ? 0 : 1);
    QCOMPARE(points(QStringLiteral("Strobe0")), expected);
    // The bound is the largest duration plus the largest delay, 1000 + 500, whatever the pulse is.
    QCOMPARE(m_plot->timeBound(), 1500.0);
}

void tst_ZebStrobeControlPlot::valuesAboveTheMaximumAreIgnored()
{
    QVERIFY(m_plot->addLine(QStringLiteral("Strobe0")));
    strobe(QStringLiteral("Strobe0"), 1000, 500, 100, 200);
    m_plot->setDelay(QStringLiteral("Strobe0"), 600);
    m_plot->setDuration(QStringLiteral("strobe0"), 1001);
    // The delay of 600 is dropped, not clamped: clamping would put the rise at 500 + e.
    QCOMPARE(points(QStringLiteral("Strobe0")).at(2).x(), 100 + ZebStrobeControlPlot::kEpsilon);
    QCOMPARE(points(QStringLiteral("Strobe0")).at(4).x(), 300 + ZebStrobeControlPlot::kEpsilon);
    // An unknown line changes nothing.
    m_plot->setDelay(QStringLiteral("Nope"), 1);
}

void tst_ZebStrobeControlPlot::timeAxisStaysInsideItsBound()
{
    QVERIFY(m_plot->addLine(QStringLiteral("Strobe0")));
    strobe(QStringLiteral("Strobe0"), 1000, 500, 100, 200);
    // A range starting below zero is shifted, not cut, so its width of 100 stays.
    m_plot->xAxis->setRange(-50, 50);
    QCOMPARE(m_plot->xAxis->range().lower, 0.0);
    QCOMPARE(m_plot->xAxis->range().upper, 100.0);
    // Wider than the whole bound, so here the range is cut.
    m_plot->xAxis->setRange(0, 5000);
    QCOMPARE(m_plot->xAxis->range().upper, 1500.0);
    QCOMPARE(m_plot->xAxis->range().lower, 0.0);
    // 150 past the bound, so the range moves back to 1300 to 1500.
    m_plot->xAxis->setRange(1450, 1650);
    QCOMPARE(m_plot->xAxis->range().upper, 1500.0);
    QCOMPARE(m_plot->xAxis->range().size(), 200.0);
}

void tst_ZebStrobeControlPlot::draggingASelectedLineStopsAtItsLimits_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("base");
    QTest::newRow("above 34") << 45.5 << 34.0;
    QTest::newRow("below 1") << 0.2 << 1.0;
}

void tst_ZebStrobeControlPlot::draggingASelectedLineStopsAtItsLimits()
{
    QFETCH(double, target);
    QFETCH(double, base);
    QVERIFY(m_plot->addLine(QStringLiteral("Strobe0")));
    // The pulse ends at 50, so at time 70 the wave is back on its base and a press at level 33
    // meets it. Without a delay the high point is at index 2, not 3.
    strobe(QStringLiteral("Strobe0"), 100, 0, 0, 50);
    m_plot->setTimeRange(0, 100);
    QCPGraph* line = m_plot->line(QStringLiteral("Strobe0"));
    line->setSelection(QCPDataSelection(line->data()->dataRange()));
    QTest::mousePress(m_plot.get(), Qt::LeftButton, {}, pixel(70, 33));
    QVERIFY(m_plot->isDragging());
    // Built by hand so that the move carries the left button as held.
    QMouseEvent move(QEvent::MouseMove, pixel(70, target), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_plot.get(), &move);
    QCOMPARE(line->data()->constBegin()->value, base);
    // The wave keeps its shape on the new base.
    QCOMPARE(points(QStringLiteral("Strobe0")).at(2).y(), base + 4);
    line->setSelection(QCPDataSelection(line->data()->dataRange()));
    QTest::mouseRelease(m_plot.get(), Qt::LeftButton, {}, pixel(70, target));
    QVERIFY(!m_plot->isDragging());
    // Range dragging has to be on after the release, or the axes could no longer be panned with
    // the mouse.
    QVERIFY(m_plot->interactions().testFlag(QCP::iRangeDrag));
}

void tst_ZebStrobeControlPlot::hoverReportsLineStateAndTime()
{
    QVERIFY(m_plot->addLine(QStringLiteral("Strobe0")));
    strobe(QStringLiteral("Strobe0"), 1000, 500, 100, 200);
    m_plot->setTimeRange(0, 500);
    // Pixel positions come from the laid out axis rectangle, so the plot is brought up to date
    // before they are computed.
    m_plot->replot();
    QSignalSpy hovered(m_plot.get(), &ZebStrobeControlPlot::lineHovered);
    // Time 250.4 is inside the pulse from 100 to 300, and 37.5 is half a unit above the high level
    // of 37.
    QMouseEvent high(QEvent::MouseMove, QPointF(m_plot->xAxis->coordToPixel(250.4), m_plot->yAxis->coordToPixel(37.5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_plot.get(), &high);
    QCOMPARE(hovered.size(), 1);
    QCOMPARE(hovered.first(), (QList<QVariant>{"Strobe0", "On", "250 us"}));
    QMouseEvent low(QEvent::MouseMove, QPointF(m_plot->xAxis->coordToPixel(50.4), m_plot->yAxis->coordToPixel(33.5)),
                    Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_plot.get(), &low);
    QCOMPARE(hovered.size(), 2);
    QCOMPARE(hovered.last(), (QList<QVariant>{"Strobe0", "Off", "50 us"}));
    // Between the levels nothing.
    QMouseEvent between(QEvent::MouseMove, QPointF(m_plot->xAxis->coordToPixel(250.4), m_plot->yAxis->coordToPixel(35.5)),
                        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Level 35.5 is 2.5 from the base and 1.5 from the high level, too far for either, so the
    // count stays at 2.
    QApplication::sendEvent(m_plot.get(), &between);
    QCOMPARE(hovered.size(), 2);
}

QTEST_MAIN(tst_ZebStrobeControlPlot)
#include "tst_ZebStrobeControlPlot.moc"
