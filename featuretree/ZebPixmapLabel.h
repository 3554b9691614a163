#pragma once

#include <QImage>
#include <QLabel>

// A label that keeps an image and shows it scaled to its size, sharp on
// high-density screens.
class ZebPixmapLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ZebPixmapLabel(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

public slots:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap scaledPixmap() const;

    QImage m_image;
};
