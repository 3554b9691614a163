/*
 * Paints one display image, and optionally a grid, onto a widget. drawImage wraps the stored
 * buffer record as a QImage and brings the requested source rectangle to the destination in one of
 * four ways: sampled straight into the paint device, copied unscaled, sampled into a kept image,
 * or scaled by QPainter. It then fills the widget area beyond the destination and lays the grid on
 * top. Setting an image stores just the record, so the memory it points to has to stay valid while
 * a later paint reads it.
 */
#include "ZebImageViewRendererQt.h"

#include "ZebUtil.h"

#include <QPaintEngine>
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
    // White itself ends up here, as does a number outside the enumeration.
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
    // The limit INT_MAX / 4 keeps width * 4, the length of a colour line, within int. The size
    // test has to come before the wrapping, because QImage takes the length of foreign memory on
    // trust.
    if (!image.data || image.width == 0 || image.height == 0 || image.width > INT_MAX / 4
        || image.height > INT_MAX || image.size < ZebUtil::displaySize(image.width, image.height, image.pixelType))
        return QImage();
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    const auto* bits = static_cast<const uchar*>(image.data);
    if (ZebUtil::isColor(image.pixelType))
        return QImage(bits, width, height, width * 4, QImage::Format_RGB32);
    // The line length is given explicitly because the lines are packed: a grey image 5 pixels wide
    // has 5-byte lines, where QImage would otherwise assume lines padded to 8.
    return QImage(bits, width, height, width, QImage::Format_Grayscale8);
}

// Samples straight into the image the painter paints on, when that is a
// plain 32-bit image the widget maps onto one to one: the pixels the painter
// may touch are written in bands over a few threads.
bool ZebImageViewRendererQt::sampleIntoDevice(QPainter& painter, const QImage& frame, const QRect& source,
                                              const QSize& size, const QRect& shown)
{
    // Writing pixels directly bypasses the painter, so painter clipping, opacity or another
    // composition mode rules it out. Each false return comes before the first write, which leaves
    // the caller free to draw in another way.
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    const auto* target = static_cast<const QImage*>(device);
    if ((target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied)
        || target->devicePixelRatio() != 1.0)
        return false;
    // Only a shift by whole pixels keeps the one-to-one mapping: dx = 12.0 gives offset 12 and
    // passes, while 12.5 rounds to 13, differs from dx and is refused.
    const QTransform transform = painter.deviceTransform();
    const QPoint offset(qRound(transform.dx()), qRound(transform.dy()));
    if (transform.type() > QTransform::TxTranslate || offset.x() != transform.dx() || offset.y() != transform.dy())
        return false;

    // From here on the region is in device coordinates. Cutting it to the target's rectangle keeps
    // the writes below inside the buffer.
    QRegion region = QRegion(shown.translated(offset)) & target->rect();
    const QRegion clip = engine->systemClip();
    if (!clip.isEmpty())
        region &= clip;
    // The buffer the paint engine writes to; bits() could detach a copy.
    auto* bits = const_cast<uchar*>(target->constBits());
    const qsizetype bytesPerLine = target->bytesPerLine();
    for (const QRect& rect : region) {
        // The output address is in device coordinates, but the scaler gets the rectangle in widget
        // coordinates. With offset (10, 20), a device rectangle at (10, 20) is written from byte
        // 20 * bytesPerLine + 40 and passed on as starting at (0, 0).
        uchar* out = bits + rect.y() * bytesPerLine + rect.x() * 4;
        m_scaler.scale(frame, source, size, rect.translated(-offset), out, bytesPerLine);
    }
    return true;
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
        // The order matters: sampleIntoDevice does the drawing as part of the condition, and the
        // branches below are reached only when it returned false.
        if (shown.isEmpty() || sampleIntoDevice(painter, frame, source, destination.size(), shown)) {
            // Drawn, or nothing of it on the widget.
        } else if (frame.format() == QImage::Format_RGB32 && visible == source
                   && source.size() == destination.size()) {
            painter.drawImage(QPoint(0, 0), frame, source);
        } else if (devicePixelRatioF() == 1.0) {
            // Sampled into an image kept across frames, then drawn unscaled.
            if (m_scaled.size() != shown.size())
                m_scaled = QImage(shown.size(), QImage::Format_RGB32);
            m_scaler.scale(frame, source, destination.size(), m_scaled.rect(), m_scaled.bits(),
                           m_scaled.bytesPerLine());
            painter.drawImage(QPoint(0, 0), m_scaled);
        } else {
            // The part of the source inside the image keeps its share of the destination.
            const double sx = double(destination.width()) / source.width();
            const double sy = double(destination.height()) / source.height();
            // Edges are rounded rather than widths, so the strips computed below meet the image
            // exactly. With a source from -10, 100 wide, shown 200 wide, sx is 2 and an image
            // starting at 0 begins at (0 + 10) * 2 = 20.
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

    // The right strip stops at the destination's height and the bottom strip spans the full width,
    // so the corner is filled once. A 200x100 destination in a 300x200 widget leaves 100x100 on
    // the right and 300x100 below.
    if (destination.width() < area.width())
        painter.fillRect(QRect(destination.width(), 0, area.width() - destination.width(),
                               qMin(destination.height(), area.height())),
                         kBackground);
    if (destination.height() < area.height())
        painter.fillRect(QRect(0, destination.height(), area.width(), area.height() - destination.height()),
                         kBackground);

    const int spacing = m_gridSpacing;
    // Leaving on a spacing of zero also protects the divisions below.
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
