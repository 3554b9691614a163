/*
 * Keeps one image record behind a mutex, in one of two roles: an object built without a geometry
 * points at pixels it does not own, one built with a geometry allocates both of its pixel blocks.
 * Reads and writes of the record copy the whole struct under the lock, so a caller gets a snapshot
 * whose pointers still lead to the shared pixels. Size checks work on such a snapshot, before its
 * pixels are read.
 */
#include "ZebAcqBuffer.h"

#include "ZebUtil.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <new>

ZebAcqBuffer::ZebAcqBuffer(QObject* parent)
    : QObject(parent)
{
    std::memset(&m_info, 0, sizeof m_info);
}

ZebAcqBuffer::ZebAcqBuffer(quint64 width, quint64 height, quint64 pixelType, QObject* parent)
    : QObject(parent)
    , m_ownsMemory(true)
{
    std::memset(&m_info, 0, sizeof m_info);
    m_info.width = width;
    m_info.height = height;
    m_info.pixelType = pixelType;
    m_info.size = ZebUtil::displaySize(width, height, pixelType);
    m_capacity = m_info.size;
    m_info.data = new unsigned char[m_capacity];
    const quint32 bits = ZebUtil::bitsPerPixel(pixelType);
    // Depths of 12 and 16 bits take two bytes per pixel here: 640 x 480 gives 614400 bytes.
    m_rawCapacity = (bits == 12 || bits == 16) ? width * height * 2 : m_info.size;
    m_info.data2 = new unsigned char[m_rawCapacity];
}

ZebAcqBuffer::~ZebAcqBuffer()
{
    if (m_ownsMemory) {
        delete[] static_cast<unsigned char*>(m_info.data);
        delete[] static_cast<unsigned char*>(m_info.data2);
    }
}

ZK_BUFFER_INFO ZebAcqBuffer::getInfo() const
{
    QMutexLocker locker(&m_lock);
    return m_info;
}

void ZebAcqBuffer::setInfo(const ZK_BUFFER_INFO& info)
{
    QMutexLocker locker(&m_lock);
    m_info = info;
    m_info.pixelType = ZebUtil::toPfnc(info.pixelType);
}

ZK_BUFFER_INFO ZebAcqBuffer::copyImage() const
{
    QMutexLocker locker(&m_lock);
    ZK_BUFFER_INFO copy;
    std::memset(&copy, 0, sizeof copy);
    copy.width = m_info.width;
    copy.height = m_info.height;
    copy.pixelType = m_info.pixelType;
    // A capacity of 0 means unknown, so the record's own size is then used as it is.
    copy.size = m_capacity ? std::min<quint64>(m_info.size, m_capacity) : m_info.size;
    if (!m_info.data)
        return copy;
    // A failed allocation leaves data null with size still set, so callers must test data.
    auto* bytes = new (std::nothrow) unsigned char[copy.size];
    if (bytes)
        std::memcpy(bytes, m_info.data, copy.size);
    copy.data = bytes;
    return copy;
}

bool ZebAcqBuffer::clampToCapacity(ZK_BUFFER_INFO& image) const
{
    if (m_capacity && image.size > m_capacity)
        image.size = m_capacity;
    // Zero stands for an overflow or an empty geometry, and both are refused.
    const quint64 needed = imageBytes(image.width, image.height, image.pixelType);
    return needed != 0 && image.size >= needed;
}

quint64 ZebAcqBuffer::imageBytes(quint64 width, quint64 height, quint64 pixelType)
{
    quint64 pixels = 0;
    quint64 bits = 0;
    if (__builtin_mul_overflow(width, height, &pixels)
        || __builtin_mul_overflow(pixels, quint64(ZebUtil::bitsPerPixel(pixelType)), &bits))
        return 0;
    // Rounds up to whole bytes: 3 pixels of 12 bits are 36 bits, so 5 bytes.
    return (bits + 7) / 8;
}

ZebAcqBuffer* ZebAcqBuffer::displayBuffer() const
{
    QMutexLocker locker(&m_lock);
    return m_displayBuffer;
}

void ZebAcqBuffer::setDisplayBuffer(ZebAcqBuffer* buffer)
{
    QMutexLocker locker(&m_lock);
    m_displayBuffer = buffer;
}
