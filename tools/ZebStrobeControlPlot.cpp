/*
 * Draws each named strobe signal as a step line over time in microseconds. A line's delay,
 * duration, limits and polarity live in a record that its graph points to; the setters find the
 * graph by name, change the record and let _redrawLine rebuild the points. The first point of a
 * graph stores the line's base height, which redrawing, dragging and the hover report all rely on.
 * Dragging with a line selected moves that line up or down, otherwise it scrolls the time axis,
 * whose range is checked against 0 to m_timeBound.
 */
#include "ZebStrobeControlPlot.h"

#include "ZebUtil.h"

#include <algorithm>

ZebStrobeControlPlot::ZebStrobeControlPlot(QWidget* parent)
    : QCustomPlot(parent)
{
    qRegisterMetaType<PZebStrobeData>("PZebStrobeData");
    _setupPlot();
}

ZebStrobeControlPlot::~ZebStrobeControlPlot() = default;

void ZebStrobeControlPlot::_setupPlot()
{
    setBackground(QBrush(Qt::black));
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables | QCP::iSelectLegend);
    const QPen white(QBrush(Qt::white), 1);

    yAxis->grid()->setVisible(false);
    yAxis->setBasePen(white);
    yAxis->setTicks(false);
    yAxis->setTickLabels(false);
    yAxis->setRange(0, 48);

    xAxis->setBasePen(white);
    xAxis->setTickPen(QPen(Qt::white));
    xAxis->setTickLength(3, 5);
    xAxis->setSubTickPen(QPen(Qt::white));
    xAxis->setSubTicks(true);
    xAxis->setSubTickLength(2, 2);
    xAxis->setTickLabelColor(Qt::white);
    xAxis->setLabel(QStringLiteral("Time (us)"));
    xAxis->setLabelColor(Qt::white);
    xAxis->setLabelFont(QFont(QStringLiteral("sans"), 10, QFont::Bold));
    xAxis->setRange(0, 100);
    xAxis->ticker()->setTickCount(10);

    for (QCPAxis* frame : {xAxis2, yAxis2}) {
        frame->setVisible(true);
        frame->setBasePen(white);
        frame->setTicks(false);
        frame->setTickLabels(false);
    }

    // Zoom and scroll act on time only; the vertical scale must stay at 0 to 48, which the line
    // heights are laid out for.
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);

    QFont legendFont = font();
    legendFont.setPointSize(9);
    legend->setFont(legendFont);
    QFont selectedFont = legendFont;
    selectedFont.setBold(true);
    legend->setSelectedFont(selectedFont);
    legend->setBrush(QBrush(Qt::black));
    legend->setTextColor(Qt::white);
    legend->setBorderPen(QPen(Qt::white));
    legend->setSelectedTextColor(Qt::yellow);
    legend->setSelectedIconBorderPen(QPen(Qt::yellow));
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    legend->setVisible(true);
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignHCenter);

    // Connected after the first setRange, so the initial 0 to 100 does not pass through the slot.
    connect(xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), this,
            &ZebStrobeControlPlot::_onXAxisRangeChanged);
}

// Ignores case, so addLine refuses "line1" once "Line1" exists.
QCPGraph* ZebStrobeControlPlot::_findLine(const QString& name) const
{
    for (int i = 0; i < graphCount(); ++i) {
        if (graph(i)->name().compare(name, Qt::CaseInsensitive) == 0)
            return graph(i);
    }
    return nullptr;
}

// Accepts null and then returns null, so the setters can pass on the result of _findLine and test
// only the record.
ZebStrobeData* ZebStrobeControlPlot::_record(QCPGraph* line)
{
    const QVariant data = line ? line->property("Data") : QVariant();
    return data.canConvert<PZebStrobeData>() ? data.value<PZebStrobeData>() : nullptr;
}

