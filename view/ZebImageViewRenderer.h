#pragma once

#include <QRect>
#include <QWidget>

#include "zkapi.h"

// Abstract render widget of the image view. It keeps the current display
// image record (not its pixels), the part of the image to draw, where it
// goes and the grid settings; concrete renderers draw from the record's
// memory at paint time, so that memory must stay valid until the next
// setImage or resetView.
class ZebImageViewRenderer : public QWidget
{
    Q_OBJECT

public:
    enum GridColor { White = 0, Black = 1, Red = 2, Green = 3, Blue = 4 };

    explicit ZebImageViewRenderer(QWidget* parent = nullptr);
    ~ZebImageViewRenderer() override;

    virtual void setImage(ZK_BUFFER_INFO image) = 0;
    virtual void drawImage(const QRect& source) = 0;

    void setViewRects(const QRect& source, const QRect& destination);
    // Forgets the image: the destination (width x height at the top-left) paints black.
    void resetView(int width, int height);
    void setGridSpacing(int spacing);
    void setGridEnabled(bool enabled);
    void setGridColor(int color);

    QRect sourceRect() const { return m_source; }
    QRect destinationRect() const { return m_destination; }
    const ZK_BUFFER_INFO& image() const { return m_image; }
    bool gridEnabled() const { return m_gridEnabled; }
    int gridSpacing() const { return m_gridSpacing; }
    int gridColor() const { return m_gridColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

    QRect m_source;
    QRect m_destination;
    ZK_BUFFER_INFO m_image;
    bool m_gridEnabled = false;
    int m_gridSpacing = 32;
    int m_gridColor = White;
};
