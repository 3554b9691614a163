#include "ZebNUShadingMapFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <new>

namespace {
// Pixels written or read per chunk.
constexpr int kChunkPixels = 1 << 16;

quint32 floatBits(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(quint32 bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool readAll(QIODevice& device, char* data, qint64 length)
{
    while (length > 0) {
        const qint64 n = device.read(data, length);
        if (n <= 0)
            return false;
        data += n;
        length -= n;
    }
    return true;
}
} // namespace

bool ZebNUShadingMapFile::write(QIODevice& device, const Maps& maps)
{
    const qint64 pixels = qint64(maps.width) * maps.height;
    if (maps.width <= 0 || maps.height <= 0 || maps.offsets.size() != pixels || maps.gains.size() != pixels)
        return false;
    uchar header[8];
    qToLittleEndian<qint32>(maps.width, header);
    qToLittleEndian<qint32>(maps.height, header + 4);
    if (device.write(reinterpret_cast<const char*>(header), sizeof header) != qint64(sizeof header))
        return false;
    QByteArray chunk(8 * kChunkPixels, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(chunk.data());
    for (qint64 start = 0; start < pixels; start += kChunkPixels) {
        const int n = int(qMin<qint64>(kChunkPixels, pixels - start));
        const float* offsets = maps.offsets.constData() + start;
        const float* gains = maps.gains.constData() + start;
        for (int i = 0; i < n; ++i) {
            qToLittleEndian(floatBits(offsets[i]), out + 8 * i);
            qToLittleEndian(floatBits(gains[i]), out + 8 * i + 4);
        }
        if (device.write(chunk.constData(), 8 * qint64(n)) != 8 * qint64(n))
            return false;
    }
    return true;
}

bool ZebNUShadingMapFile::read(QIODevice& device, Maps* maps)
{
    uchar header[8];
    if (!readAll(device, reinterpret_cast<char*>(header), sizeof header))
        return false;
    const qint64 width = qFromLittleEndian<qint32>(header);
    const qint64 height = qFromLittleEndian<qint32>(header + 4);
    if (width <= 0 || height <= 0)
        return false;
    const qint64 pixels = width * height;
    // The size must match exactly; a sequential device is checked at its end.
    if (!device.isSequential() && device.size() - device.pos() != 8 * pixels)
        return false;
    if (pixels > std::numeric_limits<int>::max() / 2)
        return false;
    Maps read;
    read.width = int(width);
    read.height = int(height);
    QByteArray chunk(8 * kChunkPixels, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uchar*>(chunk.constData());
    try {
        // A sequential device's size is only known at its end: grow as it is read.
        if (!device.isSequential()) {
            read.offsets.reserve(int(pixels));
            read.gains.reserve(int(pixels));
        }
        for (qint64 start = 0; start < pixels; start += kChunkPixels) {
            const int n = int(qMin<qint64>(kChunkPixels, pixels - start));
            if (!readAll(device, chunk.data(), 8 * qint64(n)))
                return false;
            read.offsets.resize(int(start) + n);
            read.gains.resize(int(start) + n);
            float* offsets = read.offsets.data() + start;
            float* gains = read.gains.data() + start;
            for (int i = 0; i < n; ++i) {
                offsets[i] = bitsFloat(qFromLittleEndian<quint32>(in + 8 * i));
                gains[i] = bitsFloat(qFromLittleEndian<quint32>(in + 8 * i + 4));
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    char extra;
    if (device.read(&extra, 1) > 0)
        return false;
    *maps = std::move(read);
    return true;
}
