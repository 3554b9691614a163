#include "ZebPixmapLabel.h"

ZebPixmapLabel::ZebPixmapLabel(QWidget* parent)
    : QLabel(parent, Qt::WindowFlags())
{
    setMinimumSize(1, 1);
    setScaledContents(false);
}

void ZebPixmapLabel::setImage(const QImage& image)
{
    m_image = image;
    setPixmap(scaledPixmap());
}

QImage ZebPixmapLabel::image() const
{
    return m_image;
}

int ZebPixmapLabel::heightForWidth(int width) const
{
    if (m_image.isNull())
        return QLabel::heightForWidth(width);
    return int(double(m_image.height()) * width / m_image.width());
}

QSize ZebPixmapLabel::sizeHint() const
{
    const int w = width();
    return QSize(w, heightForWidth(w));
}

void ZebPixmapLabel::resizeEvent(QResizeEvent* event)
{
    if (!m_image.isNull())
        setPixmap(scaledPixmap());
    QLabel::resizeEvent(event);
}

QPixmap ZebPixmapLabel::scaledPixmap() const
{
    if (m_image.isNull())
        return QPixmap();
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(m_image).scaled(qRound(width() * ratio), qRound(height() * ratio),
                                                        Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