bool ZebStrobeControlPlot::addLine(const QString& name)
{
    if (_findLine(name) || graphCount() >= kMaxLines)
        return false;
    QCPGraph* line = addGraph();
    line->setPen(QPen(QBrush(Qt::green), 2, Qt::SolidLine));
    line->setLineStyle(QCPGraph::lsStepLeft);
    line->setName(name);
    m_records.push_back(std::make_unique<ZebStrobeData>());
    m_records.back()->name = name;
    // The graph keeps a bare pointer while m_records owns the record. Each record is allocated
    // separately, so the pointer stays valid when the vector grows.
    line->setProperty("Data", QVariant::fromValue(PZebStrobeData(m_records.back().get())));
    // The new graph is already counted, so the first line sits at 33, the second at 25, the third
    // at 17. A pulse is 4 high, which leaves a gap of 4 between neighbours.
    line->addData(0, 41 - 8 * graphCount());
    replot(QCustomPlot::rpRefreshHint);
    return true;
}

void ZebStrobeControlPlot::_redrawLine(QCPGraph* line)
{
    ZebStrobeData* record = _record(line);
    if (!record)
        return;
    // The base must be read before the points are cleared, since it is stored nowhere else.
    const double base = line->data()->isEmpty() ? 0.0 : line->data()->constBegin()->value;
    // With base 33, a normal line idles at 33 and pulses to 37; an inverted one idles at 37 and
    // drops to 33.
    const double idle = record->inverted ? base + 4 : base;
    const double active = record->inverted ? base : base + 4;
    line->data()->clear();
    // The first point holds the base even for an inverted line. The idle level starts kEpsilon
    // later, so this point stays first and the next redraw finds the base again.
    line->addData(0, base);
    line->addData(kEpsilon, idle);
    if (record->delay > 0)
        line->addData(record->delay + kEpsilon, idle);
    if (record->duration > 0) {
        // With delay 10 and duration 20 the line turns active just after 10 and idle again just
        // after 30. A duration of 0 draws no pulse.
        line->addData(record->delay + kEpsilon, active);
        line->addData(record->delay + record->duration + kEpsilon, idle);
    }
    line->addData(record->maxDelay + record->maxDuration, idle);
    replot(QCustomPlot::rpRefreshHint);
}

void ZebStrobeControlPlot::setMaxDuration(const QString& name, double x)
{
    QCPGraph* line = _findLine(name);
    if (ZebStrobeData* record = _record(line)) {
        record->maxDuration = x;
        // The bound only grows, so it covers the longest line: a maximum delay of 100 and duration
        // of 500 raise it to at least 600.
        m_timeBound = std::max(m_timeBound, x + record->maxDelay);
        _redrawLine(line);
    }
}

void ZebStrobeControlPlot::setMaxDelay(const QString& name, double x)
{
    QCPGraph* line = _findLine(name);
    if (ZebStrobeData* record = _record(line)) {
        record->maxDelay = x;
        m_timeBound = std::max(m_timeBound, x + record->maxDuration);
        _redrawLine(line);
    }
}

void ZebStrobeControlPlot::setDelay(const QString& name, double x)
{
    QCPGraph* line = _findLine(name);
    ZebStrobeData* record = _record(line);
    // A delay above the limit is ignored and the old one kept, so setMaxDelay has to come first
    // when the limit rises. setDuration works the same way.
    if (record && x <= record->maxDelay) {
        record->delay = x;
        _redrawLine(line);
    }
}

void ZebStrobeControlPlot::setDuration(const QString& name, double x)
{
    QCPGraph* line = _findLine(name);
    ZebStrobeData* record = _record(line);
    if (record && x <= record->maxDuration) {
        record->duration = x;
        _redrawLine(line);
    }
}

void ZebStrobeControlPlot::setPolarity(const QString& name, int activeHigh)
{
    QCPGraph* line = _findLine(name);
    if (ZebStrobeData* record = _record(line)) {
        // Zero inverts the line; any other value means active high.
        record->inverted = activeHigh == 0;
        _redrawLine(line);
    }
}

void ZebStrobeControlPlot::setLineColor(const QString& name, const QColor& color)
{
    if (QCPGraph* line = _findLine(name)) {
        QPen pen = line->pen();
        pen.setColor(color);
        line->setPen(pen);
        replot(QCustomPlot::rpRefreshHint);
    }
}

