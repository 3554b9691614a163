#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class ZebAcqBufferManager;
class ZebAcqEngine;
class ZebAcqThreadAutoSave;

// Waits for filled stream buffers, counts lost images from gaps in the
// frame IDs, measures the frame and data rates (emitted at most ten times a
// second), offers images to the auto-save thread and hands at most one
// image to the consumer.
class ZebAcqThreadProducer : public QThread
{
    Q_OBJECT

public:
    ZebAcqThreadProducer(ZebAcqEngine* engine, ZebAcqBufferManager* bufferManager,
                         QObject* parent = nullptr);
    ~ZebAcqThreadProducer() override;

    bool startThread(qint64 imageCount, QThread::Priority priority);
    void stopThread();
    void pause();
    void resume();
    void setAutoSave(bool enable, int count, const QString& prefix);

    bool isPaused() const;
    ZebAcqThreadAutoSave* autoSaveThread() const { return m_autoSave; }

signals:
    void imageProduced();
    void frameRateReady(QString frameRate);
    void dataRateReady(QString dataRate);
    void imageLost(QString imageLost);
    void acquisitionError(int error);
    void imageSaved();
    void autoSaveFailed(QString path, int error);

protected:
    void run() override;

private:
    bool _isStopped();
    void _detectLoss(quint64 frameId);
    void _emitRates();
    void _waitWhilePaused();
    // Waits up to 100 ms, or until stopThread.
    void _pauseAfterFailedWait();

    QMutex m_autoSaveLock;
    QMutex m_stopLock;
    bool m_stop = false;
    QWaitCondition m_stopCondition;
    bool m_waitFailing = false; // the last wait failed: one log line per run of failures
    mutable QMutex m_pauseLock;
    bool m_paused = false;
    QWaitCondition m_pauseCondition;
    qint64 m_imageCount = 0;
    qint64 m_lostTotal = 0;
    quint64 m_nextFrameId = 0;
    quint64 m_windowImages = 0;
    bool m_firstImage = true;
    QElapsedTimer m_rateTimer;
    quint64 m_windowBytes = 0;
    QElapsedTimer m_rateTextTimer; // since the rate texts were last emitted
    ZebAcqThreadAutoSave* m_autoSave = nullptr;
    bool m_autoSaveOn = false;
    ZebAcqEngine* m_engine;
    ZebAcqBufferManager* m_bufferManager;
};
