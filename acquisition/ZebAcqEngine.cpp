/*
 * Takes one stream from locked parameters through running threads to flushed queues. Start finds
 * the payload size, announces and queues the buffers, and has both threads started before the SDK
 * begins to deliver; Stop takes this down again but leaves the buffers announced until the next
 * Start or the destructor. WaitForNewImage turns an SDK event into the buffer object that was
 * passed along at announcement, with its record refreshed. m_running becomes true once the SDK has
 * accepted the start, and both Start and Stop depend on it.
 */
#include "ZebAcqEngine.h"

#include "ZebAcqBuffer.h"
#include "ZebAcqBufferManager.h"
#include "ZebAcqThreadConsumer.h"
#include "ZebAcqThreadProducer.h"
#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebUtil.h"

#include <QThread>
#include <QVariant>

#include <cstring>

ZebAcqEngine::ZebAcqEngine(ZK_HANDLE remoteDeviceHandle, ZK_HANDLE streamHandle, QObject* parent)
    : QObject(parent)
    , m_streamHandle(streamHandle)
    , m_remoteDeviceHandle(remoteDeviceHandle)
{
    // Created first because both threads are given a pointer to it. It has no parent, so the
    // destructor must delete it.
    m_bufferManager = new ZebAcqBufferManager(streamHandle);
    m_producer = new ZebAcqThreadProducer(this, m_bufferManager);
    m_consumer = new ZebAcqThreadConsumer(this, m_bufferManager);
    // A handle of 0 marks the feature as absent, and the read methods then answer -1003.
    if (ZKFeatureGetByName(streamHandle, "FrameLoss", &m_frameLoss) != 0)
        m_frameLoss = 0;
    if (ZKFeatureGetByName(streamHandle, "StreamLostFrameCount", &m_streamLostFrameCount) != 0)
        m_streamLostFrameCount = 0;
}

ZebAcqEngine::~ZebAcqEngine()
{
    // Stop waits for both threads, and so does a failed start, so neither thread is using the
    // manager when it is deleted ahead of them.
    if (m_running)
        Stop();
    delete m_bufferManager;
    delete m_consumer;
    delete m_producer;
}

bool ZebAcqEngine::Start(qint64 imageCount)
{
    if (m_running)
        return false;
    _lockParameters(true);
    if (!_prepareAcquisition()) {
        _lockParameters(false);
        ZebLogTrace(ZebLogError, "%s Failed! _prepareAcquisition", "ZebAcqEngine::Start");
        return false;
    }
    m_consumer->startThread(QThread::HighestPriority);
    m_producer->startThread(imageCount, QThread::HighestPriority);
    return _startAcquisitionLocal(imageCount);
}

bool ZebAcqEngine::_prepareAcquisition()
{
    const quint64 payloadSize = _payloadSize();
    if (payloadSize == 0)
        return false;
    // Buffers of an earlier run are still announced, as Stop only flushes the queues. They are
    // replaced because the payload size may have changed since.
    m_bufferManager->RevokeAll();
    if (!m_bufferManager->Announce(kBufferCount, payloadSize)) {
        ZebLogTrace(ZebLogError, "%s Failed! Announce Buffer Failed!",
                    "ZebAcqEngine::_prepareAcquisition");
        return false;
    }
    m_bufferManager->QueueAll();
    // Entries left from an earlier run point to objects that RevokeAll has deleted.
    m_bufferManager->clearReady();
    return true;
}

bool ZebAcqEngine::_startAcquisitionLocal(qint64 imageCount)
{
    const int result = ZKStreamAcquisitionStart(m_streamHandle, 0, imageCount);
    if (result == 0) {
        m_running = true;
        return true;
    }
    ZebLogTrace(ZebLogError, "%s Failed! ZKStreamAcquisitionStart:%d",
                "ZebAcqEngine::_startAcquisitionLocal", result);
    // The threads are already running here, and Stop would return at once while m_running is
    // false, so everything is undone on the spot.
    _lockParameters(false);
    ZKStreamAcquisitionStop(m_streamHandle, 0);
    m_consumer->stopThread();
    m_producer->stopThread();
    m_consumer->wait();
    m_producer->wait();
    return false;
}

