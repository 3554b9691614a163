/*
 * Drives the acquisition engine through start, stop, restart and failure, with a fake SDK in place
 * of the camera. Start locks the transport parameters on both modules, finds the payload size,
 * announces and queues the buffers, runs the producer and consumer threads and starts the stream;
 * Stop undoes this but leaves the buffers announced. The tests compare the recorded calls, the
 * lock values and the buffer counts, since a failed start must leave no thread running and no
 * parameter locked. The last tests use the engine without starting it, to check waiting and the
 * stream counters.
 */
#include "ZebAcqBuffer.h"
#include "ZebAcqBufferManager.h"
#include "ZebAcqEngine.h"
#include "ZebAcqThreadConsumer.h"
#include "ZebAcqThreadProducer.h"
#include "ZebFakeSdk.h"

#include <QtTest>

#include <memory>

class tst_ZebAcqEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startAndStopInTheirOrder();
    void restartAnnouncesFreshBuffers();
    void payloadSizeSources_data();
    void payloadSizeSources();
    void refusedSdkStartUnwindsEverything();
    void startWhileRunningAndStopWhileIdleChangeNothing();
    void waitTimeOutIsReported();
    void failedBufferInfoKeepsThePreviousRecord();
    void streamCountersWithAndWithoutTheirFeatures();

private:
    QStringList callsMatching(const QString& pattern) const;
    std::unique_ptr<ZebFakeSdk> m_sdk;
};

void tst_ZebAcqEngine::init()
{
    m_sdk.reset(new ZebFakeSdk);
}

void tst_ZebAcqEngine::cleanup()
{
    m_sdk.reset();
}

// The pattern may match anywhere in a call, so callers anchor it where that matters: without the
// closing $, a search for size 512 would also count 5120.
QStringList tst_ZebAcqEngine::callsMatching(const QString& pattern) const
{
    return m_sdk->calls().filter(QRegularExpression(pattern));
}

void tst_ZebAcqEngine::startAndStopInTheirOrder()
{
    ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
    QVERIFY(engine.Start(-1));
    QVERIFY(engine.isRunning());
    QVERIFY(engine.producer()->isRunning());
    QVERIFY(engine.consumer()->isRunning());
    // QThread reports InheritPriority for a thread that is not running, so the priorities have to
    // be read before Stop.
    QCOMPARE(engine.producer()->priority(), QThread::HighestPriority);
    QCOMPARE(engine.consumer()->priority(), QThread::HighestPriority);
    QCOMPARE(m_sdk->intValue(ZebFakeSdk::kRemote, "TLParamsLocked"), 1);
    QCOMPARE(m_sdk->intValue(ZebFakeSdk::kStream, "TLParamsLocked"), 1);
    // The expected call list below holds no queueing, so this count is what shows that the
    // announced buffers were also queued.
    QCOMPARE(m_sdk->queuedCount(), ZebAcqEngine::kBufferCount);

    // Compared as a whole, so an extra or missing recorded call fails as surely as a wrong order.
    // Locking comes before the size query and the announcements, and the stream starts last, when
    // buffers are ready for it. The -1 given to Start reappears in that last call.
    const QStringList start{"set remote TLParamsLocked=1",
                            "set stream TLParamsLocked=1",
                            "ZKStreamGetInfo",
                            "ZKStreamAllocAndAnnounceBuffer 512",
                            "ZKStreamAllocAndAnnounceBuffer 512",
                            "ZKStreamAllocAndAnnounceBuffer 512",
                            "ZKStreamAllocAndAnnounceBuffer 512",
                            "ZKStreamAllocAndAnnounceBuffer 512",
                            "ZKStreamAcquisitionStart 0 -1"};
    QCOMPARE(m_sdk->calls(), start);

    m_sdk->clearCalls();
    engine.Stop();
    QVERIFY(!engine.isRunning());
    QVERIFY(!engine.producer()->isRunning());
    QVERIFY(!engine.consumer()->isRunning());
    // The camera is told to stop before the stream is, and the queues are flushed once the stream
    // has stopped and the parameters are unlocked.
    const QStringList stop{"execute AcquisitionStop",
                           "ZKStreamAcquisitionStop 0",
                           "set remote TLParamsLocked=0",
                           "set stream TLParamsLocked=0",
                           "ZKStreamFlushQueue 0",
                           "ZKStreamFlushQueue 1"};
    QCOMPARE(m_sdk->calls(), stop);
    QCOMPARE(m_sdk->queuedCount(), 0);
    // Flushed, not revoked: the buffers stay announced until the next start.
    QCOMPARE(m_sdk->announced(), ZebAcqEngine::kBufferCount);
    QVERIFY(m_sdk->logged(32, "ZebAcqThreadProducer::run Exit!"));
    QVERIFY(m_sdk->logged(32, "ZebAcqThreadConsumer::run Exit!"));
}

