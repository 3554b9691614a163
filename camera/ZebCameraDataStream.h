#pragma once

#include "ZebAcqBuffer.h"
#include "zkapi.h"

#include <QObject>
#include <QString>

class QEventLoop;
class ZebAcqEngine;

// The image stream of one camera: owns the acquisition engine, re-emits its
// signals, and offers start, stop, snap and the auto-save switch. Closes the
// SDK stream handle when it is destroyed.
class ZebCameraDataStream : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSnapTimeoutMs = 5000;

    ZebCameraDataStream(ZK_HANDLE remoteDeviceHandle, ZK_HANDLE streamHandle,
                        QObject* parent = nullptr);
    ~ZebCameraDataStream() override;

    bool Start(qint64 imageCount);
    void Stop();
    bool startCommand();
    // Waits for one image (snap time-out); true when one arrived. Ends at
    // once, false, when the stream is destroyed during the wait.
    bool Snap();
    bool isSnapping() const { return m_snapLoop != nullptr; }
    // Ends a waiting snap now; it returns false.
    void abortSnap();
    qint64 width() const;
    qint64 height() const;

    ZK_HANDLE remoteDeviceHandle() const { return m_remoteDeviceHandle; }
    ZK_HANDLE streamHandle() const { return m_streamHandle; }
    bool isRunning() const { return m_running; }
    ZebAcqEngine* engine() const { return m_engine; }

    int snapTimeout() const { return m_snapTimeoutMs; }
    void setSnapTimeout(int milliseconds) { m_snapTimeoutMs = milliseconds; }

    // The auto-save prefix: model and serial, each non-empty one followed by "_".
    static QString autoSavePrefix(const QString& modelName, const QString& deviceId);

public slots:
    void onEnableAutoSave(bool bEnable, int count);

signals:
    void imageReady(ZebAcqBufferPtr buffer);
    void frameRateReady(QString fps);
    void dataRateReady(QString kbps);
    void imageLost(QString numImageLost);
    void acquisitionError(int error);
    void imageSaved();
    // An auto-save series ended because its files could not be written.
    void autoSaveFailed(QString path, int error);

private:
    void _connectSignals();
    void _disconnectSignals();
    qint64 _intFeature(const char* name) const;
    QString _stringFeature(const char* name) const;

    bool m_running = false;
    ZK_HANDLE m_remoteDeviceHandle;
    ZK_HANDLE m_streamHandle;
    ZebAcqEngine* m_engine = nullptr;
    QList<QMetaObject::Connection> m_connections;
    quint64 m_run = 0; // one more at every start: images of earlier runs are stale
    int m_snapTimeoutMs = kSnapTimeoutMs;
    QEventLoop* m_snapLoop = nullptr;
    bool m_snapAborted = false;
};
