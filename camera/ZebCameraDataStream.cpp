/*
 * Runs image acquisition on one open stream through an engine with a producer and a consumer, and
 * forwards their signals as its own. Start and Stop bracket a run and hold the per-run
 * connections, while startCommand and Snap send the acquisition command to the engine. Snap blocks
 * its caller in a local event loop, so other slots, abortSnap and even the destructor can run
 * before it returns.
 */
#include "ZebCameraDataStream.h"

#include "ZebAcqEngine.h"
#include "ZebAcqThreadConsumer.h"
#include "ZebAcqThreadProducer.h"
#include "ZebSdk.h"
#include "ZebUtil.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVariant>

ZebCameraDataStream::ZebCameraDataStream(ZK_HANDLE remoteDeviceHandle, ZK_HANDLE streamHandle,
                                         QObject* parent)
    : QObject(parent)
    , m_remoteDeviceHandle(remoteDeviceHandle)
    , m_streamHandle(streamHandle)
{
    m_engine = new ZebAcqEngine(remoteDeviceHandle, streamHandle);
    // These two connections last as long as the object and are not in m_connections, so save
    // results still get through after Stop.
    connect(m_engine->producer(), &ZebAcqThreadProducer::imageSaved, this,
            &ZebCameraDataStream::imageSaved);
    connect(m_engine->producer(), &ZebAcqThreadProducer::autoSaveFailed, this,
            &ZebCameraDataStream::autoSaveFailed);
}

ZebCameraDataStream::~ZebCameraDataStream()
{
    // A snap waiting on the stack returns without touching this object.
    if (m_snapLoop)
        m_snapLoop->quit();
    if (m_running) {
        m_engine->Stop();
        _disconnectSignals();
    }
    // The engine works on the stream handle, so it has to be gone before the stream is closed.
    delete m_engine;
    ZKStreamClose(m_streamHandle);
}

void ZebCameraDataStream::_connectSignals()
{
    ZebAcqThreadConsumer* consumer = m_engine->consumer();
    ZebAcqThreadProducer* producer = m_engine->producer();
    // A start revokes the buffers of the run before: images of that run
    // still queued for the GUI thread are dropped, not forwarded.
    const quint64 run = ++m_run;
    m_connections << connect(consumer, &ZebAcqThreadConsumer::imageReady, this,
                             [this, run](ZebAcqBufferPtr buffer) {
                                 // A buffer queued in run 1 but delivered after the next start
                                 // compares 1 with an m_run of 2 and is dropped.
                                 if (run == m_run)
                                     emit imageReady(buffer);
                             })
                  << connect(producer, &ZebAcqThreadProducer::frameRateReady, this,
                             &ZebCameraDataStream::frameRateReady)
                  << connect(producer, &ZebAcqThreadProducer::imageLost, this,
                             &ZebCameraDataStream::imageLost)
                  << connect(producer, &ZebAcqThreadProducer::acquisitionError, this,
                             &ZebCameraDataStream::acquisitionError)
                  << connect(producer, &ZebAcqThreadProducer::dataRateReady, this,
                             &ZebCameraDataStream::dataRateReady);
}

void ZebCameraDataStream::_disconnectSignals()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

bool ZebCameraDataStream::Start(qint64 imageCount)
{
    if (m_running)
        return false;
    // Connected before the engine starts so that its first signals are not lost; a failed start
    // takes the connections back.
    _connectSignals();
    if (!m_engine->Start(imageCount)) {
        _disconnectSignals();
        return false;
    }
    m_running = true;
    return true;
}

void ZebCameraDataStream::Stop()
{
    if (!m_running)
        return;
    m_engine->Stop();
    _disconnectSignals();
    m_running = false;
}

bool ZebCameraDataStream::startCommand()
{
    m_engine->AcquisitionCommand(true);
    // Snap leaves the producer paused, so it has to be resumed here.
    m_engine->resumeProducer();
    return true;
}

// Returns true only if an image was produced before m_snapTimeoutMs ran out and nobody aborted the
// wait.
bool ZebCameraDataStream::Snap()
{
    m_engine->resumeProducer();
    m_engine->pauseProducer();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(m_snapTimeoutMs);
    QEventLoop loop;
    // Both ways out of the loop are connected before the command is sent, since a signal emitted
    // earlier would be lost.
    const QMetaObject::Connection produced =
        connect(m_engine->producer(), &ZebAcqThreadProducer::imageProduced, &loop, &QEventLoop::quit);
    const QMetaObject::Connection timedOut =
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start();
    m_engine->AcquisitionCommand(true);
    // Becomes null if this object is destroyed while the loop runs; after that no member may be
    // touched.
    QPointer<ZebCameraDataStream> self(this);
    // Points to a local variable, so it must be cleared once the loop has ended.
    m_snapLoop = &loop;
    loop.exec();
    if (!self)
        return false;
    m_snapLoop = nullptr;
    m_engine->AcquisitionCommand(false);
    // A single-shot timer is inactive once it has fired. With an interval of 1000 ms, an image
    // after 200 ms leaves it active and gives true; an abort after 200 ms leaves it active too,
    // hence the extra flag.
    const bool arrived = timer.isActive() && !m_snapAborted;
    // Reset so that an abort counts for one snap only.
    m_snapAborted = false;
    disconnect(produced);
    disconnect(timedOut);
    return arrived;
}

void ZebCameraDataStream::abortSnap()
{
    // Without a waiting snap the flag stays unset; otherwise it would make the next snap report
    // failure.
    if (!m_snapLoop)
        return;
    m_snapAborted = true;
    m_snapLoop->quit();
}

// A failed read gives 0, which callers cannot tell from a feature whose value is 0.
qint64 ZebCameraDataStream::_intFeature(const char* name) const
{
    QVariant value;
    if (!ZebUtil::GetFeatureValue(m_remoteDeviceHandle, name, value, false, false))
        return 0;
    return value.toLongLong();
}

QString ZebCameraDataStream::_stringFeature(const char* name) const
{
    QVariant value;
    if (!ZebUtil::GetFeatureValue(m_remoteDeviceHandle, name, value, false, false))
        return QString();
    return value.toString();
}

qint64 ZebCameraDataStream::width() const
{
    return _intFeature("Width");
}

qint64 ZebCameraDataStream::height() const
{
    return _intFeature("Height");
}

// Each part that is present brings its own underscore: "ModelX" and "42" give "ModelX_42_", and
// "42" alone gives "42_".
QString ZebCameraDataStream::autoSavePrefix(const QString& modelName, const QString& deviceId)
{
    QString prefix;
    if (!modelName.isEmpty())
        prefix += modelName + QLatin1Char('_');
    if (!deviceId.isEmpty())
        prefix += deviceId + QLatin1Char('_');
    return prefix;
}

void ZebCameraDataStream::onEnableAutoSave(bool bEnable, int count)
{
    QString prefix;
    // The camera is read only when saving is switched on; switching it off passes an empty prefix.
    if (bEnable)
        prefix = autoSavePrefix(_stringFeature("DeviceModelName"), _stringFeature("DeviceID"));
    m_engine->producer()->setAutoSave(bEnable, count, prefix);
}
