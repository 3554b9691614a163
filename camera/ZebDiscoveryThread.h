#pragma once

#include "ZebCameraInfo.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <climits>

class ZebCameraManager;

// Background discovery of one camera manager: enumerates its interfaces and
// cameras again and again and emits each complete result.
class ZebDiscoveryThread : public QThread
{
    Q_OBJECT

public:
    explicit ZebDiscoveryThread(ZebCameraManager* cameraManager);
    ~ZebDiscoveryThread() override;

    // Starts the loop unless it runs; every enumeration gets timeoutMs.
    void beginDiscovery(int timeoutMs, QThread::Priority priority = QThread::InheritPriority);
    // Asks the loop to end after its pass (the pause between passes ends at
    // once) and waits up to waitMs; terminates the thread if the wait fails.
    void endDiscovery(unsigned long waitMs = ULONG_MAX);

    static constexpr unsigned long kPassIntervalMs = 700;

signals:
    void cameraDiscovered(ZebCameraInfoList discoveredCameraInfoList);

protected:
    void run() override;

private:
    QMutex m_lock; // guards m_stop and m_timeoutMs
    QWaitCondition m_stopRequested;
    bool m_stop = false;
    int m_timeoutMs = 0;
    ZebCameraManager* const m_cameraManager;
};