void tst_ZebAcqEngine::restartAnnouncesFreshBuffers()
{
    ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
    QVERIFY(engine.Start(-1));
    // Taken before the restart, because the second Start replaces the manager's handles.
    const QList<ZK_HANDLE> first = engine.bufferManager()->announcedHandles();
    engine.Stop();
    m_sdk->clearCalls();
    QVERIFY(engine.Start(-1));
    // Start, not Stop, disposes of the old buffers: five are revoked and five announced, so the
    // total stays at 5 instead of growing to 10.
    QCOMPARE(callsMatching("^ZKStreamRevokeBuffer$").count(), 5);
    QCOMPARE(callsMatching("^ZKStreamAllocAndAnnounceBuffer").count(), 5);
    QCOMPARE(m_sdk->announced(), 5);
    QCOMPARE(m_sdk->queuedCount(), 5);
    for (ZK_HANDLE handle : engine.bufferManager()->announcedHandles())
        QVERIFY(!first.contains(handle));
    engine.Stop();
}

// The sources are tried in order: stream information, the stream's PayloadSize, then the remote
// device's. A source counts only if it is present and not 0, and the information must also carry
// its flag. With information of size 0, a stream value of 3000 and a remote value of 4000, the
// buffers get 3000 bytes.
void tst_ZebAcqEngine::payloadSizeSources_data()
{
    QTest::addColumn<int>("infoResult");
    QTest::addColumn<bool>("infoDefines");
    QTest::addColumn<qint64>("infoSize");
    QTest::addColumn<qint64>("streamSize");
    QTest::addColumn<qint64>("remoteSize"); // -1: no such feature
    QTest::addColumn<qint64>("announced");  // 0: the start fails

    QTest::newRow("stream information") << 0 << true << qint64(2000) << qint64(3000) << qint64(4000) << qint64(2000);
    QTest::newRow("information without the flag") << 0 << false << qint64(2000) << qint64(0) << qint64(1048576) << qint64(1048576);
    QTest::newRow("information of size 0") << 0 << true << qint64(0) << qint64(3000) << qint64(4000) << qint64(3000);
    QTest::newRow("no information, stream feature") << -1003 << false << qint64(0) << qint64(3000) << qint64(4000) << qint64(3000);
    QTest::newRow("remote feature") << -1003 << false << qint64(0) << qint64(0) << qint64(1048576) << qint64(1048576);
    QTest::newRow("none anywhere") << -1003 << false << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("no features at all") << -1003 << false << qint64(0) << qint64(-1) << qint64(-1) << qint64(0);
}

void tst_ZebAcqEngine::payloadSizeSources()
{
    QFETCH(int, infoResult);
    QFETCH(bool, infoDefines);
    QFETCH(qint64, infoSize);
    QFETCH(qint64, streamSize);
    QFETCH(qint64, remoteSize);
    QFETCH(qint64, announced);

    m_sdk->streamInfoResult = infoResult;
    m_sdk->streamInfo.definesPayloadSize = infoDefines;
    m_sdk->streamInfo.payloadSize = quint64(infoSize);
    // A negative size removes the feature altogether, which is a different case from a feature
    // that reads 0; both must make the engine look further.
    if (streamSize < 0)
        m_sdk->removeFeature(ZebFakeSdk::kStream, "PayloadSize");
    else
        m_sdk->setInt(ZebFakeSdk::kStream, "PayloadSize", streamSize);
    if (remoteSize < 0)
        m_sdk->removeFeature(ZebFakeSdk::kRemote, "PayloadSize");
    else
        m_sdk->setInt(ZebFakeSdk::kRemote, "PayloadSize", remoteSize);

    ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
    const bool started = engine.Start(-1);
    QCOMPARE(started, announced != 0);
    if (started) {
        QCOMPARE(callsMatching(QStringLiteral("^ZKStreamAllocAndAnnounceBuffer %1$").arg(announced)).count(), 5);
        engine.Stop();
        return;
    }
    QVERIFY(!engine.isRunning());
    QVERIFY(!engine.producer()->isRunning());
    QVERIFY(!engine.consumer()->isRunning());
    QCOMPARE(m_sdk->announced(), 0);
    // The parameters are locked before the size is known, so this failure path has to unlock both
    // modules. The stream itself must never have been started.
    QCOMPARE(m_sdk->intValue(ZebFakeSdk::kRemote, "TLParamsLocked"), 0);
    QCOMPARE(m_sdk->intValue(ZebFakeSdk::kStream, "TLParamsLocked"), 0);
    QCOMPARE(callsMatching("TLParamsLocked=0").count(), 2);
    QVERIFY(callsMatching("ZKStreamAcquisitionStart").isEmpty());
    QVERIFY(m_sdk->logged(2, "ZebAcqEngine::Start Failed! _prepareAcquisition"));
}

