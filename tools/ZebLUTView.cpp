/*
 * Plots a look-up table as a curve and lets the user change it with mouse and keyboard. In mode 0
 * the rows are edited directly; in mode 1 the user edits a line of knee points, from which
 * _applyKnee recomputes the rows. Edits go through _setRow into the model, which stays silent, and
 * then through _notifyRows, which leads to dataChanged and brings the new values into the curve.
 * Without that second step the curve would stay stale. Mouse and key events come through an event
 * filter and are seen here before the plot handles them.
 */
#include "ZebLUTView.h"

#include "ZebAddPointDlg.h"
#include "ZebLUTModel.h"
#include "ZebUtil.h"

#include <qcustomplot.h>

#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
const QString kManualTitle = QStringLiteral("Look-up Table Values (Manual)");
const QString kKneeTitle = QStringLiteral("Look-up Table Values (Knee)");
// Lower ends of the visible range, shared by all tables; the upper ends depend on the table and
// come from _updateBounds.
const double kXLower = -500;
const double kYLower = -100;
// A press further than this (in table positions) from the selected knee starts no drag.
const double kGrabDistance = 15;

double clamp(double v, double lo, double hi)
{
    // The lower limit wins when the limits cross: with limits 0 and -1, as for an empty table, the
    // result is 0.
    return std::max(lo, std::min(v, hi));
}

int roundAway(double v)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::round(v));
}
} // namespace

ZebLUTView::ZebLUTView(QWidget* parent)
    : QAbstractItemView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    m_plot = new QCustomPlot(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    _setupPlot();
    // The plot covers the whole view and receives the mouse and keys itself, so the view has to
    // listen in on it.
    m_plot->installEventFilter(this);
    m_plot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_plot, &QWidget::customContextMenuRequested, this, &ZebLUTView::_onContextMenuRequested);
    connect(m_plot->xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), this,
            &ZebLUTView::_onXAxisRangeChanged);
    connect(m_plot->yAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), this,
            &ZebLUTView::_onYAxisRangeChanged);
}

void ZebLUTView::_setupPlot()
{
    QCPAxisRect* rect = m_plot->axisRect();
    rect->setupFullAxesBox(false);
    for (QCPAxis* axis : {m_plot->xAxis, m_plot->yAxis}) {
        // Eight ticks on x: sixteen labels of four digits run together on a chart of this width.
        axis->ticker()->setTickCount(axis == m_plot->xAxis ? 8 : 10);
        axis->setTickLength(4, 4);
        axis->setSubTickLength(3, 0);
    }
    // The new row 0 pushes the axis rectangle down to row 1 and makes room for the title.
    m_plot->plotLayout()->insertRow(0);
    QFont titleFont(QStringLiteral("sans"), 15);
    titleFont.setBold(true);
    m_title = new QCPTextElement(m_plot, QString(), titleFont);
    m_plot->plotLayout()->addElement(0, 0, m_title);

    const QPen pen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    m_curve = m_plot->addGraph();
    m_curve->setLineStyle(QCPGraph::lsLine);
    m_curve->setPen(pen);
    m_curve->setVisible(true);
    m_knee = m_plot->addGraph();
    m_knee->setLineStyle(QCPGraph::lsLine);
    m_knee->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    m_knee->setPen(pen);
    // At most one knee point can be selected, which is why the selection code looks at the first
    // data range alone.
    m_knee->setSelectable(QCP::stSingleData);
    m_knee->setVisible(false);
}

int ZebLUTView::_maxIndex() const
{
    // Without a model the result is -1, the same as for an empty table, so one test for a negative
    // index covers both.
    return model() ? model()->headerData(0, Qt::Vertical, ZebLUTModel::MaxIndexRole).toInt() : -1;
}

double ZebLUTView::_maxValue() const
{
    return model() ? model()->headerData(0, Qt::Vertical, ZebLUTModel::MaxValueRole).toDouble() : 0.0;
}

