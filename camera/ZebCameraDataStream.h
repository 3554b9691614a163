#pragma once

#include "zkapi.h"

#include <QObject>

// The image stream of one camera. Owns the SDK stream handle, which it
// closes when it is destroyed.
class ZebCameraDataStream : public QObject
{
    Q_OBJECT

public:
    ZebCameraDataStream(ZK_HANDLE remoteDeviceHandle, ZK_HANDLE streamHandle,
                        QObject* parent = nullptr);
    ~ZebCameraDataStream() override;

    ZK_HANDLE remoteDeviceHandle() const { return m_remoteDeviceHandle; }
    ZK_HANDLE streamHandle() const { return m_streamHandle; }
    bool isRunning() const { return m_running; }

private:
    bool m_running = false;
    ZK_HANDLE m_remoteDeviceHandle;
    ZK_HANDLE m_streamHandle;
};
