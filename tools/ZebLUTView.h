/*
 * Presents a look-up table model as an editable curve in a chart while remaining a Qt item view,
 * so the base class wires it to the model and model changes arrive through the dataChanged
 * override. User input comes in through the private plot slots and the event filter. The drawing
 * and dragging state is kept in members because one gesture spans several mouse events.
 */
#pragma once

#include <QAbstractItemView>
#include <QPoint>

class QCPAxis;
class QCPGraph;
class QCPRange;
class QCPTextElement;
class QCustomPlot;

// The LUT model as a curve in a chart. Manual mode draws the table itself
// (Ctrl + click sets a row, Shift + drag draws); knee mode shows knee points
// that are added, dragged and removed, the table following by linear
// interpolation. An item view only to follow the model: no items of its own.
class ZebLUTView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit ZebLUTView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The editor passes 0 for manual mode and 1 for knee mode.
    void setKneeMode(int mode);
    int mode() const { return m_mode; }
    void applyGamma(double gamma);
    void invert();
    void getLutValues(QVector<double>& values) const;

    QCustomPlot* plot() const { return m_plot; }
    QCPGraph* curveGraph() const { return m_curve; }
    QCPGraph* kneeGraph() const { return m_knee; }

    // These overrides, here and in the protected section, are pure virtual in the base class and
    // so must exist. An empty rectangle, an invalid index or no action tells it that there is no
    // item geometry to work with.
    QRect visualRect(const QModelIndex&) const override { return QRect(); }
    void scrollTo(const QModelIndex&, ScrollHint = EnsureVisible) override {}
    QModelIndex indexAt(const QPoint&) const override { return QModelIndex(); }

protected slots:
    // The base class connects the model's signal to this virtual slot, so the parameter list has
    // to stay identical to the inherited one.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;

protected:
    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return QModelIndex(); }
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return QRegion(); }
    bool eventFilter(QObject* object, QEvent* event) override;

private slots:
    void _plotMousePressEvent(QMouseEvent* event, bool& delegate);
    void _plotMouseReleaseEvent(QMouseEvent* event, bool& delegate);
    void _plotMouseMoveEvent(QMouseEvent* event, bool& delegate);
    void _plotKeyPressEvent(QKeyEvent* event, bool& delegate);
    void _plotKeyReleaseEvent(QKeyEvent* event, bool& delegate);
    void _onContextMenuRequested(const QPoint& pos);
    bool _selectionContained(const QPoint& pos, double& selectedKey);
    void _createContextMenu(const QPoint& pos);
    void _onActionAddPoint();
    void _onActionRemovePoint();
    void _onXAxisRangeChanged(const QCPRange& range);
    void _onYAxisRangeChanged(const QCPRange& range);

private:
    void _setupPlot();
    void _addPoint(int key, int value);
    void _removeSelectedPoint();
    void _applyKnee();
    void _updateBounds();
    void _setRow(int row, const QVariant& value);
    void _notifyRows(int first, int last);
    int _maxIndex() const;
    double _maxValue() const;
    void _setZoom(bool on);

    QCustomPlot* m_plot = nullptr;
    QCPTextElement* m_title = nullptr;
    QCPGraph* m_curve = nullptr;
    QCPGraph* m_knee = nullptr;
    // The start value -1 is neither manual (0) nor knee (1), so a view without a mode differs from
    // both.
    int m_mode = -1;
    bool m_drawing = false;
    bool m_dragging = false;
    double m_draggedKey = 0;
    QPoint m_lastDrawPos;
    double m_xUpper = 5000;
    double m_yUpper = 300;
};
