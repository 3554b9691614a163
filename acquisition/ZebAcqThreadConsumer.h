#pragma once

#include "ZebAcqBuffer.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QThread>

class ZebAcqBufferManager;
class ZebAcqEngine;

// Converts the newest stream buffer into one of two alternating display
// buffers (at most about one image every 15 ms) and announces it with
// imageReady; the shown buffer stays out of the SDK queue until the next.
class ZebAcqThreadConsumer : public QThread
{
    Q_OBJECT

public:
    ZebAcqThreadConsumer(ZebAcqEngine* engine, ZebAcqBufferManager* bufferManager,
                         QObject* parent = nullptr);
    ~ZebAcqThreadConsumer() override;

    bool startThread(QThread::Priority priority);
    void stopThread();

    // Display buffer 0 or 1; null until first used. Read while stopped.
    ZebAcqBuffer* displayBufferAt(int index) const;

    // Converts a checked stream image (its size within the announced memory)
    // into the display buffer made for its width, height and pixel type.
    static void convert(const ZK_BUFFER_INFO& image, ZebAcqBuffer* display);

signals:
    void imageReady(ZebAcqBufferPtr buffer);
    void frameRateReady(QString frameRate);

protected:
    void run() override;

private:
    bool _isStopped();
    bool _consumeNewImage(bool first);
    void _emitDisplayRate();

    QMutex m_stopLock;
    bool m_stop = false;
    quint64 m_displayCount = 0;
    QElapsedTimer m_displayTimer;
    ZebAcqEngine* m_engine;
    ZebAcqBufferManager* m_bufferManager;
    ZebAcqBuffer* m_display[2] = {nullptr, nullptr};
};
