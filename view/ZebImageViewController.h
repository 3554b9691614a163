#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

#include "zkapi.h"

class QLabel;
class QScrollBar;
class ZebImageViewRenderer;

// Geometry of the image view: image size, zoom and grid size, the two
// scroll bars, the visible part of the image and where it goes on screen,
// and the image pixel under the mouse. The image always starts at the
// render widget's top-left corner.
class ZebImageViewController : public QObject
{
    Q_OBJECT

public:
    ZebImageViewController(QScrollBar* verticalScrollBar, QScrollBar* horizontalScrollBar,
                           ZebImageViewRenderer* renderWidget, QLabel* messageLabel,
                           QObject* parent = nullptr);
    ~ZebImageViewController() override;

    void setImage(const ZK_BUFFER_INFO& image);
    void setImageSize(int width, int height, double zoomFactor);
    void setZoomFactor(double zoomFactor);
    void setGridSize(int gridSize);
    void setGridColor(int gridColor);
    void setGridEnabled(bool enabled);

    // Unscaled, or scaled by the zoom factor and rounded.
    QSize imageSize(bool scaled) const;
    double zoomFactor() const { return m_zoomFactor; }
    int gridSize() const { return m_gridSize; }

    void updateScrollBars();
    void updateViewRects();
    // p in render-widget coordinates; (-1, -1) means the mouse left.
    void updateCursorPos(const QPoint& p);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void cursorPosChange(QPoint cursorPos);

private slots:
    void _onScrollBarValueChanged(int value);
    void _onScrollBarRangeChanged(int min, int max);

private:
    // The global mouse position in render-widget coordinates, when it lies on the widget.
    bool _mouseOnRenderWidget(QPoint* p) const;

    QScrollBar* m_verticalScrollBar;
    QScrollBar* m_horizontalScrollBar;
    QLabel* m_messageLabel;
    QSize m_imageSize;
    double m_zoomFactor = 1.0;
    int m_gridSize = 32;
    ZebImageViewRenderer* m_renderWidget;
};
