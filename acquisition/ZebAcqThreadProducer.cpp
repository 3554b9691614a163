/*
 * Runs the acquisition loop on its own thread. Each filled buffer from the engine is checked,
 * compared with the expected frame ID, counted for the rates, offered to the auto-save thread, and
 * then either put on the ready list or queued back to the stream. Other threads steer the loop
 * through two flags, stop and pause, which each have a mutex and a wait condition. The counters
 * have no lock, because startThread resets them before the thread runs and afterwards the loop
 * alone uses them.
 */
#include "ZebAcqThreadProducer.h"

#include "ZebAcqBuffer.h"
#include "ZebAcqBufferManager.h"
#include "ZebAcqEngine.h"
#include "ZebAcqThreadAutoSave.h"
#include "ZebLogTrace.h"

#include <QMutexLocker>

namespace {
// Bounds one wait for an image, so a stop request is noticed after about a second even when the
// camera sends nothing.
constexpr quint32 kWaitTimeoutMs = 1000;
// Images per measuring window; after that many the rates start again from zero, so old speeds do
// not linger in the average.
constexpr quint64 kRateWindow = 100;
// The rate texts go to the GUI thread at most ten times a second, however
// fast the camera is: at thousands of frames a second one queued text per
// frame would keep the GUI thread busy for nothing a person could read.
constexpr qint64 kRateTextIntervalMs = 100;
// Pause after a failed wait, so a wait that fails at once is not retried flat out.
constexpr unsigned long kFailedWaitPauseMs = 100;
} // namespace

ZebAcqThreadProducer::ZebAcqThreadProducer(ZebAcqEngine* engine,
                                           ZebAcqBufferManager* bufferManager, QObject* parent)
    : QThread(parent)
    , m_engine(engine)
    , m_bufferManager(bufferManager)
{
    m_autoSave = new ZebAcqThreadAutoSave(this);
    connect(m_autoSave, &ZebAcqThreadAutoSave::imageSaved, this, &ZebAcqThreadProducer::imageSaved);
    connect(m_autoSave, &ZebAcqThreadAutoSave::seriesFailed, this, &ZebAcqThreadProducer::autoSaveFailed);
}

// stopThread just sets the request; wait blocks until run has returned, so the members outlive the
// loop that uses them.
ZebAcqThreadProducer::~ZebAcqThreadProducer()
{
    if (isRunning())
        stopThread();
    wait();
}

bool ZebAcqThreadProducer::startThread(qint64 imageCount, QThread::Priority priority)
{
    if (isRunning())
        return false;
    m_imageCount = imageCount;
    m_lostTotal = 0;
    m_nextFrameId = 0;
    m_windowImages = 0;
    m_windowBytes = 0;
    m_rateTextTimer.invalidate();
    {
        QMutexLocker locker(&m_stopLock);
        m_stop = false;
    }
    // The first image has no predecessor, so its ID is taken as the starting point and not checked
    // for a gap.
    m_firstImage = true;
    start(priority);
    return true;
}

// Returns without waiting for the thread to end. The stop flag is set before the pause is lifted,
// so a paused loop that wakes finds the stop request at once and does not fetch another image.
void ZebAcqThreadProducer::stopThread()
{
    if (!isRunning())
        return;
    {
        QMutexLocker locker(&m_stopLock);
        m_stop = true;
        m_stopCondition.wakeAll();
    }
    QMutexLocker locker(&m_pauseLock);
    if (m_paused) {
        m_paused = false;
        m_pauseCondition.wakeAll();
    }
}

// Takes effect after the next image has been handed on: a wait for an image already under way is
// not interrupted.
void ZebAcqThreadProducer::pause()
{
    QMutexLocker locker(&m_pauseLock);
    m_paused = true;
}

void ZebAcqThreadProducer::resume()
{
    QMutexLocker locker(&m_pauseLock);
    if (m_paused) {
        m_paused = false;
        m_pauseCondition.wakeAll();
    }
}

bool ZebAcqThreadProducer::isPaused() const
{
    QMutexLocker locker(&m_pauseLock);
    return m_paused;
}

// When enabling, the saver is started before the flag lets run offer images to it.
void ZebAcqThreadProducer::setAutoSave(bool enable, int count, const QString& prefix)
{
    if (enable)
        m_autoSave->Start(count, prefix, QThread::InheritPriority);
    else
        m_autoSave->stopThread();
    QMutexLocker locker(&m_autoSaveLock);
    m_autoSaveOn = enable;
}

bool ZebAcqThreadProducer::_isStopped()
{
    QMutexLocker locker(&m_stopLock);
    return m_stop;
}

void ZebAcqThreadProducer::_pauseAfterFailedWait()
{
    // The flag is tested under the lock that stopThread holds while setting it, so a stop request
    // cannot slip in between the test and the wait.
    QMutexLocker locker(&m_stopLock);
    if (!m_stop)
        m_stopCondition.wait(&m_stopLock, kFailedWaitPauseMs);
}

