/*
 * Runs discovery passes on a worker thread until a stop is requested. The stop flag and the
 * time-out pass between the threads under the mutex, which is not held during a pass, so a stop
 * request need not wait for the enumeration to be made.
 */
#include "ZebDiscoveryThread.h"

#include "ZebCameraManager.h"
#include "ZebLogTrace.h"

#include <QMutexLocker>

ZebDiscoveryThread::ZebDiscoveryThread(ZebCameraManager* cameraManager)
    : QThread(nullptr)
    , m_cameraManager(cameraManager)
{
}

ZebDiscoveryThread::~ZebDiscoveryThread()
{
    endDiscovery(ULONG_MAX);
}

void ZebDiscoveryThread::beginDiscovery(int timeoutMs, QThread::Priority priority)
{
    // A loop already running keeps its old time-out; a new one takes effect only after
    // endDiscovery.
    if (isRunning())
        return;
    {
        QMutexLocker locker(&m_lock);
        // Cleared before the start, or the loop would see the previous stop and end at once.
        m_stop = false;
        m_timeoutMs = timeoutMs;
    }
    start(priority);
}

void ZebDiscoveryThread::endDiscovery(unsigned long waitMs)
{
    if (!isRunning())
        return;
    {
        QMutexLocker locker(&m_lock);
        m_stop = true;
        m_stopRequested.wakeAll();
    }
    if (!wait(waitMs)) {
        terminate();
        wait();
    }
}

void ZebDiscoveryThread::run()
{
    ZebLogTrace(ZebLogEntryExit, "%s Entry!", "ZebDiscoveryThread::run");
    for (;;) {
        int timeoutMs = 0;
        {
            QMutexLocker locker(&m_lock);
            if (m_stop)
                break;
            timeoutMs = m_timeoutMs;
        }
        const uint32_t timeout = static_cast<uint32_t>(timeoutMs);
        ZebInterfaceInfoList interfaces;
        m_cameraManager->DiscoverInterfaces(interfaces, timeout);
        ZebCameraInfoList cameras;
        for (const ZK_INTERFACE_INFO& interfaceInfo : qAsConst(interfaces))
            m_cameraManager->DiscoverCameras(interfaceInfo, cameras, timeout);
        emit cameraDiscovered(cameras);
        // The pause between passes, cut short by a stop: hiding the
        // discovery window does not wait it out.
        QMutexLocker locker(&m_lock);
        // The flag is tested under the lock that the wait releases, so a stop made during the pass
        // is noticed here and its wake-up cannot be missed.
        if (!m_stop)
            m_stopRequested.wait(&m_lock, kPassIntervalMs);
    }
    ZebLogTrace(ZebLogEntryExit, "%s Exit!", "ZebDiscoveryThread::run");
}
