/*
 * Keeps the state for painting and leaves the drawing to the subclass's drawImage. Changing the
 * rectangles schedules a repaint, while the grid setters only store their value, so their caller
 * has to trigger one.
 */
#include "ZebImageViewRenderer.h"

#include <QPaintEvent>

#include <cstring>

ZebImageViewRenderer::ZebImageViewRenderer(QWidget* parent)
    : QWidget(parent)
    , m_source(0, 0, 0, 0)
    , m_destination(0, 0, 0, 0)
{
    std::memset(&m_image, 0, sizeof m_image);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setStyleSheet(QStringLiteral("background-color: black"));
    // Without tracking, moves arrive only while a button is pressed, and the cursor position could
    // not follow a plain hover.
    setMouseTracking(true);
    setVisible(true);
}

ZebImageViewRenderer::~ZebImageViewRenderer() = default;

void ZebImageViewRenderer::setViewRects(const QRect& source, const QRect& destination)
{
    m_source = source;
    m_destination = destination;
    update();
}

void ZebImageViewRenderer::resetView(int width, int height)
{
    m_source = QRect(0, 0, 0, 0);
    m_destination = QRect(0, 0, width, height);
    std::memset(&m_image, 0, sizeof m_image);
    update();
}

void ZebImageViewRenderer::setGridSpacing(int spacing)
{
    m_gridSpacing = spacing;
}

void ZebImageViewRenderer::setGridEnabled(bool enabled)
{
    m_gridEnabled = enabled;
}

void ZebImageViewRenderer::setGridColor(int color)
{
    m_gridColor = color;
}

void ZebImageViewRenderer::paintEvent(QPaintEvent* event)
{
    // Only the source is passed; the destination is available to the subclass as m_destination.
    drawImage(m_source);
    event->accept();
}
