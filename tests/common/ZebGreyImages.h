#pragma once
// 8-bit grey images as the correction tools take them from BMP files.

#include <QImage>
#include <QVector>

// An 8-bit indexed image of w x h with the grey colour table, pixels unset.
inline QImage zebGreyIndexed(int w, int h)
{
    QImage image(w, h, QImage::Format_Indexed8);
    QVector<QRgb> grey;
    for (int i = 0; i < 256; ++i)
        grey << qRgb(i, i, i);
    image.setColorTable(grey);
    return image;
}

// The same, every pixel at level.
inline QImage zebFlatGrey(int w, int h, int level)
{
    QImage image = zebGreyIndexed(w, h);
    image.fill(uint(level));
    return image;
}
