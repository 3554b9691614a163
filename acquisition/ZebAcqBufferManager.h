#pragma once

#include "zkapi.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

class ZebAcqBuffer;

// Announces, queues and revokes the stream buffers of one data stream and
// passes filled buffers from the producer to the consumer (the ready list).
// The buffer objects travel as the SDK's private pointers and are deleted
// at revocation, also when the SDK refuses it (a device that is gone).
class ZebAcqBufferManager : public QObject
{
    Q_OBJECT

public:
    explicit ZebAcqBufferManager(ZK_HANDLE streamHandle, QObject* parent = nullptr);
    ~ZebAcqBufferManager() override;

    bool Announce(int count, quint64 payloadSize);
    void RevokeAll();
    bool QueueAll();
    bool Queue(ZebAcqBuffer* buffer);
    // Makes the buffer the one the GUI shows, queueing the previous one back.
    void SetInUse(ZebAcqBuffer* buffer);
    int FlushQueues();

    void clearReady();
    // False, adding nothing, when limit or more entries already wait.
    bool pushReady(ZebAcqBuffer* buffer, int limit);
    // Adds without limit; null is the consumer's stop request.
    void wakeReady(ZebAcqBuffer* buffer);
    // Blocks while the ready list is empty.
    ZebAcqBuffer* takeReady();

    ZK_HANDLE streamHandle() const { return m_streamHandle; }
    QList<ZK_HANDLE> announcedHandles() const { return m_announced; }
    ZebAcqBuffer* bufferInUse() const { return m_inUse; }
    // Copies the image of the buffer in use while it is kept out of the SDK
    // queue (release out.data with delete[] on an unsigned char pointer);
    // false when no buffer is in use.
    bool copyInUseImage(ZK_BUFFER_INFO& out);
    int readyCount() const;

private:
    const ZK_HANDLE m_streamHandle;
    QList<ZK_HANDLE> m_announced;
    QList<ZebAcqBuffer*> m_owned; // parallel to m_announced
    QList<ZebAcqBuffer*> m_ready;
    mutable QMutex m_readyLock;
    QWaitCondition m_readyCondition;
    ZebAcqBuffer* m_inUse = nullptr;
    QMutex m_inUseLock; // guards m_inUse against re-queueing during a copy
};
