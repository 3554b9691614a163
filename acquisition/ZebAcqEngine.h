#pragma once

#include "zkapi.h"

#include <QObject>

class ZebAcqBuffer;
class ZebAcqBufferManager;
class ZebAcqThreadConsumer;
class ZebAcqThreadProducer;

// Image acquisition of one data stream: locks the transport-layer
// parameters, announces the stream buffers, starts the consumer and the
// producer and the SDK acquisition, and stops all of it in a fixed order.
class ZebAcqEngine : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBufferCount = 5;

    ZebAcqEngine(ZK_HANDLE remoteDeviceHandle, ZK_HANDLE streamHandle, QObject* parent = nullptr);
    ~ZebAcqEngine() override;

    // GUI thread.
    bool Start(qint64 imageCount);
    void Stop();
    bool AcquisitionCommand(bool start);
    void pauseProducer();
    void resumeProducer();

    // Producer thread: 0 with the filled buffer, -1011 on a time-out,
    // -1012 when the wait was aborted, -1001 on any other failure.
    int WaitForNewImage(ZebAcqBuffer** buffer, quint32 timeoutMs);
    // SDK result; -1003 without calling the SDK when the feature is absent.
    int readFrameLoss(qint64* value);
    int readStreamLostFrameCount(qint64* value);

    bool isRunning() const { return m_running; }
    ZK_HANDLE streamHandle() const { return m_streamHandle; }
    ZK_HANDLE remoteDeviceHandle() const { return m_remoteDeviceHandle; }
    ZebAcqThreadProducer* producer() const { return m_producer; }
    ZebAcqThreadConsumer* consumer() const { return m_consumer; }
    ZebAcqBufferManager* bufferManager() const { return m_bufferManager; }

private:
    bool _prepareAcquisition();
    bool _startAcquisitionLocal(qint64 imageCount);
    quint64 _payloadSize();
    void _lockParameters(bool locked);
    int _readStreamInt(ZK_HANDLE feature, qint64* value);

    bool m_running = false;
    bool m_waitFailing = false; // producer thread only
    const ZK_HANDLE m_streamHandle;
    const ZK_HANDLE m_remoteDeviceHandle;
    ZebAcqThreadProducer* m_producer = nullptr;
    ZebAcqThreadConsumer* m_consumer = nullptr;
    ZebAcqBufferManager* m_bufferManager = nullptr;
    ZK_HANDLE m_streamLostFrameCount = 0;
    ZK_HANDLE m_frameLoss = 0;
};