void tst_ZebAcqEngine::refusedSdkStartUnwindsEverything()
{
    // The refusal comes at the last step, with the threads running, the parameters locked and the
    // buffers announced, so there is the most to unwind. The engine also calls the SDK's stop
    // once, although the start was refused.
    m_sdk->acquisitionStartResult = -1010;
    ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
    QVERIFY(!engine.Start(-1));
    QVERIFY(!engine.isRunning());
    QVERIFY(!engine.producer()->isRunning());
    QVERIFY(!engine.consumer()->isRunning());
    QCOMPARE(m_sdk->intValue(ZebFakeSdk::kRemote, "TLParamsLocked"), 0);
    QCOMPARE(m_sdk->intValue(ZebFakeSdk::kStream, "TLParamsLocked"), 0);
    QCOMPARE(m_sdk->callCount("ZKStreamAcquisitionStop 0"), 1);
    QVERIFY(m_sdk->logged(2, "ZebAcqEngine::_startAcquisitionLocal Failed! ZKStreamAcquisitionStart:-1010"));
    // The buffers stay announced until the next start.
    QCOMPARE(m_sdk->announced(), 5);

    m_sdk->acquisitionStartResult = 0;
    QVERIFY(engine.Start(-1));
    QCOMPARE(m_sdk->announced(), 5);
    engine.Stop();
}

void tst_ZebAcqEngine::startWhileRunningAndStopWhileIdleChangeNothing()
{
    ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
    // Stopping an engine that was never started makes no recorded call, and neither does
    // constructing one.
    engine.Stop();
    QVERIFY(m_sdk->calls().isEmpty());
    QVERIFY(engine.Start(-1));
    m_sdk->clearCalls();
    // The second Start returns false without touching the SDK, and the running acquisition goes
    // on.
    QVERIFY(!engine.Start(-1));
    QVERIFY(m_sdk->calls().isEmpty());
    QVERIFY(engine.isRunning());
    engine.Stop();
}

void tst_ZebAcqEngine::waitTimeOutIsReported()
{
    ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
    ZebAcqBuffer* buffer = nullptr;
    // No buffer was announced or queued, so nothing can arrive within the 10 ms. The SDK's code is
    // returned and the caller's pointer stays null.
    QCOMPARE(engine.WaitForNewImage(&buffer, 10), -1011);
    QVERIFY(!buffer);
    QVERIFY(m_sdk->logged(8, "ZebAcqEngine::WaitForNewImage ZKStreamWaitForNewBuffer Timeout!"));
}

void tst_ZebAcqEngine::failedBufferInfoKeepsThePreviousRecord()
{
    ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
    ZebAcqBufferManager* manager = engine.bufferManager();
    // Buffers are set up through the manager, without Start, so no producer thread competes with
    // this one for the frames. With a single buffer, both frames must land in the same object.
    QVERIFY(manager->Announce(1, 512));
    QVERIFY(manager->QueueAll());

    ZebFakeSdk::Frame frame;
    frame.frameId = 5;
    frame.pixelType = 257; // the SDK's own Mono8 code
    QVERIFY(m_sdk->pushFrame(frame));
    ZebAcqBuffer* buffer = nullptr;
    QCOMPARE(engine.WaitForNewImage(&buffer, 100), 0);
    QVERIFY(buffer);
    QCOMPARE(buffer->getInfo().frameId, quint64(5));
    QCOMPARE(buffer->getInfo().pixelType, quint64(0x01080001));

    // The buffer has to go back first, or pushFrame would find none queued and drop frame 6.
    QVERIFY(manager->Queue(buffer));
    m_sdk->bufferInfoResult = -1010;
    frame.frameId = 6;
    QVERIFY(m_sdk->pushFrame(frame));
    ZebAcqBuffer* again = nullptr;
    // The wait still succeeds when the information query fails: the buffer is delivered with the
    // record of frame 5, and a log line at level 8 tells of the failure.
    QCOMPARE(engine.WaitForNewImage(&again, 100), 0);
    QCOMPARE(again, buffer);
    QCOMPARE(again->getInfo().frameId, quint64(5));
    QVERIFY(m_sdk->logged(8, "ZebAcqEngine::WaitForNewImage ZKStreamBufferGetInfo Failed!"));
}

void tst_ZebAcqEngine::streamCountersWithAndWithoutTheirFeatures()
{
    m_sdk->removeFeature(ZebFakeSdk::kStream, "StreamLostFrameCount");
    {
        ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
        qint64 value = 42;
        QCOMPARE(engine.readFrameLoss(&value), -1003);
        QCOMPARE(engine.readStreamLostFrameCount(&value), -1003);
        // A failed read leaves the caller's variable alone, so 42 survives both calls.
        QCOMPARE(value, qint64(42));
    }
    // Different values, so that reading one counter in place of the other would show.
    m_sdk->setInt(ZebFakeSdk::kStream, "FrameLoss", 7);
    m_sdk->setInt(ZebFakeSdk::kStream, "StreamLostFrameCount", 3);
    ZebAcqEngine engine(ZebFakeSdk::kRemote, ZebFakeSdk::kStream);
    qint64 value = 0;
    QCOMPARE(engine.readFrameLoss(&value), 0);
    QCOMPARE(value, qint64(7));
    QCOMPARE(engine.readStreamLostFrameCount(&value), 0);
    QCOMPARE(value, qint64(3));
}

QTEST_GUILESS_MAIN(tst_ZebAcqEngine)
#include "tst_ZebAcqEngine.moc"
