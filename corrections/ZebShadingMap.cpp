/*
 * Averages a grey image over a grid of 16 x 16 blocks, turns the averages into gains, and converts
 * the gains to and from text and into packed camera words. The values lie row by row in one
 * vector, and generating, writing, reading and packing all rely on that order. Reading builds a
 * new map and hands it over only after the whole text has been checked.
 */
#include "ZebShadingMap.h"

#include <QIODevice>
#include <QtEndian>

#include <cmath>

ZebShadingMap::ZebShadingMap(quint32 cols, quint32 rows, const QVector<float>& values)
    : m_cols(cols)
    , m_rows(rows)
    , m_values(values)
{
}

ZebShadingMap ZebShadingMap::generate(const QImage& image, int alignX, int alignY)
{
    if (image.isNull())
        return {};
    const QImage mean =
        image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    const int width = mean.width();
    const int height = mean.height();
    const quint32 cols = blocksFor(width, alignX);
    const quint32 rows = blocksFor(height, alignY);
    const int count = int(cols * rows);
    // Sums of a block stay below 16 x 16 x 255: 32 bits are plenty.
    QVector<quint32> sums(count, 0);
    QVector<quint32> numbers(count, 0);
    // Image columns where each block column ends.
    QVector<int> ends(static_cast<int>(cols));
    // The first block is cut short by the alignment, the last by the image edge: width 100 with
    // alignX 11 gives 7 columns ending at 5, 21, 37, 53, 69, 85 and 100.
    for (quint32 c = 0; c < cols; ++c)
        ends[int(c)] = qMin(width, int(c + 1) * kBlock - alignX);
    for (int y = 0; y < height; ++y) {
        const uchar* p = mean.constScanLine(y);
        const int offset = (y + alignY) / kBlock * int(cols);
        quint32* s = sums.data() + offset;
        quint32* n = numbers.data() + offset;
        int x = 0;
        for (quint32 c = 0; c < cols; ++c) {
            quint32 sum = 0;
            quint32 nonZero = 0;
            // x runs on from block to block, so each pixel is counted once; this needs the ends to
            // rise and the last one to equal the width.
            for (const int end = ends[int(c)]; x < end; ++x) {
                sum += p[x];
                nonZero += p[x] != 0;
            }
            s[c] += sum;
            n[c] += nonZero;
        }
    }
    QVector<float> values(count);
    float largest = 0;
    for (int i = 0; i < count; ++i) {
        // A block without non-zero pixels counts as 1.0, so it gets the largest gain: averages of
        // 200, 100 and none become 1, 2 and 200. The last is beyond 4.12 and is capped when
        // packed.
        const float v = numbers[i] ? float(double(sums[i]) / double(numbers[i])) : 1.0f;
        values[i] = v;
        largest = qMax(largest, v);
    }
    for (float& v : values)
        v = largest / (v == 0 ? 1.0f : v);
    return ZebShadingMap(cols, rows, values);
}

QByteArray ZebShadingMap::text() const
{
    QByteArray out;
    if (isEmpty())
        return out;
    out.reserve(int(count()) * 10 + 32);
    out += QByteArray::number(m_cols) + "; " + QByteArray::number(m_rows) + "; \r\n";
    for (quint32 r = 0; r < m_rows; ++r) {
        for (quint32 c = 0; c < m_cols; ++c)
            out += QByteArray::number(double(value(c, r)), 'g', 6) + "; ";
        out += "\r\n";
    }
    return out;
}

bool ZebShadingMap::write(QIODevice& out) const
{
    const QByteArray bytes = text();
    return out.write(bytes) == bytes.size();
}

ZebShadingMap::ReadStatus ZebShadingMap::read(const QString& content, ZebShadingMap* map)
{
    const QString text = content.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        return ReadStatus::Comment;
    // One pass over the fields: the count, the size and the values while
    // they can still be the map.
    qint64 fields = 0;
    quint32 cols = 0;
    quint32 rows = 0;
    quint64 expected = 0;
    bool invalid = false;
    QVector<float> values;
    int start = 0;
    while (start <= text.size()) {
        int end = text.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = text.size();
        const QStringRef field = text.midRef(start, end - start).trimmed();
        start = end + 1;
        if (field.isEmpty())
            continue;
        ++fields;
        // Counting goes on after an error, because a text with fewer than three fields is reported
        // as TooFewFields even if those are unreadable.
        if (invalid)
            continue;
        bool ok = false;
        if (fields <= 2) {
            const uint number = field.toUInt(&ok, 10);
            (fields == 1 ? cols : rows) = ok ? number : 0;
            if (fields == 2) {
                // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32. The bound by the
                // text length also keeps a false size from reserving huge memory.
                expected = quint64(cols) * rows;
                // Every value takes at least two characters.
                invalid = cols < 1 || rows < 1 || expected > quint64(text.size());
                if (!invalid)
                    values.reserve(int(expected));
            }
            continue;
        }
        const float v = field.toFloat(&ok);
        if (!ok || !std::isfinite(v) || quint64(values.size()) >= expected) {
            invalid = true;
            continue;
        }
        values.append(v);
    }
    if (fields < 3)
        return ReadStatus::TooFewFields;
    if (invalid || quint64(fields) != expected + 2)
        return ReadStatus::Invalid;
    *map = ZebShadingMap(cols, rows, values);
    return ReadStatus::Ok;
}

quint16 ZebShadingMap::fixedPoint(float value)
{
    // 1.0 becomes 4096 and 1.5 becomes 6144, while 16.0 would be 65536 and is capped at 65535. The
    // negated test also sends NaN to 0.
    const double scaled = std::trunc(double(value) * 4096.0);
    if (!(scaled > 0))
        return 0;
    return scaled >= 65535.0 ? quint16(65535) : quint16(scaled);
}

QByteArray ZebShadingMap::pack(bool bigEndian, const std::function<void(int percent)>& progress) const
{
    const int n = m_values.size();
    const int words = (n + 1) / 2;
    QByteArray bytes(words * 4, Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(bytes.data());
    const float* v = m_values.constData();
    for (int k = 0; k < words; ++k) {
        const int first = 2 * k;
        // With three values the second word has last equal to first, which leaves its low half 0.
        // Gains 1.0 and 1.5 make 0x10001800, stored as 10 00 18 00 in big-endian order.
        const int last = qMin(first + 1, n - 1);
        const quint32 word = quint32(fixedPoint(v[first])) << 16 | (last > first ? fixedPoint(v[last]) : 0u);
        if (bigEndian)
            qToBigEndian(word, out + 4 * k);
        else
            qToLittleEndian(word, out + 4 * k);
        if (progress)
            progress(int(qint64(100) * last / n));
    }
    return bytes;
}
