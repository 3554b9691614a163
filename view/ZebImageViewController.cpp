/*
 * Converts between image pixels, scroll positions and widget pixels. Zoom, grid and image changes
 * go through updateScrollBars, which sets the scroll ranges and ends in updateViewRects, and that
 * hands the renderer its rectangles and triggers the repaint. Scrolling enters at updateViewRects
 * directly. setImageSize has to come before the first setImage, since the size starts as -1 x -1
 * and setImage does not take it from the record.
 */
#include "ZebImageViewController.h"

#include "ZebImageViewRenderer.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace {

// Rounds toward zero, so a position within a pixel maps to that pixel: 3.9 gives 3, where qRound
// would give 4.
int truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace

ZebImageViewController::ZebImageViewController(QScrollBar* verticalScrollBar, QScrollBar* horizontalScrollBar,
                                               ZebImageViewRenderer* renderWidget, QLabel* messageLabel,
                                               QObject* parent)
    : QObject(parent)
    , m_verticalScrollBar(verticalScrollBar)
    , m_horizontalScrollBar(horizontalScrollBar)
    , m_messageLabel(messageLabel)
    , m_imageSize(-1, -1)
    , m_renderWidget(renderWidget)
{
    connect(m_verticalScrollBar, &QScrollBar::valueChanged, this, &ZebImageViewController::_onScrollBarValueChanged);
    connect(m_horizontalScrollBar, &QScrollBar::valueChanged, this,
            &ZebImageViewController::_onScrollBarValueChanged);
    connect(m_verticalScrollBar, &QScrollBar::rangeChanged, this, &ZebImageViewController::_onScrollBarRangeChanged);
    connect(m_horizontalScrollBar, &QScrollBar::rangeChanged, this,
            &ZebImageViewController::_onScrollBarRangeChanged);
    // Mouse moves over the renderer reach this object through eventFilter.
    m_renderWidget->installEventFilter(this);
}

ZebImageViewController::~ZebImageViewController() = default;

void ZebImageViewController::setImage(const ZK_BUFFER_INFO& image)
{
    if (image.width != 0 && image.height != 0) {
        m_renderWidget->setImage(image);
        updateScrollBars();
        return;
    }
    // A message that is already showing keeps its text.
    if (m_messageLabel->isHidden()) {
        m_renderWidget->hide();
        m_messageLabel->show();
        m_messageLabel->setText(QStringLiteral("PIXEL FORMAT NOT SUPPORTED"));
    }
}

void ZebImageViewController::setImageSize(int width, int height, double zoomFactor)
{
    if (width != 0 && height != 0) {
        m_imageSize = QSize(width, height);
        m_zoomFactor = zoomFactor;
        // Also clears the renderer's image record, so memory of the previous image is no longer
        // drawn. The scroll bars are left as they are until the next setImage.
        m_renderWidget->resetView(truncated(width * zoomFactor), truncated(height * zoomFactor));
        m_renderWidget->show();
        m_messageLabel->hide();
        return;
    }
    m_renderWidget->hide();
    m_messageLabel->show();
}

// The factor must not be 0, because updateViewRects and updateCursorPos divide by it. Grid spacing
// is cut to whole screen pixels: 32 at zoom 0.7 is 22.4 and becomes 22.
void ZebImageViewController::setZoomFactor(double zoomFactor)
{
    m_zoomFactor = zoomFactor;
    m_renderWidget->setGridSpacing(truncated(m_gridSize * m_zoomFactor));
    updateScrollBars();
}

void ZebImageViewController::setGridSize(int gridSize)
{
    m_gridSize = gridSize;
    m_renderWidget->setGridSpacing(truncated(m_gridSize * m_zoomFactor));
    updateScrollBars();
}

void ZebImageViewController::setGridColor(int gridColor)
{
    m_renderWidget->setGridColor(gridColor);
    // The renderer only stores the color; the repaint comes from the setViewRects call at the end
    // of this chain. setGridEnabled relies on the same.
    updateScrollBars();
}

void ZebImageViewController::setGridEnabled(bool enabled)
{
    m_renderWidget->setGridEnabled(enabled);
    updateScrollBars();
}

