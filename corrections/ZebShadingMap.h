#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

#include <functional>

class QIODevice;

// A block shading map: one gain per 16 x 16 pixel block, row by row, made
// from a mean image of a flat scene (the brightest block gets 1.0, darker
// ones more). It reads and writes the map text file ("cols; rows; " and
// one line of "value; " per block row) and packs the gains into the
// camera's 32-bit words of two 4.12 fixed-point values.
class ZebShadingMap
{
public:
    static constexpr int kBlock = 16;

    ZebShadingMap() = default;
    ZebShadingMap(quint32 cols, quint32 rows, const QVector<float>& values);

    bool isEmpty() const { return m_values.isEmpty(); }
    quint32 cols() const { return m_cols; }
    quint32 rows() const { return m_rows; }
    quint32 count() const { return quint32(m_values.size()); }
    const QVector<float>& values() const { return m_values; }
    float value(quint32 col, quint32 row) const { return m_values.at(int(row * m_cols + col)); }

    // Blocks across a size when the grid starts align pixels before the image.
    static quint32 blocksFor(int size, int align) { return (quint32(size) + quint32(align) + 15u) / 16u; }
    // The map of an 8-bit grey mean image; empty for a null image. Block
    // (c, r) covers the columns 16c - alignX ... 16c - alignX + 15 (rows
    // likewise); its mean is that of its non-zero pixels inside the image,
    // 1.0 when there are none.
    static ZebShadingMap generate(const QImage& mean, int alignX, int alignY);

    // The text file, lines ending in CR LF; nothing for an empty map.
    QByteArray text() const;
    bool write(QIODevice& out) const;

    enum class ReadStatus { Ok, Comment, TooFewFields, Invalid };
    // Fields separated by ';' (blank fields dropped): cols >= 1, rows >= 1,
    // then exactly cols x rows finite numbers. map is only set when Ok.
    static ReadStatus read(const QString& text, ZebShadingMap* map);

    // Gain v as unsigned 4.12 fixed point: trunc(v x 4096) in 0 ... 65535.
    static quint16 fixedPoint(float value);
    // Words of two values (value 2k in bits 31-16, 2k + 1 in 15-0, 0 after an
    // odd last one) in the camera's order, big-endian or little-endian.
    // progress gets trunc(100 x j / count) as each word is done, j being
    // the index of its last value.
    QByteArray pack(bool bigEndian, const std::function<void(int percent)>& progress = {}) const;

private:
    quint32 m_cols = 0;
    quint32 m_rows = 0;
    QVector<float> m_values;
};
