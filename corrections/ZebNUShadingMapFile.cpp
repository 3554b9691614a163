/*
 * Moves a pair of float maps between memory and a QIODevice, both ways in chunks of 65536 pixels
 * through one byte buffer. Writing checks the array sizes against width x height first, so nothing
 * reaches the device for inconsistent maps. Reading takes the 8-byte header, checks the size it
 * claims, and decodes the pixels into a local Maps that replaces the caller's at the very end.
 * Devices of unknown length are first drained into memory and then decoded through the same
 * routine as files.
 */
#include "ZebNUShadingMapFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <new>

namespace {
// Pixels written or read per chunk.
constexpr int kChunkPixels = 1 << 16;

// Copies the bit pattern, so NaN and negative zero keep their exact bits in the file; 1.0f becomes
// 0x3F800000.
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

// A device may deliver fewer bytes than asked for, so this repeats until length is used up; an end
// or error before that gives false.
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

bool readPixels(QIODevice& device, ZebNUShadingMapFile::Maps* read, qint64 pixels)
{
    if (!read->offsets.allocate(pixels) || !read->gains.allocate(pixels))
        return false;
    float* offsets = read->offsets.data();
    float* gains = read->gains.data();
    QByteArray chunk(8 * kChunkPixels, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uchar*>(chunk.constData());
    for (qint64 start = 0; start < pixels; start += kChunkPixels) {
        // The last chunk may be short: 100000 pixels go as 65536 and then 34464.
        const int n = int(qMin<qint64>(kChunkPixels, pixels - start));
        if (!readAll(device, chunk.data(), 8 * qint64(n)))
            return false;
        for (int i = 0; i < n; ++i) {
            offsets[start + i] = bitsFloat(qFromLittleEndian<quint32>(in + 8 * i));
            gains[start + i] = bitsFloat(qFromLittleEndian<quint32>(in + 8 * i + 4));
        }
    }
    // One byte too many after the last pixel rejects the map, so a successful read means that the
    // data ended here.
    char extra;
    return device.read(&extra, 1) <= 0;
}
} // namespace

bool ZebNUShadingMapFile::write(QIODevice& device, const Maps& maps)
{
    // Widened before multiplying, since the product of two ints can exceed an int.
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
    // Both factors are positive and below 2^31, so the 64-bit product cannot overflow.
    const qint64 pixels = width * height;
    if (pixels > std::numeric_limits<int>::max() / 2)
        return false;
    // Filled in place of *maps, which therefore stays as it was on each failing path below.
    Maps read;
    read.width = int(width);
    read.height = int(height);
    try {
        if (device.isSequential()) {
            // Its size is known only at its end: the bytes first, as far as
            // they go, so that memory follows what the device really holds.
            QByteArray bytes;
            QByteArray chunk(1 << 20, Qt::Uninitialized);
            // Runs until the device ends or more than the expected bytes have come, so surplus
            // data is noticed without reading an endless stream to its end.
            while (bytes.size() <= 8 * pixels) {
                const qint64 n = device.read(chunk.data(), chunk.size());
                if (n <= 0)
                    break;
                bytes.append(chunk.constData(), int(n));
            }
            if (bytes.size() != 8 * pixels)
                return false;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            if (!readPixels(buffer, &read, pixels))
                return false;
        } else {
            // The size must match exactly.
            if (device.size() - device.pos() != 8 * pixels || !readPixels(device, &read, pixels))
                return false;
        }
    } catch (const std::bad_alloc&) {
        // Catches the byte arrays running out of memory; the pixel arrays report that through
        // allocate's result instead.
        return false;
    }
    *maps = std::move(read);
    return true;
}
