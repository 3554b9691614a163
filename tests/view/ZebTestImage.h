/*
 * Fills pixel memory from plain formulas of x and y, so that a test can work out the colour a
 * pixel must show without reading the memory back. The constructor writes the buffers once,
 * record() hands out a record pointing into them, and color() applies the same formulas again for
 * comparison. The object owns the memory and must outlive the records taken from it.
 */
#pragma once
// A display image as the acquisition leaves it: converted memory (8-bit grey,
// or B,G,R,unused for colour codes) and, for 12- and 16-bit codes, the raw
// 16-bit copy. Every pixel has its own recognisable value.

#include <QColor>
#include <QtGlobal>

#include <cstring>
#include <vector>

#include "ZebPixelTypes.h"
#include "ZebUtil.h"
#include "zkapi.h"

class ZebTestImage
{
public:
    ZebTestImage(int width, int height, quint64 pixelType)
        : m_width(width)
        , m_height(height)
        , m_pixelType(pixelType)
        , m_color(ZebUtil::isColor(pixelType))
    {
        m_display.resize(size_t(width) * height * (m_color ? 4 : 1));
        const quint32 bits = ZebUtil::bitsPerPixel(pixelType);
        if (bits == 12 || bits == 16)
            m_raw.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * width + x;
                if (m_color) {
                    uchar* p = &m_display[i * 4];
                    p[0] = uchar(blue(x, y));
                    p[1] = uchar(green(x, y));
                    p[2] = uchar(red(x, y));
                    p[3] = 0;
                } else {
                    m_display[i] = uchar(grey(x, y));
                }
                // A 12-bit value is moved to the top of its 16 bits: pixel (1, 1) has the camera
                // value 138 and is stored as 138 * 16 = 2208.
                if (!m_raw.empty())
                    m_raw[i] = bits == 12 ? quint16(cameraValue(x, y) << 4) : quint16(cameraValue(x, y));
            }
        }
    }

    ZK_BUFFER_INFO record()
    {
        ZK_BUFFER_INFO info;
        std::memset(&info, 0, sizeof info);
        info.data = m_display.data();
        info.data2 = m_raw.empty() ? nullptr : m_raw.data();
        info.width = quint64(m_width);
        info.height = quint64(m_height);
        info.size = m_display.size();
        info.pixelType = m_pixelType;
        return info;
    }

    // What the screen should show for image pixel (x, y).
    QColor color(int x, int y) const
    {
        if (m_color)
            return QColor(red(x, y), green(x, y), blue(x, y));
        return QColor(grey(x, y), grey(x, y), grey(x, y));
    }

    // The camera's own value behind a mono pixel.
    int cameraValue(int x, int y) const
    {
        const quint32 bits = ZebUtil::bitsPerPixel(m_pixelType);
        if (bits == 12 || m_pixelType == kMono12)
            return (x * 37 + y * 101) & 0xFFF;
        if (m_pixelType == kMono10)
            return (x * 37 + y * 101) & 0x3FF;
        // Tested after the 10- and 12-bit codes, which would get values beyond their range here if
        // they are stored in 16 bits.
        if (bits == 16)
            return (x * 37 + y * 101) & 0xFFFF;
        return grey(x, y);
    }

    // Blue is the column and green the row, modulo 256, so a wrong colour points to the pixel it
    // came from: (40, 30) gives red 198, green 30, blue 40.
    static int blue(int x, int /*y*/) { return x & 0xFF; }
    static int green(int /*x*/, int y) { return y & 0xFF; }
    static int red(int x, int y) { return (x * 7 + y * 13 + 40) & 0xFF; }
    static int grey(int x, int y) { return (x * 3 + y * 5) & 0xFF; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    uchar* displayBytes() { return m_display.data(); }

private:
    int m_width;
    int m_height;
    quint64 m_pixelType;
    bool m_color;
    std::vector<uchar> m_display;
    std::vector<quint16> m_raw;
};
