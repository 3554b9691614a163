#pragma once

#include <QImage>

#include "ZebImageViewRenderer.h"

// Renderer that paints with QPainter straight from the display buffer's
// memory: the memory is wrapped in a QImage at paint time, never copied,
// and scaled without smoothing (nearest pixel).
class ZebImageViewRendererQt : public ZebImageViewRenderer
{
    Q_OBJECT

public:
    explicit ZebImageViewRendererQt(QWidget* parent = nullptr);

    void setImage(ZK_BUFFER_INFO image) override;
    void drawImage(const QRect& source) override;

    // The record's display memory as a read-only image sharing that memory:
    // 8-bit grey, or for colour formats 32 bits a pixel with the bytes blue,
    // green, red, unused. Null without data or with an unusable size.
    static QImage wrap(const ZK_BUFFER_INFO& image);
};
