/*
 * Draws digital line levels as stacked step traces over elapsed time and reports which trace is
 * under the cursor. Each sample passes through addSample, which stamps it with the time since the
 * first one, merges it into a run of equal levels, trims old points and scrolls the axis to the
 * newest time. Trace i occupies the band starting at 2 + 5 * i, and drawing, naming and hover
 * lookup all rely on that formula. A reset makes the next sample the new time origin.
 */
#include "ZebLineStatusPlot.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

ZebLineStatusPlot::ZebLineStatusPlot(QWidget* parent)
    : QCustomPlot(parent)
{
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.elapsed(); };
    _setupPlot();
}

// The clock must return milliseconds and never run backwards, because points are stored in time
// order. Change it before the first sample or follow it with a reset, since the origin was taken
// from the old clock.
void ZebLineStatusPlot::setClock(const std::function<qint64()>& clock)
{
    m_clock = clock;
}

void ZebLineStatusPlot::_setupPlot()
{
    setBackground(QBrush(Qt::black));
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);

    const QPen white(QBrush(Qt::white), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QFont labelFont(QStringLiteral("sans"), 12, QFont::Bold);

    QCPAxis* time = xAxis;
    time->setVisible(true);
    time->setBasePen(white);
    time->setTickPen(QPen(Qt::green));
    time->setTickLength(3, 5);
    time->setSubTickPen(QPen(Qt::green));
    time->setSubTicks(true);
    time->setSubTickLength(2, 2);
    time->setTickLabelColor(Qt::green);
    time->setLabel(QStringLiteral("Elapsed Time"));
    time->setLabelColor(Qt::white);
    time->setLabelFont(labelFont);
    QSharedPointer<QCPAxisTickerTime> timeTicker(new QCPAxisTickerTime);
    timeTicker->setTimeFormat(QStringLiteral("%h:%m:%s.%z"));
    timeTicker->setTickCount(6);
    time->setTicker(timeTicker);
    time->setRange(-60, 0);

    QCPAxis* level = yAxis;
    level->setVisible(true);
    level->setBasePen(QPen(QBrush(Qt::white), 1));
    level->setTickPen(QPen(Qt::green));
    level->setTickLength(0, 5);
    level->setSubTicks(false);
    level->grid()->setVisible(true);
    level->setTickLabelColor(Qt::white);
    QFont tickFont;
    tickFont.setPointSize(10);
    level->setTickLabelFont(tickFont);
    level->setLabel(QStringLiteral("Line Status"));
    level->setLabelColor(Qt::white);
    level->setLabelFont(labelFont);
    QSharedPointer<QCPAxisTickerText> levelTicker(new QCPAxisTickerText);
    // Each trace gets a tick at its base with an empty name. setTraceName and _traceLabel find a
    // trace by this key, so the ticks must exist first.
    for (int i = 0; i < kTraces; ++i)
        levelTicker->addTick(2 + 5 * i, QString());
    level->setTicker(levelTicker);
    level->setRange(0, 42);

    for (QCPAxis* frame : {xAxis2, yAxis2}) {
        frame->setVisible(true);
        frame->setBasePen(QPen(QBrush(Qt::white), 1));
        frame->setTicks(false);
        frame->setTickLabels(false);
    }

    // Graphs are added in trace order, which is what makes graph(i) the graph of trace i. With the
    // step style a level holds until the next point.
    for (int i = 0; i < kTraces; ++i) {
        QCPGraph* trace = addGraph();
        trace->setPen(QPen(Qt::green));
        trace->setLineStyle(QCPGraph::lsStepLeft);
    }

    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeZoomFactor(0.1f);
}

// Leaves the output untouched for an index out of range. Trace 3 has base 17 and high level 21,
// just below the next base, 22.
bool ZebLineStatusPlot::traceBase(int i, int* base)
{
    if (i < 0 || i >= kTraces)
        return false;
    *base = 2 + 5 * i;
    return true;
}

QString ZebLineStatusPlot::_traceLabel(int base) const
{
    auto ticker = yAxis->ticker().dynamicCast<QCPAxisTickerText>();
    if (!ticker || !ticker->ticks().contains(base))
        return QString();
    return ticker->ticks().value(base);
}

bool ZebLineStatusPlot::setTraceName(int i, const QString& name)
{
    int base = 0;
    if (!traceBase(i, &base))
        return false;
    auto ticker = yAxis->ticker().dynamicCast<QCPAxisTickerText>();
    if (!ticker || !ticker->ticks().contains(base))
        return false;
    ticker->ticks()[base] = name;
    // The old samples belong to the former name, so the trace starts empty.
    graph(i)->data()->clear();
    replot(QCustomPlot::rpRefreshHint);
    return true;
}

// The index must be that of an existing trace, as the graph is used directly.
void ZebLineStatusPlot::setTraceVisible(int i, bool visible)
{
    graph(i)->data()->clear();
    graph(i)->setVisible(visible);
    replot(QCustomPlot::rpRefreshHint);
}