// Loads a whole table. Both graphs are emptied first, so a null model leaves a blank plot and no
// points of the former table survive.
void ZebLUTView::setModel(QAbstractItemModel* newModel)
{
    if (newModel == model())
        return;
    m_curve->data()->clear();
    m_knee->data()->clear();
    QAbstractItemView::setModel(newModel);
    if (!newModel)
        return;

    const QVariant fontValue = newModel->headerData(0, Qt::Horizontal, Qt::FontRole);
    const QFont font = fontValue.canConvert<QFont>() ? fontValue.value<QFont>() : QFont();
    m_plot->xAxis->setLabel(newModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString());
    m_plot->yAxis->setLabel(newModel->headerData(0, Qt::Vertical, Qt::DisplayRole).toString());
    m_plot->xAxis->setLabelFont(font);
    m_plot->yAxis->setLabelFont(font);

    const int rows = newModel->rowCount();
    QVector<double> keys(rows), values(rows);
    for (int r = 0; r < rows; ++r) {
        keys[r] = r;
        values[r] = newModel->index(r, 0).data(Qt::DisplayRole).toDouble();
    }
    // The keys are the row numbers in ascending order, so the graph is told that no sorting is
    // needed.
    m_curve->setData(keys, values, true);
    // Must come before the rescale: rescaling changes the axis ranges, and the range handlers
    // limit them to these bounds.
    _updateBounds();
    m_curve->rescaleAxes(true);

    // The knee line starts as the straight diagonal from (0, 0) to the last index at full value.
    // These two end points are kept by dragging and removing alike.
    m_knee->addData(0, 0);
    m_knee->addData(_maxIndex(), _maxValue());

    // A new table is shown in manual mode. If mode 0 is already set, title and visibility stay as
    // they are and this block does not replot.
    if (m_mode != 0) {
        m_title->setText(kManualTitle);
        m_plot->setInteractions(QCP::iRangeDrag);
        m_curve->setVisible(true);
        m_knee->setVisible(false);
        m_plot->replot(QCustomPlot::rpRefreshHint);
        m_mode = 0;
    }
}

// Large tables (or 12-bit outputs) get bounds that cover them; small ones keep -500 … 5000, -100 … 300.
void ZebLUTView::_updateBounds()
{
    const QAbstractItemModel* m = model();
    // A table of 4096 rows needs 4505.6 and keeps 5000; one of 65536 rows gets 72089.6. A largest
    // value of 4095 raises the y bound from 300 to 4504.5.
    m_xUpper = std::max(5000.0, m ? 1.1 * m->rowCount() : 0.0);
    m_yUpper = std::max(300.0, m ? 1.1 * _maxValue() : 0.0);
}

void ZebLUTView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    if (!bottomRight.isValid() || !model())
        return;
    QCPGraphDataContainer* data = m_curve->data().data();
    // topLeft may be invalid and then has row -1, so the loop starts at 0 at the earliest.
    for (int row = std::max(0, topLeft.row()); row <= bottomRight.row(); ++row) {
        // findBegin returns the first point whose key is not below the row, as a const iterator;
        // its offset is used to get a writable one.
        const double value = model()->index(row, 0).data(Qt::DisplayRole).toDouble();
        // The row's point is changed in place, or added when it is missing.
        auto it = data->begin() + (data->findBegin(row, false) - data->constBegin());
        if (it != data->end() && it->key == row)
            it->value = value;
        else
            m_curve->addData(row, value);
    }
    // The value axis may grow here but does not shrink, so the picture stays steady while values
    // are drawn.
    m_curve->rescaleValueAxis(true, false);
    if (m_curve->visible())
        m_plot->replot(QCustomPlot::rpRefreshHint);
}

// Switching modes writes nothing to the model: the knee line reaches the table only at the next
// change of its points.
void ZebLUTView::setKneeMode(int mode)
{
    if (mode == m_mode)
        return;
    // Any other mode is merely stored. The editing methods test for 0 or 1, so it turns editing
    // off.
    if (mode == 0 || mode == 1) {
        const bool knee = mode == 1;
        if (m_plot->plotLayout()->element(0, 0) == m_title)
            m_title->setText(knee ? kKneeTitle : kManualTitle);
        m_plot->setInteractions(knee ? QCP::iRangeDrag | QCP::iSelectPlottables : QCP::Interactions(QCP::iRangeDrag));
        m_curve->setVisible(!knee);
        m_knee->setVisible(knee);
    }
    m_plot->replot(QCustomPlot::rpRefreshHint);
    m_mode = mode;
}

// Writes one row without telling anyone. Callers write all their rows first and then call
// _notifyRows once, which saves a replot per row.
void ZebLUTView::_setRow(int row, const QVariant& value)
{
    model()->setData(model()->index(row, 0), value, Qt::EditRole);
}

void ZebLUTView::_notifyRows(int first, int last)
{
    const int rows = model()->rowCount();
    // The range is cut to the table here, because notifyRows would drop one that is too long.
    first = std::max(first, 0);
    last = std::min(last, rows - 1);
    if (last < first)
        return;
    // setData notifies nobody, so the view announces the rows for the model.
    if (auto* lut = dynamic_cast<ZebLUTModel*>(model()))
        lut->notifyRows(first, last);
    else
        dataChanged(model()->index(first, 0), model()->index(last, 0));
}

