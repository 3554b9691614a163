#pragma once

#include <QGraphicsScene>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>

class QGraphicsRectItem;

// The source scene of the colour correction: the user drags a rectangle
// over the 24-patch chart of the image and the scene lays 6 x 4 patch
// squares into it, each holding the top-left corner of the block that the
// measurement averages (item data key 0, image pixels).
class CustomScene : public QGraphicsScene
{
    Q_OBJECT

public:
    CustomScene();
    ~CustomScene() override;

    // Drops the chart's squares and every item of the scene (the image too);
    // the chart rectangle stays.
    void clearRects();

    QRectF chartRect() const { return m_chart; }
    QGraphicsRectItem* outline() const { return m_outline; }
    // The patch squares in patch order: row by row from the top, left to right.
    QList<QGraphicsRectItem*> patches() const;

    static QPen thinPen();
    static QPen patchPen();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void _renewOutline();
    // Lays the squares from the chart rectangle; false when it was dragged
    // to the left or upwards.
    bool _layPatches();

    QGraphicsRectItem* m_outline = nullptr;
    QPointF m_origin;
    QRectF m_chart;
};