QSize ZebImageViewController::imageSize(bool scaled) const
{
    if (!scaled)
        return m_imageSize;
    return QSize(qRound(m_imageSize.width() * m_zoomFactor), qRound(m_imageSize.height() * m_zoomFactor));
}

// A bar's maximum is the part of the scaled image that does not fit: 1000 pixels at zoom 2 in a
// view 800 wide give 2000 - 800 = 1200. An image that fits gives 0, which also pulls the scroll
// value back to 0.
void ZebImageViewController::updateScrollBars()
{
    const QSize scaled = imageSize(true);
    const QSize view = m_renderWidget->size();

    int maximum = 0;
    if (view.width() < scaled.width()) {
        m_horizontalScrollBar->setPageStep(view.width());
        maximum = scaled.width() - view.width();
    }
    m_horizontalScrollBar->setMaximum(maximum);

    maximum = 0;
    if (view.height() < scaled.height()) {
        m_verticalScrollBar->setPageStep(view.height());
        maximum = scaled.height() - view.height();
    }
    m_verticalScrollBar->setMaximum(maximum);

    // Needed even though the bars' signals lead there too: if no value changed, no signal was
    // sent, and zoom or grid changes would not be painted.
    updateViewRects();
}

void ZebImageViewController::updateViewRects()
{
    const double z = m_zoomFactor;
    const int h = m_horizontalScrollBar->value();
    const int v = m_verticalScrollBar->value();
    const int w = m_imageSize.width();
    const int ih = m_imageSize.height();
    const QSize view = m_renderWidget->size();

    // Rounding up keeps a partly visible last pixel: 800 / 3 is 266.7, so 267 image pixels are
    // taken. At zoom 2 and scroll position 301 the source starts at pixel 150.
    const QRect source(truncated(h / z), truncated(v / z), qMin(int(std::ceil(view.width() / z)), w),
                       qMin(int(std::ceil(view.height() / z)), ih));
    const QRect destination(0, 0, qMin(qRound(w * z), view.width()), qMin(qRound(ih * z), view.height()));
    m_renderWidget->setViewRects(source, destination);
}

void ZebImageViewController::updateCursorPos(const QPoint& p)
{
    if (p.x() == -1 || p.y() == -1) {
        emit cursorPosChange(p);
        return;
    }
    const double z = m_zoomFactor;
    // Scroll position plus widget position is the place in the scaled image: 300 + 41 = 341, which
    // at zoom 2 is pixel 170.
    const int x = m_horizontalScrollBar->value() + p.x();
    const int y = m_verticalScrollBar->value() + p.y();
    const int w = m_imageSize.width();
    const int h = m_imageSize.height();
    if (x > qRound(w * z) || y > qRound(h * z)) {
        m_renderWidget->setCursor(Qt::ArrowCursor);
        emit cursorPosChange(QPoint(-1, -1));
        return;
    }
    m_renderWidget->setCursor(Qt::CrossCursor);
    emit cursorPosChange(QPoint(qMin(truncated(x / z), w), qMin(truncated(y / z), h)));
}

bool ZebImageViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_renderWidget) {
        if (event->type() == QEvent::MouseMove)
            updateCursorPos(static_cast<QMouseEvent*>(event)->pos());
        else if (event->type() == QEvent::Leave)
            updateCursorPos(QPoint(-1, -1));
    }
    // The base class returns false, so the renderer still receives the event.
    return QObject::eventFilter(watched, event);
}

bool ZebImageViewController::_mouseOnRenderWidget(QPoint* p) const
{
    *p = m_renderWidget->mapFromGlobal(QCursor::pos());
    return m_renderWidget->rect().contains(*p);
}

// Scrolling moves the image under a resting mouse without any mouse event, so the pixel position
// is worked out again here.
void ZebImageViewController::_onScrollBarValueChanged(int /*value*/)
{
    QPoint p;
    if (_mouseOnRenderWidget(&p))
        updateCursorPos(p);
    updateViewRects();
}

// The rectangles are not updated here, since updateScrollBars does that once both ranges are set.
void ZebImageViewController::_onScrollBarRangeChanged(int /*min*/, int /*max*/)
{
    QPoint p;
    if (_mouseOnRenderWidget(&p))
        updateCursorPos(p);
}