// Replaces the whole table by a gamma curve; the previous values do not enter the result.
void ZebLUTView::applyGamma(double gamma)
{
    if (m_mode != 0 || !model())
        return;
    const int count = model()->rowCount();
    const double max = _maxValue();
    if (count <= 0 || max <= 0)
        return;
    // When there are more rows than output levels, neighbouring rows share a level: 4096 rows with
    // a maximum of 255 give a step of 16. The lower limit of 1 prevents a division by zero when
    // there are fewer rows than levels.
    const int step = std::max(1, int(std::trunc(count / max)));
    for (int i = 0; i < count; ++i) {
        // With that step, row 816 has level 51, which is 0.2 of 255; a gamma of 2 makes it 0.04,
        // so 10.2 is stored. The fraction is kept.
        const int level = i / step;
        _setRow(i, std::pow(level / max, gamma) * max);
    }
    _notifyRows(0, count - 1);
}

void ZebLUTView::invert()
{
    if (m_mode != 0 || !model())
        return;
    model()->setData(QModelIndex(), 0, ZebLUTModel::InvertRole);
    _notifyRows(0, model()->rowCount() - 1);
}

void ZebLUTView::getLutValues(QVector<double>& values) const
{
    if (!model())
        return;
    const int rows = model()->rowCount();
    // The values are appended, so anything already in the caller's vector stays in front of them.
    values.reserve(values.size() + rows);
    for (int r = 0; r < rows; ++r)
        values.append(model()->index(r, 0).data(Qt::DisplayRole).toDouble());
}

void ZebLUTView::_setZoom(bool on)
{
    m_plot->setInteraction(QCP::iRangeZoom, on);
}

// Returning false lets the plot handle the event as well, so its own selection and range dragging
// still work.
bool ZebLUTView::eventFilter(QObject* object, QEvent* event)
{
    if (object != m_plot)
        return QAbstractItemView::eventFilter(object, event);
    bool delegate = true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        _plotMousePressEvent(static_cast<QMouseEvent*>(event), delegate);
        return false;
    case QEvent::MouseMove:
        _plotMouseMoveEvent(static_cast<QMouseEvent*>(event), delegate);
        // A move used for drawing or for dragging a knee is kept from the plot, which would
        // otherwise shift the axis range at the same time.
        return !delegate;
    case QEvent::MouseButtonRelease:
        _plotMouseReleaseEvent(static_cast<QMouseEvent*>(event), delegate);
        return false;
    case QEvent::KeyPress:
        _plotKeyPressEvent(static_cast<QKeyEvent*>(event), delegate);
        return false;
    case QEvent::KeyRelease:
        _plotKeyReleaseEvent(static_cast<QKeyEvent*>(event), delegate);
        return false;
    default:
        return QAbstractItemView::eventFilter(object, event);
    }
}

void ZebLUTView::_plotMousePressEvent(QMouseEvent* event, bool& delegate)
{
    delegate = true;
    if (!model() || event->button() != Qt::LeftButton)
        return;
    const int maxIndex = _maxIndex();
    const double maxValue = _maxValue();
    if (m_mode == 0) {
        if (event->modifiers() & Qt::ControlModifier) {
            // An empty table has no row 0 to write, and the clamp below would still give 0.
            if (maxIndex < 0)
                return;
            const double key = clamp(m_curve->keyAxis()->pixelToCoord(event->pos().x()), 0, maxIndex);
            const double value = clamp(m_curve->valueAxis()->pixelToCoord(event->pos().y()), 0, maxValue);
            // The fraction is cut, so a click at 12.8 changes row 12.
            const int row = int(std::trunc(key));
            _setRow(row, value);
            _notifyRows(row, row);
        } else if (event->modifiers() & Qt::ShiftModifier) {
            // Nothing is written yet; the first move draws from this position.
            m_drawing = true;
            m_lastDrawPos = event->pos();
        }
    } else if (m_mode == 1) {
        if (event->modifiers() & Qt::ControlModifier) {
            // Points added by mouse get whole coordinates, rounded before they are limited, so a
            // click slightly outside the table lands on its edge.
            const int key = int(clamp(roundAway(m_knee->keyAxis()->pixelToCoord(event->pos().x())), 0,
                                      std::trunc(double(maxIndex))));
            const int value = int(clamp(roundAway(m_knee->valueAxis()->pixelToCoord(event->pos().y())), 0,
                                        std::trunc(maxValue)));
            _addPoint(key, value);
        }
        double key = 0;
        // The filter runs before the plot's own handler, so this tests the point selected by an
        // earlier click, not by this press.
        if (_selectionContained(event->pos(), key)) {
            m_dragging = true;
            m_draggedKey = key;
        }
    }
}

