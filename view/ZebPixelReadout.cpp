/*
 * Turns a pixel position into the status text by checking the bounds, then reading either the
 * colour bytes, the raw 16-bit word or the display byte, as the pixel type demands.
 */
#include "ZebPixelReadout.h"

#include "ZebUtil.h"

QString ZebPixelReadout::text(const ZK_BUFFER_INFO& display, int x, int y)
{
    if (!display.data || x < 0 || y < 0 || quint64(x) >= display.width || quint64(y) >= display.height)
        return QString();
    const quint64 index = quint64(y) * display.width + quint64(x);

    if (ZebUtil::isColor(display.pixelType)) {
        const auto* pixel = static_cast<const uchar*>(display.data) + index * 4;
        // The bytes lie in memory as blue, green, red.
        return QStringLiteral("RGB: R=%1 G=%2 B=%3").arg(pixel[2]).arg(pixel[1]).arg(pixel[0]);
    }

    const quint32 bits = ZebUtil::bitsPerPixel(display.pixelType);
    quint32 value = 0;
    if (bits == 12 || bits == 16) {
        if (!display.data2)
            return QString();
        // A raw 12-bit word of 0xABC0 is shown as 0xABC, which is 2748.
        const quint16 word = static_cast<const quint16*>(display.data2)[index];
        // The raw copy of packed 12-bit formats holds the value in the upper 12 bits.
        value = bits == 12 ? quint32(word >> 4) : quint32(word);
    } else {
        value = static_cast<const uchar*>(display.data)[index];
    }
    return QStringLiteral("Mono: ") + QString::number(value);
}
