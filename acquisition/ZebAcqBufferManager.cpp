/*
 * Moves stream buffers round a loop: from the SDK's queue to the ready list, then into use, and
 * back to the SDK's queue when the next buffer takes over. Handles and buffer objects sit in two
 * parallel lists, while the ready list and the buffer in use each have a lock of their own.
 * Announce has to come before QueueAll. RevokeAll deletes the objects but leaves the ready list
 * alone, so clearReady must follow before anyone takes from that list again.
 */
#include "ZebAcqBufferManager.h"

#include "ZebAcqBuffer.h"
#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebUtil.h"

#include <QMutexLocker>

ZebAcqBufferManager::ZebAcqBufferManager(ZK_HANDLE streamHandle, QObject* parent)
    : QObject(parent)
    , m_streamHandle(streamHandle)
{
}

ZebAcqBufferManager::~ZebAcqBufferManager()
{
    RevokeAll();
}

bool ZebAcqBufferManager::Announce(int count, quint64 payloadSize)
{
    for (int i = 0; i < count; ++i) {
        auto* buffer = new ZebAcqBuffer;
        ZK_HANDLE handle = 0;
        // The object goes along as the private pointer, which is how a later wait on the stream
        // gets from an SDK buffer back to it.
        const int result = ZKStreamAllocAndAnnounceBuffer(m_streamHandle, payloadSize, buffer, &handle);
        if (result != 0) {
            delete buffer;
            ZebLogTrace(ZebLogError, "%s Failed! ZKStreamAnnounceBuffer[%d]: %d",
                        "ZebAcqBufferManager::Announce", i, result);
            continue;
        }
        buffer->setHandle(handle);
        buffer->setCapacity(payloadSize);
        m_announced.append(handle);
        m_owned.append(buffer);
    }
    // All or nothing: with 4 of 5 buffers announced, the 4 are revoked again and the caller gets
    // false.
    if (m_announced.count() == count)
        return true;
    RevokeAll();
    return false;
}

void ZebAcqBufferManager::RevokeAll()
{
    for (int i = 0; i < m_announced.size(); ++i) {
        void* privateData = nullptr;
        const int result = ZKStreamRevokeBuffer(m_streamHandle, m_announced.at(i), nullptr, &privateData);
        if (result != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKStreamRevokeBuffer:%d",
                        "ZebAcqBufferManager::RevokeAll", result);
        // The stream is never waited on again once its buffers are revoked,
        // so the object goes even when the SDK could not take the buffer back.
        delete m_owned.at(i);
    }
    {
        // The pointer led to one of the objects just deleted; left set, the next SetInUse would
        // read a handle from freed memory.
        QMutexLocker locker(&m_inUseLock);
        m_inUse = nullptr;
    }
    m_announced.clear();
    m_owned.clear();
}

bool ZebAcqBufferManager::QueueAll()
{
    // A refused buffer is logged and the others are still queued.
    for (const ZK_HANDLE handle : qAsConst(m_announced)) {
        const int result = ZKStreamQueueBuffer(m_streamHandle, handle);
        if (result != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKStreamQueueBuffer:%d",
                        "ZebAcqBufferManager::QueueAll", result);
    }
    return true;
}

bool ZebAcqBufferManager::Queue(ZebAcqBuffer* buffer)
{
    if (!buffer) {
        ZebLogTrace(ZebLogError, "%s Failed! Invalid Paramater!", "ZebAcqBufferManager::Queue");
        return false;
    }
    const int result = ZKStreamQueueBuffer(m_streamHandle, buffer->handle());
    if (result != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKStreamQueueBuffer:%d", "ZebAcqBufferManager::Queue",
                    result);
        return false;
    }
    return true;
}

void ZebAcqBufferManager::SetInUse(ZebAcqBuffer* buffer)
{
    if (!buffer) {
        ZebLogTrace(ZebLogError, "%s Failed! Invalid Paramater!", "ZebAcqBufferManager::SetInUse");
        return;
    }
    QMutexLocker locker(&m_inUseLock);
    // The previous buffer goes back only now, so one buffer stays out of the SDK's queue from the
    // first shown image on.
    if (m_inUse) {
        const int result = ZKStreamQueueBuffer(m_streamHandle, m_inUse->handle());
        if (result != 0)
            ZebLogTrace(ZebLogError, "%s Failed! ZKStreamQueueBuffer:%d",
                        "ZebAcqBufferManager::Queue", result);
    }
    m_inUse = buffer;
}

bool ZebAcqBufferManager::copyInUseImage(ZK_BUFFER_INFO& out)
{
    QMutexLocker locker(&m_inUseLock);
    if (!m_inUse)
        return false;
    // The lock is held through the copy, so SetInUse has to wait and the SDK cannot refill these
    // pixels meanwhile.
    ZK_BUFFER_INFO image = m_inUse->getInfo();
    if (!m_inUse->clampToCapacity(image))
        return false;
    return ZebUtil::copyImageBuffer(out, image);
}

int ZebAcqBufferManager::FlushQueues()
{
    ZKStreamFlushQueue(m_streamHandle, 0);
    return ZKStreamFlushQueue(m_streamHandle, 1);
}

void ZebAcqBufferManager::clearReady()
{
    QMutexLocker locker(&m_readyLock);
    m_ready.clear();
}

bool ZebAcqBufferManager::pushReady(ZebAcqBuffer* buffer, int limit)
{
    {
        QMutexLocker locker(&m_readyLock);
        // Tested under the same lock as the append, so two callers cannot both take the last
        // place. On false the buffer still belongs to the caller.
        if (m_ready.count() >= limit)
            return false;
        m_ready.append(buffer);
    }
    m_readyCondition.wakeOne();
    return true;
}

void ZebAcqBufferManager::wakeReady(ZebAcqBuffer* buffer)
{
    {
        QMutexLocker locker(&m_readyLock);
        // Null joins at the end, so buffers already waiting are handed out before the stop
        // request.
        m_ready.append(buffer);
    }
    m_readyCondition.wakeOne();
}

ZebAcqBuffer* ZebAcqBufferManager::takeReady()
{
    QMutexLocker locker(&m_readyLock);
    // A wait can return without a new entry, hence the loop. The lock is released while sleeping
    // and held again when the list is tested.
    while (m_ready.isEmpty())
        m_readyCondition.wait(&m_readyLock);
    return m_ready.takeFirst();
}

int ZebAcqBufferManager::readyCount() const
{
    QMutexLocker locker(&m_readyLock);
    return m_ready.count();
}