void ZebLUTView::_plotMouseReleaseEvent(QMouseEvent*, bool& delegate)
{
    delegate = true;
    m_drawing = false;
    if (m_dragging) {
        // The table is recomputed once, when the button is released; during the drag only the knee
        // line moves.
        _applyKnee();
        m_dragging = false;
    }
}

void ZebLUTView::_plotMouseMoveEvent(QMouseEvent* event, bool& delegate)
{
    delegate = true;
    if (!model())
        return;
    const double maxIndex = _maxIndex();
    const double maxValue = _maxValue();
    if (m_mode == 1 && m_dragging) {
        QCPGraphDataContainer* data = m_knee->data().data();
        // With fewer than three points there is nothing between the end points to drag.
        if (data->size() < 3)
            return;
        // The end points never move; the one being dragged stays strictly between its neighbours.
        for (auto it = data->begin() + 1; it != data->end() - 1; ++it) {
            // The exact comparison works because m_draggedKey is a copy of the point's key and is
            // renewed with each step.
            if (it->key != m_draggedKey)
                continue;
            const double key = m_knee->keyAxis()->pixelToCoord(event->pos().x());
            const double value = clamp(m_knee->valueAxis()->pixelToCoord(event->pos().y()), 0, maxValue);
            // Staying strictly between the neighbours keeps the points sorted, so they can be
            // changed in place. With neighbours at 100 and 300, a pointer at 310 leaves the point
            // where it was, its value included.
            if (key < maxIndex && key > (it - 1)->key && key < (it + 1)->key) {
                it->key = key;
                it->value = value;
                m_draggedKey = key;
            }
            break;
        }
        m_plot->replot(QCustomPlot::rpRefreshHint);
        delegate = false;
    } else if (m_mode == 0 && m_drawing && (event->modifiers() & Qt::ShiftModifier)) {
        const QCPAxis* keyAxis = m_curve->keyAxis();
        const double a = keyAxis->pixelToCoord(event->pos().x());
        const double b = keyAxis->pixelToCoord(m_lastDrawPos.x());
        // Mouse moves can skip several rows, so the whole span since the last position is filled,
        // in either direction.
        const double lo = std::min(a, b), hi = std::max(a, b);
        const QCPGraphDataContainer* data = m_curve->data().data();
        if (!data->isEmpty()) {
            // From the last point below lo to the first point above hi.
            auto first = data->findBegin(lo, true);
            auto last = data->findEnd(hi, true);
            const double value = clamp(m_curve->valueAxis()->pixelToCoord(event->pos().y()), 0, maxValue);
            int firstRow = -1, lastRow = -1;
            QVector<int> rows;
            // The row numbers are copied first, so no iterator into the curve is needed while the
            // table and the curve change.
            for (auto it = first; it != last; ++it)
                rows << int(std::trunc(it->key));
            for (int row : rows) {
                _setRow(row, value);
                if (firstRow < 0)
                    firstRow = row;
                lastRow = row;
            }
            if (firstRow >= 0)
                _notifyRows(firstRow, lastRow);
        }
        m_lastDrawPos = event->pos();
        delegate = false;
    }
}

void ZebLUTView::_plotKeyPressEvent(QKeyEvent* event, bool& delegate)
{
    delegate = true;
    if (m_mode == 1 && event->key() == Qt::Key_Delete)
        _removeSelectedPoint();
    // Wheel zoom is available only while Ctrl is held; the key release turns it off again.
    if (event->key() == Qt::Key_Control)
        _setZoom(true);
}

void ZebLUTView::_plotKeyReleaseEvent(QKeyEvent* event, bool& delegate)
{
    delegate = true;
    if (event->key() == Qt::Key_Control)
        _setZoom(false);
}

void ZebLUTView::_onContextMenuRequested(const QPoint& pos)
{
    if (m_mode == 1 && m_plot->axisRect()->rect().contains(pos))
        _createContextMenu(pos);
}

// Tells whether a press may drag the selected knee point; selectedKey is set only when the answer
// is true.
bool ZebLUTView::_selectionContained(const QPoint& pos, double& selectedKey)
{
    const QCPDataSelection selection = m_knee->selection();
    const QCPGraphDataContainer* data = m_knee->data().data();
    if (selection.isEmpty() || data->isEmpty())
        return false;
    const int selected = selection.dataRange(0).begin();
    if (selected < 0 || selected >= data->size())
        return false;
    const double key = data->at(selected)->key;
    // The end points are fixed, so a press on one of them starts no drag.
    if (key == data->constBegin()->key || key == (data->constEnd() - 1)->key)
        return false;
    const double pressKey = m_knee->keyAxis()->pixelToCoord(pos.x());
    // Only the distance along x counts. For a point at 100, a press at 112 grabs it at whatever
    // height, and one at 116 does not.
    if (std::abs(pressKey - key) > kGrabDistance)
        return false;
    selectedKey = key;
    return true;
}

