/*
 * Waits for the events of one SDK subscription on a thread of its own and hands each one on as a
 * signal. beginWait stores the two handles and the type before start(), and run() reads them
 * without a lock because they change only while the thread is not running. The stop flag does
 * cross threads during a run, so it is guarded by m_mutex; the destructor sets it first and then
 * breaks the wait inside the SDK.
 */
#include "ZebEventThread.h"

#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebSdkMetaTypes.h"

#include <QMutexLocker>

#include <cstring>

namespace {

// Pause after a wait error that is neither a time-out nor an abort.
constexpr unsigned long kErrorPauseMs = 100;

// Copies the smaller of the two sizes into a zeroed record: 10 bytes for a 16-byte record leave
// the last 6 zero, and surplus bytes are dropped. Record must be trivially copyable.
template <class Record>
QVariant variantOf(const QByteArray& bytes)
{
    Record record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, bytes.constData(), qMin<size_t>(sizeof record, size_t(bytes.size())));
    return QVariant::fromValue(record);
}

} // namespace

ZebEventThread::ZebEventThread(QObject* parent)
    : QThread(parent)
{
}

ZebEventThread::~ZebEventThread()
{
    if (isRunning()) {
        {
            QMutexLocker lock(&m_mutex);
            m_stop = true;
            m_stopCondition.wakeAll();
        }
        // The mutex is released by now, since the thread needs it to read m_stop. The flag ends an
        // error pause, but a thread blocked in ZKEventWait without a time limit has to be released
        // through the SDK.
        ZKEventFlush(m_moduleHandle, m_eventHandle);
        ZKEventKill(m_moduleHandle, m_eventHandle);
    }
    wait();
}

bool ZebEventThread::beginWait(ZK_HANDLE moduleHandle, ZK_HANDLE eventHandle, int eventType,
                               QThread::Priority priority)
{
    if (isRunning())
        return false;
    m_moduleHandle = moduleHandle;
    m_eventHandle = eventHandle;
    m_eventType = eventType;
    {
        QMutexLocker lock(&m_mutex);
        m_stop = false;
    }
    start(priority);
    return true;
}

quint64 ZebEventThread::recordSize(int eventType)
{
    switch (eventType) {
    case ZK_EVENT_REMOTE_DEVICE:
        return sizeof(ZK_EVENT_REMOTE_DEVICE_DATA);
    case ZK_EVENT_DEVICE_CONNECTION:
        return sizeof(ZK_EVENT_DEVICE_CONNECTION_DATA);
    case ZK_EVENT_DS_ACQUISITION:
        return sizeof(ZK_EVENT_DS_ACQUISITION_DATA);
    default:
        return 0;
    }
}

QVariant ZebEventThread::recordVariant(int eventType, const QByteArray& record)
{
    switch (eventType) {
    case ZK_EVENT_REMOTE_DEVICE:
        return variantOf<ZK_EVENT_REMOTE_DEVICE_DATA>(record);
    case ZK_EVENT_DEVICE_CONNECTION:
        return variantOf<ZK_EVENT_DEVICE_CONNECTION_DATA>(record);
    case ZK_EVENT_DS_ACQUISITION:
        return variantOf<ZK_EVENT_DS_ACQUISITION_DATA>(record);
    default:
        return QVariant();
    }
}

bool ZebEventThread::_stopRequested()
{
    QMutexLocker lock(&m_mutex);
    return m_stop;
}

void ZebEventThread::_pauseAfterError()
{
    QMutexLocker lock(&m_mutex);
    // The flag test and the wait share the mutex with the destructor's wakeAll, so a stop made
    // just before the wait is not missed.
    if (!m_stop)
        m_stopCondition.wait(&m_mutex, kErrorPauseMs);
}

void ZebEventThread::run()
{
    const char* method = "ZebEventThread::run";
    ZebLogTrace(ZebLogEntryExit, "%s Entry!", method);
    const quint64 fullSize = recordSize(m_eventType);
    QByteArray buffer(int(fullSize), '\0');
    while (!_stopRequested()) {
        // Reset before every wait: a short record must not shrink later ones.
        uint64_t size = fullSize;
        const int rc = ZKEventWait(m_moduleHandle, m_eventHandle, fullSize > 0 ? buffer.data() : nullptr, &size,
                                   ZK_INFINITE);
        if (rc == ZK_ERR_ABORT)
            break;
        if (rc == ZK_ERR_TIMEOUT) {
            ZebLogTrace(ZebLogWarning, "%s Failed! ZKEventWait type:%d timeout!", method, m_eventType);
            continue;
        }
        if (rc != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKEventWait type:%d error:%d", method, m_eventType, rc);
            _pauseAfterError();
            continue;
        }
        // Only the bytes this event filled: the rest of the record is zero,
        // never left over from an earlier, longer event.
        const int filled = int(qMin<quint64>(size, fullSize));
        // fromRawData only points into buffer; recordVariant makes the copy, so the next wait may
        // overwrite the buffer while a queued receiver still holds this event. Types without a
        // record emit an invalid QVariant.
        emit triggered(m_eventType, recordVariant(m_eventType, QByteArray::fromRawData(buffer.constData(), filled)));
    }
    ZebLogTrace(ZebLogEntryExit, "%s Exit!", method);
}
