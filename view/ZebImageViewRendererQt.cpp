#include "ZebImageViewRendererQt.h"

#include "ZebUtil.h"

#include <QPainter>
#include <QRegion>

#include <climits>

// Blue, green, red, unused in memory is QImage::Format_RGB32 only on little-endian machines.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "display images are B,G,R,X in memory");

namespace {

const QColor kBackground(128, 128, 128);

QColor lineColor(int color)
{
    switch (color) {
    case ZebImageViewRenderer::Black:
        return Qt::black;
    case ZebImageViewRenderer::Red:
        return QColor(255, 0, 0);
    case ZebImageViewRenderer::Green:
        return QColor(0, 255, 0);
    case ZebImageViewRenderer::Blue:
        return QColor(0, 0, 255);
    default:
        return Qt::white;
    }
}

} // namespace

ZebImageViewRendererQt::ZebImageViewRendererQt(QWidget* parent)
    : ZebImageViewRenderer(parent)
{
    // Every pixel is painted by drawImage.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ZebImageViewRendererQt::setImage(ZK_BUFFER_INFO image)
{
    m_image = image;
}

QImage ZebImageViewRendererQt::wrap(const ZK_BUFFER_INFO& image)
{
    if (!image.data || image.width == 0 || image.height == 0 || image.width > INT_MAX / 4
        || image.height > INT_MAX)
        return QImage();
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    const auto* bits = static_cast<const uchar*>(image.data);
    if (ZebUtil::isColor(image.pixelType))
        return QImage(bits, width, height, width * 4, QImage::Format_RGB32);
    return QImage(bits, width, height, width, QImage::Format_Grayscale8);
}

void ZebImageViewRendererQt::drawImage(const QRect& source)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    const QRect area = rect();
    const QRect destination(0, 0, qMax(0, m_destination.width()), qMax(0, m_destination.height()));
    const QRect shown = destination & area;

    const QImage frame = wrap(m_image);
    const QRect visible = source & frame.rect();
    if (!frame.isNull() && !destination.isEmpty() && source.width() > 0 && source.height() > 0
        && !visible.isEmpty()) {
        if (visible == source && source.size() == destination.size()) {
            painter.drawImage(QPoint(0, 0), frame, source);
        } else {
            // The part of the source inside the image keeps its share of the destination.
            const double sx = double(destination.width()) / source.width();
            const double sy = double(destination.height()) / source.height();
            const int left = qRound((visible.left() - source.left()) * sx);
            const int top = qRound((visible.top() - source.top()) * sy);
            const int right = qRound((visible.left() + visible.width() - source.left()) * sx);
            const int bottom = qRound((visible.top() + visible.height() - source.top()) * sy);
            const QRect target(left, top, right - left, bottom - top);
            painter.drawImage(target, frame, visible);
            if (target != destination) {
                for (const QRect& uncovered : QRegion(shown).subtracted(QRegion(target)))
                    painter.fillRect(uncovered, Qt::black);
            }
        }
    } else if (!shown.isEmpty()) {
        painter.fillRect(shown, Qt::black);
    }

    if (destination.width() < area.width())
        painter.fillRect(QRect(destination.width(), 0, area.width() - destination.width(),
                               qMin(destination.height(), area.height())),
                         kBackground);
    if (destination.height() < area.height())
        painter.fillRect(QRect(0, destination.height(), area.width(), area.height() - destination.height()),
                         kBackground);

    const int spacing = m_gridSpacing;
    if (!m_gridEnabled || spacing <= 0)
        return;
    // One-pixel lines fixed to the widget, each without its end point.
    const QColor color = lineColor(m_gridColor);
    const int lineHeight = qMin(destination.height(), area.height());
    const int lineWidth = qMin(destination.width(), area.width());
    const int columns = destination.width() / spacing;
    for (int k = 1; k <= columns && k * spacing < area.width(); ++k)
        painter.fillRect(QRect(k * spacing, 0, 1, lineHeight), color);
    const int rows = destination.height() / spacing;
    for (int k = 1; k <= rows && k * spacing < area.height(); ++k)
        painter.fillRect(QRect(0, k * spacing, lineWidth, 1), color);
}