void ZebLUTView::_createContextMenu(const QPoint& pos)
{
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu must outlive this method and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Add Point..."), this, &ZebLUTView::_onActionAddPoint);
    QAction* remove = menu->addAction(tr("Remove Selected Point"), this, &ZebLUTView::_onActionRemovePoint);
    // Enabled for a selected end point too, but _removeSelectedPoint then leaves the line
    // unchanged.
    remove->setEnabled(!m_knee->selection().isEmpty());
    menu->popup(m_plot->mapToGlobal(pos));
}

void ZebLUTView::_onActionAddPoint()
{
    if (!model())
        return;
    // The dialog gets whole limits, and an empty table's index of -1 is raised to 0.
    ZebAddPointDlg dialog(std::max(0, _maxIndex()), int(std::trunc(_maxValue())));
    if (dialog.exec() == QDialog::Accepted)
        _addPoint(dialog.point().x(), dialog.point().y());
}

void ZebLUTView::_onActionRemovePoint()
{
    _removeSelectedPoint();
}

void ZebLUTView::_addPoint(int key, int value)
{
    const QCPGraphDataContainer* data = m_knee->data().data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        if (it->key == key && it->value == value)
            return;
    m_knee->addData(key, value);
    _applyKnee();
    m_plot->replot(QCustomPlot::rpRefreshHint);
}

void ZebLUTView::_removeSelectedPoint()
{
    const QCPDataSelection selection = m_knee->selection();
    QCPGraphDataContainer* data = m_knee->data().data();
    if (selection.isEmpty() || data->size() < 3)
        return;
    const int selected = selection.dataRange(0).begin();
    // The first and last points hold the line across the whole table and cannot be removed.
    if (selected <= 0 || selected >= data->size() - 1)
        return;
    const double key = data->at(selected)->key;
    if (key == data->constBegin()->key || key == (data->constEnd() - 1)->key)
        return;
    // Cleared before the removal, because the selection is held by position and would afterwards
    // refer to the following point.
    m_knee->setSelection(QCPDataSelection());
    data->remove(key);
    _applyKnee();
    m_plot->replot(QCustomPlot::rpRefreshHint);
}

void ZebLUTView::_applyKnee()
{
    if (m_mode != 1 || !model())
        return;
    const QCPGraphDataContainer* data = m_knee->data().data();
    if (data->isEmpty())
        return;
    const int rows = model()->rowCount();
    // Walks the line segment by segment. The points (0, 0), (4, 8) and (8, 8) give 0, 2, 4, 6 for
    // rows 0 to 3 and 8 for rows 4 to 7; each segment leaves out its end row.
    for (auto p = data->constBegin(), q = p + 1; q != data->constEnd(); ++p, ++q) {
        // Two points with the same key form a vertical step that covers no row, and its slope
        // would divide by zero.
        if (q->key == p->key)
            continue;
        const double slope = (q->value - p->value) / (q->key - p->key);
        const double intercept = p->value - p->key * slope;
        // A dragged point can have a fractional key such as 10.4. Both segments then compute row
        // 10, and the later one wins.
        for (int i = int(std::trunc(p->key)); q->key > i; ++i)
            if (i >= 0 && i < rows)
                _setRow(i, roundAway(i * slope + intercept));
    }
    // The last knee point's own row takes its value too.
    const auto last = data->constEnd() - 1;
    // No segment starts at the last point, so without this step its row would keep the old value.
    const int lastRow = int(std::trunc(last->key));
    if (lastRow >= 0 && lastRow < rows)
        _setRow(lastRow, roundAway(last->value));
    _notifyRows(0, _maxIndex());
}

void ZebLUTView::_onXAxisRangeChanged(const QCPRange& range)
{
    // The bound is read at each change, so a newly set table takes effect without connecting
    // again.
    ZebUtil::clampAxisRange(qobject_cast<QCPAxis*>(sender()), range, QCPRange(kXLower, m_xUpper));
}

void ZebLUTView::_onYAxisRangeChanged(const QCPRange& range)
{
    ZebUtil::clampAxisRange(qobject_cast<QCPAxis*>(sender()), range, QCPRange(kYLower, m_yUpper));
}
