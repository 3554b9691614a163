#pragma once

#include "zkapi.h"

#include <QMetaType>
#include <QMutex>
#include <QObject>

// One image of the acquisition path. A stream buffer is announced to the
// SDK (pixels owned by the SDK) and links to the display buffer holding its
// converted image; a display buffer owns a converted image (8-bit grey or
// 32-bit RGB) and a raw copy (16 bits per pixel for deep formats).
class ZebAcqBuffer : public QObject
{
    Q_OBJECT

public:
    // Stream buffer.
    explicit ZebAcqBuffer(QObject* parent = nullptr);
    // Display buffer for an image of this size and PFNC pixel type.
    ZebAcqBuffer(quint64 width, quint64 height, quint64 pixelType, QObject* parent = nullptr);
    ~ZebAcqBuffer() override;

    ZK_BUFFER_INFO getInfo() const;
    // Stores the SDK's record with its pixel type mapped to PFNC.
    void setInfo(const ZK_BUFFER_INFO& info);
    // A record with a new copy of the image (release data with delete[] on
    // an unsigned char pointer); null data when there is no image. Never
    // copies more than the buffer holds.
    ZK_BUFFER_INFO copyImage() const;

    ZebAcqBuffer* displayBuffer() const;
    void setDisplayBuffer(ZebAcqBuffer* buffer);

    ZK_HANDLE handle() const { return m_handle; }
    void setHandle(ZK_HANDLE handle) { m_handle = handle; }

    // Bytes behind the image pointer: the announced payload size of a
    // stream buffer (0 when unknown), the image size of a display buffer.
    quint64 capacity() const { return m_capacity; }
    // Cuts the record's size to the announced memory; false when what is
    // left is less than the record's geometry needs (or that overflows).
    bool clampToCapacity(ZK_BUFFER_INFO& image) const;
    // Bytes an image of this geometry takes; 0 when it overflows.
    static quint64 imageBytes(quint64 width, quint64 height, quint64 pixelType);
    void setCapacity(quint64 bytes) { m_capacity = bytes; }
    // Bytes behind the second image pointer of a display buffer.
    quint64 rawCapacity() const { return m_rawCapacity; }
    bool ownsMemory() const { return m_ownsMemory; }

private:
    mutable QMutex m_lock;
    ZK_HANDLE m_handle = 0;
    ZK_BUFFER_INFO m_info;
    ZebAcqBuffer* m_displayBuffer = nullptr;
    bool m_ownsMemory = false;
    quint64 m_capacity = 0;
    quint64 m_rawCapacity = 0;
};

// Plain, non-owning pointer that travels through queued signals.
using ZebAcqBufferPtr = ZebAcqBuffer*;
