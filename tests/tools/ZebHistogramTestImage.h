#pragma once
// Hand-built image records for the pixel histogram: samples set pixel by
// pixel, laid out as the acquisition leaves a display buffer (converted
// bytes for Mono8, the camera's bytes for 8-bit Bayer, one 16-bit word per
// pixel otherwise, packed 12-bit values in the upper 12 bits).

#include "ZebUtil.h"
#include "zkapi.h"

#include <QtGlobal>

#include <cstring>
#include <functional>
#include <vector>

class ZebHistogramTestImage
{
public:
    // sample(x, y): the value as the record holds it (a packed word already shifted up).
    ZebHistogramTestImage(int width, int height, quint64 format, const std::function<quint32(int, int)>& sample)
        : m_width(width)
        , m_height(height)
        , m_format(format)
    {
        const bool color = ZebUtil::isColor(format);
        const quint32 bits = ZebUtil::bitsPerPixel(format);
        const size_t pixels = size_t(width) * size_t(height);
        m_display.assign(pixels * (color ? 4 : 1), 0);
        if (bits == 8 && color)
            m_raw.assign(pixels, 0);
        else if (bits != 8)
            m_raw.assign(pixels * 2, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                const quint32 v = sample(x, y);
                if (bits == 8 && !color) {
                    m_display[i] = uchar(v);
                } else if (bits == 8) {
                    m_raw[i] = uchar(v);
                } else {
                    const quint16 word = quint16(v);
                    std::memcpy(&m_raw[2 * i], &word, 2);
                }
            }
        }
    }

    ZK_BUFFER_INFO record() const
    {
        ZK_BUFFER_INFO info;
        std::memset(&info, 0, sizeof info);
        info.data = const_cast<uchar*>(m_display.data());
        info.data2 = m_raw.empty() ? nullptr : const_cast<uchar*>(m_raw.data());
        info.width = quint64(m_width);
        info.height = quint64(m_height);
        info.size = m_display.size();
        info.pixelType = m_format;
        return info;
    }

    // Makes the memory unusable, as a display buffer that was replaced.
    void scribble()
    {
        std::fill(m_display.begin(), m_display.end(), uchar(0xA5));
        std::fill(m_raw.begin(), m_raw.end(), uchar(0xA5));
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
    quint64 m_format;
    std::vector<uchar> m_display;
    std::vector<uchar> m_raw;
};
