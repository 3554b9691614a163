#pragma once

#include <QImage>

#include "ZebImageViewRenderer.h"
#include "ZebNearestScaler.h"

class QPainter;

// Renderer that paints from the display buffer's memory: the memory is
// wrapped in a QImage at paint time, never copied, and sampled to the
// destination by nearest pixel, without smoothing, over a few threads. On a
// plain 32-bit raster device the samples go straight into the device's
// pixels; elsewhere into an image of the widget's part of the destination,
// kept across frames and drawn unscaled (a 32-bit image at 100 % is drawn as
// it is, and with a device pixel ratio other than 1 QPainter scales).
class ZebImageViewRendererQt : public ZebImageViewRenderer
{
    Q_OBJECT

public:
    explicit ZebImageViewRendererQt(QWidget* parent = nullptr);

    void setImage(ZK_BUFFER_INFO image) override;
    void drawImage(const QRect& source) override;

    // The record's display memory as a read-only image sharing that memory:
    // 8-bit grey, or for colour formats 32 bits a pixel with the bytes blue,
    // green, red, unused. Null without data, with an unusable size, or when
    // the record's memory is smaller than its width and height need.
    static QImage wrap(const ZK_BUFFER_INFO& image);

private:
    bool sampleIntoDevice(QPainter& painter, const QImage& frame, const QRect& source, const QSize& size,
                          const QRect& shown);

    ZebNearestScaler m_scaler;
    QImage m_scaled;
};