void ZebLineStatusPlot::_keepRecent(QCPGraph* trace, double newest)
{
    QSharedPointer<QCPGraphDataContainer> data = trace->data();
    const double cut = newest - kKeptSeconds;
    if (data->isEmpty() || data->constBegin()->key >= cut)
        return;
    // Keep the one point at or before the cut: it holds the level there.
    auto it = data->findBegin(cut, false);
    // The first key lies before the cut, so there is a point to step back to. With a cut at 10 and
    // points at 4, 8 and 12, the search finds 12, steps back to 8, and only 4 is removed.
    if (it == data->constEnd() || it->key > cut)
        --it;
    data->removeBefore(it->key);
}

bool ZebLineStatusPlot::addSample(int i, bool high)
{
    if (m_firstSample) {
        m_startMs = m_clock();
        m_firstSample = false;
    }
    int base = 0;
    if (!traceBase(i, &base))
        return false;
    const double t = double(m_clock() - m_startMs) / 1000.0;
    const double value = high ? base + 4 : base;

    QCPGraph* trace = graph(i);
    QSharedPointer<QCPGraphDataContainer> data = trace->data();
    // A run of equal samples is kept as its first and its newest point.
    const int n = data->size();
    // Two equal points are needed before one can be moved, or the start of the run would be lost.
    // High samples at 0, 1, 2 and 3 s end up as points at 0 and 3.
    if (n >= 2 && (data->constEnd() - 1)->value == value && (data->constEnd() - 2)->value == value)
        (data->end() - 1)->key = t;
    else
        trace->addData(t, value);
    _keepRecent(trace, t);

    // Keeps the zoom width the user chose, but any dragged position jumps back to the newest
    // sample.
    const double width = xAxis->range().size();
    xAxis->setRange(t - width, t);
    // The samples of one poll (up to eight traces) share one replot.
    replot(QCustomPlot::rpQueuedReplot);

    // The curve moves under a resting cursor, so the hover text is refreshed without a mouse
    // event.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (rect().contains(cursor))
        _reportHover(cursor);
    return true;
}

// Switching off stops only dragging; the wheel zoom stays available.
void ZebLineStatusPlot::setInteractive(bool on)
{
    setInteractions(on ? QCP::iRangeDrag | QCP::iRangeZoom : QCP::Interactions(QCP::iRangeZoom));
}

void ZebLineStatusPlot::reset()
{
    m_firstSample = true;
    for (int i = 0; i < graphCount(); ++i)
        graph(i)->data()->clear();
    const double width = xAxis->range().size();
    xAxis->setRange(-width, 0);
    // Turns dragging on again if setInteractive had disabled it.
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    replot(QCustomPlot::rpRefreshHint);
}

// Writes the outputs only when it returns true. The time is elapsed time formatted as a UTC clock,
// so 3725.5 s reads 01:02:05.500.
bool ZebLineStatusPlot::hoverAt(const QPoint& pos, QString* line, QString* state, QString* time) const
{
    const double t = xAxis->pixelToCoord(pos.x());
    // Truncation makes each level a hit zone one unit high. For trace 1, with base 7, a cursor at
    // 7.3 gives OFF, 11.6 gives ON and 9 matches nothing.
    const int level = int(yAxis->pixelToCoord(pos.y()));
    if (t < 0)
        return false;
    for (int i = 0; i < kTraces; ++i) {
        QCPGraph* trace = graph(i);
        if (trace->data()->isEmpty())
            continue;
        const int base = 2 + 5 * i;
        // The expanded search returns the point before t, whose level holds there, or the first
        // point if none is earlier. The trace is not empty, so the result can be dereferenced.
        const double v = trace->data()->findBegin(t, true)->value;
        if (level != int(v))
            continue;
        *line = _traceLabel(base);
        *state = v == base ? QStringLiteral("OFF") : QStringLiteral("ON");
        *time = QDateTime::fromMSecsSinceEpoch(qint64(t * 1000.0), Qt::UTC).toString(QStringLiteral("hh:mm:ss.zzz"));
        return true;
    }
    return false;
}

void ZebLineStatusPlot::_reportHover(const QPoint& pos)
{
    QString line, state, time;
    if (hoverAt(pos, &line, &state, &time))
        emit lineHovered(line, state, time);
}

void ZebLineStatusPlot::mouseMoveEvent(QMouseEvent* event)
{
    _reportHover(event->pos());
    QCustomPlot::mouseMoveEvent(event);
}

void ZebLineStatusPlot::wheelEvent(QWheelEvent* event)
{
    // One wheel step scales the width by ten. Rounding lets a width such as 59.9999 count as 60,
    // so small floating-point errors do not permit a further step out.
    const double width = std::round(xAxis->range().size());
    const int delta = event->angleDelta().y();
    if ((width <= 0.6 && delta > 0) || (width >= 60 && delta < 0)) {
        event->ignore();
        return;
    }
    QCustomPlot::wheelEvent(event);
}