void ZebStrobeControlPlot::setLinePenStyle(const QString& name, Qt::PenStyle style)
{
    if (QCPGraph* line = _findLine(name)) {
        QPen pen = line->pen();
        pen.setStyle(style);
        line->setPen(pen);
        replot(QCustomPlot::rpRefreshHint);
    }
}

void ZebStrobeControlPlot::setTimeRange(double lower, double upper)
{
    // A changed range is signalled by the axis and so also passes through _onXAxisRangeChanged.
    xAxis->setRange(lower, upper);
    replot(QCustomPlot::rpRefreshHint);
}

void ZebStrobeControlPlot::_onXAxisRangeChanged(QCPRange range)
{
    auto* axis = qobject_cast<QCPAxis*>(sender());
    // sender() is null when the slot is called directly rather than by a signal.
    if (!axis)
        axis = xAxis;
    ZebUtil::clampAxisRange(axis, range, QCPRange(0, m_timeBound));
}

bool ZebStrobeControlPlot::_anySelected() const
{
    for (int i = 0; i < graphCount(); ++i) {
        if (graph(i)->selected())
            return true;
    }
    return false;
}

void ZebStrobeControlPlot::mousePressEvent(QMouseEvent* event)
{
    // Range dragging is switched off before the base class sees the press; otherwise the same
    // movement would scroll the time axis as well.
    if (_anySelected()) {
        m_dragging = true;
        setInteractions(QCP::iRangeZoom | QCP::iSelectPlottables | QCP::iSelectLegend);
    }
    QCustomPlot::mousePressEvent(event);
}

void ZebStrobeControlPlot::mouseReleaseEvent(QMouseEvent* event)
{
    // Gives scrolling back once the drag ends.
    if (_anySelected()) {
        m_dragging = false;
        setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables | QCP::iSelectLegend);
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void ZebStrobeControlPlot::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        for (int i = 0; i < graphCount(); ++i) {
            QCPGraph* line = graph(i);
            if (!line->selected())
                continue;
            // At the upper limit of 34 a pulse reaches 38, still inside the 0 to 48 axis.
            const double base = std::clamp(yAxis->pixelToCoord(event->pos().y()), 1.0, 34.0);
            // Only the base point is left, at the new height, and _redrawLine rebuilds the rest
            // from it and the record.
            line->data()->clear();
            line->addData(0, base);
            _redrawLine(line);
        }
    } else {
        _reportLineStatus(event->pos().x(), event->pos().y());
    }
    QCustomPlot::mouseMoveEvent(event);
}

void ZebStrobeControlPlot::_reportLineStatus(int cursorX, int cursorY)
{
    // Both coordinates are cut to whole units, so the cursor counts as on a line anywhere within
    // the unit above its level.
    const int time = int(xAxis->pixelToCoord(cursorX));
    const int level = int(yAxis->pixelToCoord(cursorY));
    if (time < 0)
        return;
    for (int i = 0; i < graphCount(); ++i) {
        QCPGraph* line = graph(i);
        QSharedPointer<QCPGraphDataContainer> data = line->data();
        if (data->isEmpty())
            continue;
        // Takes the last point before the cursor, whose value a left step holds until the next
        // point. For a pulse from 10 to 30, time 15 finds the point just after 10 and so the
        // active level.
        int index = int(data->findBegin(time, true) - data->constBegin());
        index = std::clamp(index, 0, data->size() - 1);
        const int value = int(data->at(index)->value);
        if (value != level)
            continue;
        const int base = int(data->constBegin()->value);
        // Off and On stand for the lower and upper level, so an inverted line shows On while idle.
        // Cutting to whole numbers keeps the distance of 4: a base of 20.7 gives 20, its upper
        // level 24.7 gives 24.
        if (value == base)
            emit lineHovered(line->name(), QStringLiteral("Off"), QString::number(time) + QStringLiteral(" us"));
        else if (value == base + 4)
            emit lineHovered(line->name(), QStringLiteral("On"), QString::number(time) + QStringLiteral(" us"));
    }
}