quint64 ZebAcqEngine::_payloadSize()
{
    ZK_STREAM_INFO info;
    std::memset(&info, 0, sizeof info);
    // Sources are tried in order: the stream's info if it defines a non-zero size, the stream's
    // feature, then the device's feature. A final 0 makes Start fail.
    if (ZKStreamGetInfo(m_streamHandle, &info) == 0 && info.definesPayloadSize && info.payloadSize)
        return info.payloadSize;

    QVariant value(qint64(0));
    ZebUtil::GetFeatureValue(m_streamHandle, "PayloadSize", value, false, false);
    if (value.toLongLong() >= 1)
        return quint64(value.toLongLong());
    // Set back to 0 so that a read which stores nothing counts as no size.
    value = QVariant(qint64(0));
    ZebUtil::GetFeatureValue(m_remoteDeviceHandle, "PayloadSize", value, false, false);
    // A negative size cannot be announced.
    return value.toLongLong() > 0 ? quint64(value.toLongLong()) : 0;
}

void ZebAcqEngine::_lockParameters(bool locked)
{
    const QVariant value(qint64(locked ? 1 : 0));
    ZebUtil::SetFeatureValue(m_remoteDeviceHandle, "TLParamsLocked", value, false);
    ZebUtil::SetFeatureValue(m_streamHandle, "TLParamsLocked", value, false);
}

void ZebAcqEngine::Stop()
{
    if (!m_running)
        return;
    // The device is told to stop first. Both threads are then asked to end before either is waited
    // for, and the queues are flushed last, when neither thread can queue a buffer any more.
    AcquisitionCommand(false);
    m_producer->stopThread();
    m_consumer->stopThread();
    ZKStreamAcquisitionStop(m_streamHandle, 0);
    _lockParameters(false);
    m_producer->wait();
    m_consumer->wait();
    m_bufferManager->FlushQueues();
    m_running = false;
}

bool ZebAcqEngine::AcquisitionCommand(bool start)
{
    ZebUtil::SetFeatureValue(m_remoteDeviceHandle, start ? "AcquisitionStart" : "AcquisitionStop",
                             QVariant(qint64(1)), false);
    return true;
}

void ZebAcqEngine::pauseProducer()
{
    m_producer->pause();
}

void ZebAcqEngine::resumeProducer()
{
    m_producer->resume();
}

int ZebAcqEngine::WaitForNewImage(ZebAcqBuffer** buffer, quint32 timeoutMs)
{
    void* privateData = nullptr;
    ZK_HANDLE handle = 0;
    const int result = ZKStreamWaitForNewBuffer(m_streamHandle, &privateData, &handle, timeoutMs);
    // One line per run of failed waits: a wait that fails at once must not flood the log.
    const bool firstFailure = !m_waitFailing;
    // A success code without a handle or private pointer counts as a failure too, since there is
    // no buffer to hand on.
    m_waitFailing = result != 0 || !handle || !privateData;
    if (result == -1011) {
        if (firstFailure)
            ZebLogTrace(ZebLogWarning, "%s ZKStreamWaitForNewBuffer Timeout!",
                        "ZebAcqEngine::WaitForNewImage");
        return -1011;
    }
    if (result == 0 && handle && privateData) {
        ZK_BUFFER_INFO info;
        std::memset(&info, 0, sizeof info);
        auto* acqBuffer = static_cast<ZebAcqBuffer*>(privateData);
        // The buffer is handed on even when its record cannot be read, as the caller could not
        // queue it back otherwise.
        if (ZKStreamBufferGetInfo(m_streamHandle, handle, &info) != 0)
            ZebLogTrace(ZebLogWarning, "%s ZKStreamBufferGetInfo Failed!",
                        "ZebAcqEngine::WaitForNewImage");
        else
            acqBuffer->setInfo(info);
        *buffer = acqBuffer;
        return 0;
    }
    if (firstFailure)
        ZebLogTrace(ZebLogWarning, "%s ZKStreamWaitForNewBuffer Error:%d!",
                    "ZebAcqEngine::WaitForNewImage", result);
    // An aborted wait ends the producer.
    return result == -1012 ? -1012 : -1001;
}

int ZebAcqEngine::readFrameLoss(qint64* value)
{
    return _readStreamInt(m_frameLoss, value);
}

int ZebAcqEngine::readStreamLostFrameCount(qint64* value)
{
    return _readStreamInt(m_streamLostFrameCount, value);
}

int ZebAcqEngine::_readStreamInt(ZK_HANDLE feature, qint64* value)
{
    if (!feature)
        return -1003;
    // On some platforms int64_t and qint64 are different types, so the SDK gets a local variable.
    // The caller's value stays untouched on failure.
    int64_t read = 0;
    const int result = ZKFeatureGetValueInt64(m_streamHandle, feature, &read, false, true);
    if (result == 0)
        *value = read;
    return result;
}