void ZebAcqThreadProducer::run()
{
    ZebLogTrace(ZebLogEntryExit, "%s Entry!", "ZebAcqThreadProducer::run");
    while (!_isStopped()) {
        // Also true while the count is still 0, so time spent on failed waits before the window's
        // first image does not lower the rate.
        if (m_windowImages % kRateWindow == 0) {
            m_rateTimer.restart();
            m_windowImages = 0;
            m_windowBytes = 0;
        }

        ZebAcqBuffer* buffer = nullptr;
        const int result = m_engine->WaitForNewImage(&buffer, kWaitTimeoutMs);
        if (result != 0) {
            emit acquisitionError(result);
            // This result ends the thread; other failures are reported, followed by a short pause
            // and another try.
            if (result == -1012)
                break;
            if (!m_waitFailing)
                ZebLogTrace(ZebLogWarning, "%s No images! WaitForNewImage:%d", "ZebAcqThreadProducer::run",
                            result);
            m_waitFailing = true;
            _pauseAfterFailedWait();
            continue;
        }
        if (m_waitFailing) {
            ZebLogTrace(ZebLogWarning, "%s Images again!", "ZebAcqThreadProducer::run");
            m_waitFailing = false;
        }

        const ZK_BUFFER_INFO info = buffer->getInfo();
        if (info.width == 0 || info.height == 0 || !info.data) {
            ZebLogTrace(ZebLogError, "%s GetBufferInfo Failed (ignore)!",
                        "ZebAcqThreadProducer::_waitForNewImage");
            // Back into circulation, or repeated skips starve the stream.
            m_bufferManager->Queue(buffer);
            continue;
        }

        if (!m_firstImage)
            _detectLoss(info.frameId);
        ++m_windowImages;
        m_nextFrameId = info.frameId + 1;
        m_windowBytes += info.size;
        m_firstImage = false;

        _emitRates();

        {
            QMutexLocker locker(&m_autoSaveLock);
            // Only what the announced memory holds goes to the file.
            ZK_BUFFER_INFO image = info;
            if (m_autoSaveOn && buffer->clampToCapacity(image))
                m_autoSave->Enqueue(image);
        }

        // A buffer that the ready list does not take goes straight back to the stream. Either way
        // the loop holds no buffer when it pauses below.
        if (!m_bufferManager->pushReady(buffer, 1))
            m_bufferManager->Queue(buffer);

        emit imageProduced();
        _waitWhilePaused();
    }
    ZebLogTrace(ZebLogEntryExit, "%s Exit!", "ZebAcqThreadProducer::run");
}

// An ID equal to or below the expected one counts as no loss. With 10 expected and 13 received,
// the gap is 3 and the log names images 10 to 12.
void ZebAcqThreadProducer::_detectLoss(quint64 frameId)
{
    const quint64 expected = m_nextFrameId;
    if (!(expected < frameId))
        return;
    const quint64 gap = frameId - expected;
    qint64 reported = 0;
    qint64 frameLoss = 0;
    // The engine's own count replaces the running total when it can be read. Otherwise the gap is
    // added to the total and the stream's lost count is taken off the reported number: a total of
    // 3 with 1 lost in the stream reports 2.
    if (m_engine->readFrameLoss(&frameLoss) == 0) {
        m_lostTotal = frameLoss;
        reported = frameLoss;
    } else {
        qint64 streamLost = 0;
        if (m_engine->readStreamLostFrameCount(&streamLost) != 0)
            streamLost = 0;
        m_lostTotal += qint64(gap);
        reported = m_lostTotal - streamLost;
    }
    emit imageLost(QString::number(reported, 10));
    if (gap == 1)
        ZebLogTrace(ZebLogWarning, "ZebAcqThreadProducer::run Image lost! FrameID:%lld",
                    static_cast<long long>(frameId - 1));
    else
        ZebLogTrace(ZebLogWarning, "ZebAcqThreadProducer::run Image lost! FrameID:(%lld - %lld)",
                    static_cast<long long>(expected), static_cast<long long>(frameId - 1));
}

// Rates are averages over the current window: 50 images in 2000 ms give "25.0". An elapsed time of
// 0 ms is skipped, as it would divide by zero.
void ZebAcqThreadProducer::_emitRates()
{
    const quint64 elapsedMs = quint64(m_rateTimer.elapsed());
    if (elapsedMs == 0)
        return;
    if (m_rateTextTimer.isValid() && m_rateTextTimer.elapsed() < kRateTextIntervalMs)
        return;
    m_rateTextTimer.start();
    const double seconds = double(elapsedMs) / 1000.0;
    if (m_windowBytes != 0)
        emit dataRateReady(QString::number(double(m_windowBytes) / 1048576.0 / seconds, 'f', 4));
    if (m_windowImages != 0)
        emit frameRateReady(QString::number(double(m_windowImages) / seconds, 'f', 1));
}

void ZebAcqThreadProducer::_waitWhilePaused()
{
    QMutexLocker locker(&m_pauseLock);
    // resume and stopThread clear the flag, so a spurious wake waits again.
    while (m_paused)
        m_pauseCondition.wait(&m_pauseLock);
}
