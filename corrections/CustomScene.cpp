/*
 * Turns a mouse drag into a grid of 24 patch squares. A press stores the origin, each move with
 * the left button down recomputes the chart rectangle and lays the grid anew, and release lays it
 * if needed and shows it. The squares are children of m_outline, so replacing the outline deletes
 * them with it.
 */
#include "CustomScene.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>

namespace {
QPen chartPen(int width)
{
    QPen pen(QBrush(Qt::white, Qt::SolidPattern), width, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}
} // namespace

CustomScene::CustomScene()
    : QGraphicsScene(nullptr)
    , m_outline(new QGraphicsRectItem)
{
}

CustomScene::~CustomScene()
{
    // Deleting the item takes it out of the scene when it is in it.
    delete m_outline;
}

QPen CustomScene::thinPen()
{
    return chartPen(2);
}

QPen CustomScene::patchPen()
{
    return chartPen(8);
}

void CustomScene::_renewOutline()
{
    delete m_outline;
    m_outline = new QGraphicsRectItem;
}

void CustomScene::clearRects()
{
    // Must come before clear(), which deletes every item in the scene and would leave m_outline
    // dangling.
    _renewOutline();
    clear();
}

QList<QGraphicsRectItem*> CustomScene::patches() const
{
    QList<QGraphicsRectItem*> squares;
    // The cast holds because _layPatches adds only QGraphicsRectItem children.
    for (QGraphicsItem* child : m_outline->childItems())
        squares << static_cast<QGraphicsRectItem*>(child);
    return squares;
}

void CustomScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // m_chart is not reset, so a click without a drag lays the previous chart again on release.
    _renewOutline();
    m_origin = event->scenePos();
    m_outline->setPen(thinPen());
    addItem(m_outline);
    update();
    QGraphicsScene::mousePressEvent(event);
}

void CustomScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Only a drag moves the chart: hovering over the image keeps it.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    _renewOutline();
    m_outline->setPen(thinPen());
    const QPointF pointer = event->scenePos();
    m_chart = QRectF(m_origin.x(), m_origin.y(), pointer.x() - m_origin.x(), pointer.y() - m_origin.y());
    if (_layPatches()) {
        addItem(m_outline);
        update();
    }
}

void CustomScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!_layPatches())
        return;
    if (!m_outline->scene())
        addItem(m_outline);
    update();
    QGraphicsScene::mouseReleaseEvent(event);
}

bool CustomScene::_layPatches()
{
    const int width = int(m_chart.width());
    const int height = int(m_chart.height());
    if (width < 0 || height < 0)
        return false;
    // The grid is laid once per chart rectangle.
    if (!m_outline->childItems().isEmpty())
        return true;
    // Integer steps: a 600 x 400 chart at (10, 20) gives cells of 100 x 100 and squares of side
    // 33. The first cell's centre is (59, 69), so its square starts at (43, 53), which is stored
    // under key 0.
    const int cellW = width / 6;
    const int cellH = height / 4;
    const int side = cellW / 3;
    const int x0 = int(m_chart.x());
    int y = int(m_chart.y());
    for (int row = 0; row < 4; ++row) {
        int x = x0;
        for (int column = 0; column < 6; ++column) {
            const QRect cell(x, y, cellW, cellH);
            QRect square(0, 0, side, side);
            square.moveCenter(cell.center());
            auto* patch = new QGraphicsRectItem(square, m_outline);
            patch->setData(0, square.topLeft());
            patch->setPen(patchPen());
            x += cellW;
        }
        m_outline->setPen(patchPen());
        y += cellH;
    }
    return true;
}
