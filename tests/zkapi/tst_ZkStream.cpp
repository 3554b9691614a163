// Data streams of the simulated cameras: buffers and queues, waits, frames
// between the AcquisitionStart and AcquisitionStop commands, lost frames,
// frame faults and the payload switches of a description.

#include "ZkTestSupport.h"

#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// These two must agree with the sensorWidth and sensorHeight text in camera(), because the
// expected sizes are worked out from them: a Mono8 image is 64 * 32 = 2048 bytes.
const int kWidth = 64;
const int kHeight = 32;

// The tests that never set PixelFormat expect Mono8, and each format that a test selects has to be
// listed here.
QByteArray camera()
{
    return "profile=colour\nsensorWidth=64\nsensorHeight=32\n"
           "pixelFormats=Mono8, Mono10, Mono12, Mono12Packed, Mono16, Mono10Packed, BayerRG8, BayerGB10, "
           "BayerGR12, BayerBG12Packed, BayerRG16\n";
}

// The handle is zeroed first, so a lookup that reports success without giving a handle is still
// caught and turned into -1001. Other failures return the SDK's own code.
int featureHandle(ZK_HANDLE module, const char* name, ZK_HANDLE* feature)
{
    *feature = 0;
    const int r = ZKFeatureGetByName(module, name, feature);
    return r != 0 ? r : (*feature == 0 ? -1001 : 0);
}

// A failed lookup and a failed execution both come back as a non-zero result, so callers need only
// compare with 0.
int command(ZK_HANDLE module, const char* name)
{
    ZK_HANDLE f;
    if (int r = featureHandle(module, name, &f))
        return r;
    return ZKFeatureCommandExecute(module, f, 1000, true);
}

int setEnum(ZK_HANDLE module, const char* name, const char* entry)
{
    ZK_HANDLE f;
    if (int r = featureHandle(module, name, &f))
        return r;
    return ZKFeatureSetValueEnum(module, f, entry, false);
}

int setFloat(ZK_HANDLE module, const char* name, double value)
{
    ZK_HANDLE f;
    if (int r = featureHandle(module, name, &f))
        return r;
    return ZKFeatureSetValueFloat(module, f, value, false);
}

// When the lookup fails, *value is left as it was. That is why several callers preset it to -1, a
// number that no expected result equals.
int getInt(ZK_HANDLE module, const char* name, int64_t* value)
{
    ZK_HANDLE f;
    if (int r = featureHandle(module, name, &f))
        return r;
    return ZKFeatureGetValueInt64(module, f, value, false, true);
}

// Outcome of one wait. result is 0 on success, the SDK's code when the wait failed, -1 when the
// buffer's record could not be read and -2 when the buffer could not be queued again. info starts
// zeroed, so a failed wait shows frame ID 0 and size 0.
struct Frame {
    int result = 0;
    ZK_HANDLE buffer = 0;
    void* privateData = nullptr;
    // The record is a copy and stays good, but info.data points into the stream's buffer. Copy the
    // pixels before the buffer is queued again, since a later frame may then overwrite them.
    ZK_BUFFER_INFO info {};
};

} // namespace

// Each test gets its own library session from init(). A test that wants frames first announces and
// queues buffers, then starts the stream with ZKStreamAcquisitionStart, and last starts the camera
// with the AcquisitionStart command.
class tst_ZkStream : public QObject
{
    Q_OBJECT

private:
    // One opened camera with its stream; 5 buffers announced (private
    // pointers &m_tags[i]) and queued, unless told otherwise.
    bool open(const QByteArray& faults = QByteArray());
    void close();
    bool announceAndQueue(int count = 5);
    Frame next(uint32_t timeoutMs = 2000);
    // Waits for a frame and queues its buffer again.
    Frame nextAndRequeue(uint32_t timeoutMs = 2000);
    // Takes every frame waiting in the output queue.
    void drain();
    // The caller must have queued buffers and started the stream. The result is empty when the
    // start command or one of the waits fails.
    QByteArray grabFresh();

    QTemporaryDir* m_dir = nullptr;
    // These handles are filled by open() and set back to 0 by close(); closing the library is what
    // ends them, not a close call for each.
    ZK_HANDLE m_system = 0;
    ZK_HANDLE m_iface = 0;
    ZK_HANDLE m_device = 0;
    ZK_HANDLE m_remote = 0;
    ZK_HANDLE m_stream = 0;
    // Handles in the order of announcement. Entry i belongs to &m_tags[i] only if the list was
    // empty before announceAndQueue(), so a test that announces again must clear it first.
    std::vector<ZK_HANDLE> m_buffers;
    // Only the addresses matter, the values are never read. Entries 0 to 4 tag the usual five
    // buffers, 5 tags the buffer in caller memory, and 7 serves as a non-null preset that a call
    // has to overwrite. announceAndQueue() can therefore take at most 8 buffers.
    int m_tags[8] {};

private slots:
    void init();
    void cleanup();
    void framesFlowOnlyBetweenTheCommands();
    void recordCarriesTheSdkPixelType_data();
    void recordCarriesTheSdkPixelType();
    void droppedFramesUseUpIdsAndCount();
    void pendingWaitEndsWithAbort_data();
    void pendingWaitEndsWithAbort();
    void frameFaults_data();
    void frameFaults();
    void bufferHandling();
    void flushModes();
    void restartAfterStop();
    void streamInfoAndPayloadSwitches_data();
    void streamInfoAndPayloadSwitches();
    void frameLossSwitch();
    void patternMovesAndConverts();
    void unplugKeepsAnnouncedMemoryUntilRevoked();
    void conversionDelayHoldsTheCaller();
    void testPatternEntriesGiveTheirOwnImages();
    void brightnessFollowsExposureAndGain_data();
    void brightnessFollowsExposureAndGain();
    void cameraRaisesItsEventsWhileNotified();
};

// Goes from library to stream and stops at the first step that fails. Handles opened up to then
// are left for close(), which cleanup() calls in any case.
bool tst_ZkStream::open(const QByteArray& faults)
{
    // The description is written before ZKLibInit gets the directory, so close() followed by
    // open() with other faults works from the new text.
    if (!ZkTestSupport::writeFile(m_dir->filePath("test.cti"), ZkTestSupport::description(camera(), faults)))
        return false;
    if (ZKLibInit(QFile::encodeName(m_dir->path()).constData(), nullptr, nullptr, nullptr) != 0)
        return false;
    m_iface = ZkTestSupport::openFirstInterface(&m_system);
    if (m_iface == 0 || ZKInterfaceDeviceOpen(m_iface, "DEV0", ZK_ACCESS_CONTROL, &m_device, &m_remote) != 0)
        return false;
    return ZKDeviceStreamOpen(m_device, "Stream0", &m_stream) == 0 && m_stream != 0;
}

// The result of ZKLibClose is not checked, because the "library close" case of
// pendingWaitEndsWithAbort has already closed the library when cleanup() arrives here.
void tst_ZkStream::close()
{
    m_buffers.clear();
    ZKLibClose();
    m_system = m_iface = m_device = m_remote = m_stream = 0;
}

// The buffers are sized by the remote PayloadSize at this moment, so a test must set PixelFormat
// before the call. With Mono8 a buffer has 2048 bytes, too small for a Mono16 image of 4096.
bool tst_ZkStream::announceAndQueue(int count)
{
    int64_t payload = 0;
    if (getInt(m_remote, "PayloadSize", &payload) != 0 || payload <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        ZK_HANDLE b = 0;
        if (ZKStreamAllocAndAnnounceBuffer(m_stream, uint64_t(payload), &m_tags[i], &b) != 0 || b == 0)
            return false;
        m_buffers.push_back(b);
        if (ZKStreamQueueBuffer(m_stream, b) != 0)
            return false;
    }
    return true;
}

// On success the caller holds the buffer: it receives no further frame until it is queued again.
// Tests use this to keep an image still or to starve the stream.
Frame tst_ZkStream::next(uint32_t timeoutMs)
{
    Frame f;
    f.result = ZKStreamWaitForNewBuffer(m_stream, &f.privateData, &f.buffer, timeoutMs);
    // The info call's own code is replaced by -1, which keeps it apart from a failure of the wait
    // itself.
    if (f.result == 0 && ZKStreamBufferGetInfo(m_stream, f.buffer, &f.info) != 0)
        f.result = -1;
    return f;
}

Frame tst_ZkStream::nextAndRequeue(uint32_t timeoutMs)
{
    // When next() fails nothing is queued, not even a buffer whose record could not be read.
    Frame f = next(timeoutMs);
    if (f.result == 0 && ZKStreamQueueBuffer(m_stream, f.buffer) != 0)
        f.result = -2;
    return f;
}

// One image made with the settings in force now: a frame still in flight
// from the run before may come first, the second one is surely new.
QByteArray tst_ZkStream::grabFresh()
{
    if (command(m_remote, "AcquisitionStart") != 0)
        return QByteArray();
    Frame f = nextAndRequeue();
    // The second frame is taken with next() and stays out of the queue, so the camera cannot write
    // into it while its pixels are copied below.
    if (f.result == 0)
        f = next();
    const QByteArray pixels =
        f.result == 0 ? QByteArray(static_cast<const char*>(f.info.data), int(f.info.size)) : QByteArray();
    if (f.result == 0)
        ZKStreamQueueBuffer(m_stream, f.buffer);
    // Frames that arrived before the stop are taken out and their buffers queued again, so the
    // next call starts with its buffers available and few old frames ahead of it.
    command(m_remote, "AcquisitionStop");
    drain();
    return pixels;
}

// A time-out of 0 makes this a poll that ends at the first wait without a frame. With the camera
// still running it therefore empties the queue only for the moment.
void tst_ZkStream::drain()
{
    void* p;
    ZK_HANDLE b;
    while (ZKStreamWaitForNewBuffer(m_stream, &p, &b, 0) == 0)
        ZKStreamQueueBuffer(m_stream, b);
}

// The simulation is reset before the library opens and again in cleanup(), so switches set by one
// test do not reach the next.
void tst_ZkStream::init()
{
    ZKSimReset();
    m_dir = new QTemporaryDir;
    QVERIFY(open());
    // 100 frames a second means one about every 10 ms, which keeps the tests short and makes a
    // silent wait of 200 ms span some 20 frame periods.
    QCOMPARE(setFloat(m_remote, "AcquisitionFrameRate", 100.0), 0);
    // Tests that judge the brightness or colours of the picture set an exposure of their own.
    QCOMPARE(setFloat(m_remote, "ExposureTime", 1000.0), 0);
}

// Qt Test also calls this after a failed test, so a test may return with the camera still running.
// The library is closed before the directory with its description goes away.
void tst_ZkStream::cleanup()
{
    close();
    ZKSimReset();
    delete m_dir;
    m_dir = nullptr;
}

// Nothing before AcquisitionStart, frames with rising IDs from 1 and the
// buffer's record until AcquisitionStop, nothing after it.
void tst_ZkStream::framesFlowOnlyBetweenTheCommands()
{
    QVERIFY(announceAndQueue());
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), ZK_ERR_RESOURCE_IN_USE);
    // The stream is started and has buffers, yet the camera has had no command, so the wait must
    // run out.
    QCOMPARE(next(200).result, ZK_ERR_TIMEOUT);

    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    uint64_t lastStamp = 0;
    // Eight frames come out of five buffers, so the loop passes only if buffers that were queued
    // again are filled again.
    for (uint64_t id = 1; id <= 8; ++id) {
        const Frame f = nextAndRequeue();
        QCOMPARE(f.result, 0);
        QCOMPARE(f.info.frameId, id);
        QVERIFY(f.privateData >= &m_tags[0] && f.privateData <= &m_tags[4]);
        QCOMPARE(f.info.width, uint64_t(kWidth));
        QCOMPARE(f.info.height, uint64_t(kHeight));
        QCOMPARE(f.info.size, uint64_t(kWidth * kHeight));
        QCOMPARE(f.info.pixelType, uint64_t(257)); // Mono8, the SDK's number
        QCOMPARE(f.info.status, uint32_t(ZK_BUFFER_STATUS_COMPLETE));
        QVERIFY(f.info.data != nullptr);
        QVERIFY(f.info.data2 == nullptr);
        // lastStamp begins at 0, so the first stamp must be non-zero and each later one strictly
        // greater.
        QVERIFY(f.info.timestamp > lastStamp);
        lastStamp = f.info.timestamp;
    }
    QCOMPARE(command(m_remote, "AcquisitionStop"), 0);
    // The counter is read right after the stop and compared again after the silent wait, which
    // shows that no frame was generated at all, not merely that none was delivered.
    uint64_t generated = 0;
    QCOMPARE(ZKSimGetFrameCounters("DEV0", &generated, nullptr, nullptr, nullptr), 0);
    // Frames from before the stop would satisfy the wait below. Draining also gives the buffers
    // back, so a lack of buffers cannot be what keeps the wait empty.
    drain();
    QCOMPARE(next(200).result, ZK_ERR_TIMEOUT);
    uint64_t after = 0;
    QCOMPARE(ZKSimGetFrameCounters("DEV0", &after, nullptr, nullptr, nullptr), 0);
    QCOMPARE(after, generated);
    QCOMPARE(ZKStreamAcquisitionStop(m_stream, 0), 0);
    QCOMPARE(ZKStreamAcquisitionStop(m_stream, 0), 0); // harmless when stopped
}

void tst_ZkStream::recordCarriesTheSdkPixelType_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<quint64>("sdkCode");
    QTest::addColumn<quint64>("pfnc");
    QTest::addColumn<int>("bytes");
    // n is 2048 pixels. Formats of 10 to 16 bits that are not packed take two bytes a pixel, 4096
    // in all; the packed ones take 12 bits a pixel, 2048 * 3 / 2 = 3072. For the packed rows both
    // code columns hold the same number.
    const int n = kWidth * kHeight;
    QTest::newRow("Mono8") << QByteArray("Mono8") << quint64(257) << quint64(0x01080001) << n;
    QTest::newRow("Mono10") << QByteArray("Mono10") << quint64(258) << quint64(0x01100003) << 2 * n;
    QTest::newRow("Mono12") << QByteArray("Mono12") << quint64(259) << quint64(0x01100005) << 2 * n;
    QTest::newRow("Mono16") << QByteArray("Mono16") << quint64(261) << quint64(0x01100007) << 2 * n;
    QTest::newRow("Mono12Packed") << QByteArray("Mono12Packed") << quint64(0x010C0006) << quint64(0x010C0006) << n * 3 / 2;
    QTest::newRow("Mono10Packed") << QByteArray("Mono10Packed") << quint64(0x010C0004) << quint64(0x010C0004) << n * 3 / 2;
    QTest::newRow("BayerRG8") << QByteArray("BayerRG8") << quint64(801) << quint64(0x01080009) << n;
    QTest::newRow("BayerGB10") << QByteArray("BayerGB10") << quint64(818) << quint64(0x0110000E) << 2 * n;
    QTest::newRow("BayerGR12") << QByteArray("BayerGR12") << quint64(787) << quint64(0x01100010) << 2 * n;
    QTest::newRow("BayerBG12Packed") << QByteArray("BayerBG12Packed") << quint64(0x010C002D) << quint64(0x010C002D) << n * 3 / 2;
    QTest::newRow("BayerRG16") << QByteArray("BayerRG16") << quint64(805) << quint64(0x0110002F) << 2 * n;
}

// The record carries the SDK's own number (PFNC for the packed formats, or
// with the PFNC switch), and the image size of the format.
void tst_ZkStream::recordCarriesTheSdkPixelType()
{
    QFETCH(QByteArray, format);
    QFETCH(quint64, sdkCode);
    QFETCH(quint64, pfnc);
    QFETCH(int, bytes);
    // The format comes before announceAndQueue(), which sizes the buffers by the payload of the
    // format in force.
    QCOMPARE(setEnum(m_remote, "PixelFormat", format.constData()), 0);
    QVERIFY(announceAndQueue());
    int64_t payload = 0;
    QCOMPARE(getInt(m_remote, "PayloadSize", &payload), 0);
    QCOMPARE(payload, int64_t(bytes));
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    Frame f = nextAndRequeue();
    QCOMPARE(f.result, 0);
    QCOMPARE(f.info.pixelType, sdkCode);
    QCOMPARE(f.info.size, uint64_t(bytes));
    // The last argument is 0 here, while the tests that want a single faulty frame pass 1. Frames
    // made before the switch still carry the SDK's number, hence the drain before the next check.
    QCOMPARE(ZKSimSetFrameFault("DEV0", ZKSIM_FRAME_PFNC_CODES, 1, 0), 0);
    drain();
    f = nextAndRequeue();
    QCOMPARE(f.result, 0);
    QCOMPARE(f.info.pixelType, pfnc);
}

// A frame that finds no queued buffer is dropped: it counts in
// StreamLostFrameCount and uses up its ID.
void tst_ZkStream::droppedFramesUseUpIdsAndCount()
{
    QVERIFY(announceAndQueue(1));
    QCOMPARE(ZKSimSetFrameFault("DEV0", ZKSIM_FRAME_FLAT_OUT, 1, 0), 0);
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    // next() keeps the only buffer, so from here on each frame finds the input queue empty.
    const Frame first = next();
    QCOMPARE(first.result, 0);
    QCOMPARE(first.info.frameId, uint64_t(1));
    uint64_t lost = 0;
    // Polls for up to 200 * 10 ms, about two seconds, and leaves as soon as five frames are lost.
    for (int i = 0; i < 200 && lost < 5; ++i) {
        QTest::qWait(10);
        QCOMPARE(ZKSimGetFrameCounters("DEV0", nullptr, nullptr, &lost, nullptr), 0);
    }
    QVERIFY(lost >= 5);
    QCOMPARE(command(m_remote, "AcquisitionStop"), 0);
    uint64_t delivered = 0;
    // Read again after the stop, because more frames may have been lost since the loop ended. The
    // later comparisons need the final number.
    QCOMPARE(ZKSimGetFrameCounters("DEV0", nullptr, &delivered, &lost, nullptr), 0);
    QCOMPARE(delivered, uint64_t(1));
    int64_t streamLost = -1;
    QCOMPARE(getInt(m_stream, "StreamLostFrameCount", &streamLost), 0);
    QCOMPARE(uint64_t(streamLost), lost);

    // The buffer goes back before the camera restarts; otherwise the next frame would be lost too
    // and the expected ID would be off.
    QCOMPARE(ZKStreamQueueBuffer(m_stream, first.buffer), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    const Frame second = next();
    QCOMPARE(second.result, 0);
    // With 1 frame delivered and 7 lost, the next ID is 9. The IDs run on because only the camera
    // was stopped; when the stream is stopped as well, as in restartAfterStop, they begin at 1
    // again.
    QCOMPARE(second.info.frameId, delivered + lost + 1);
}

void tst_ZkStream::pendingWaitEndsWithAbort_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("stream acquisition stop") << 0;
    QTest::newRow("stream close") << 1;
    QTest::newRow("library close") << 2;
}

// A wait without time-out ends with -1012 when the stream stops or closes.
void tst_ZkStream::pendingWaitEndsWithAbort()
{
    QFETCH(int, how);
    QVERIFY(announceAndQueue());
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    // 1 stands for "still waiting", as it is neither 0 nor one of the negative error codes.
    std::atomic<int> result {1};
    // The thread writes to locals of this function by reference, so it has to be joined before
    // they go out of scope.
    std::thread waiter([&] {
        void* p;
        ZK_HANDLE b;
        result = ZKStreamWaitForNewBuffer(m_stream, &p, &b, ZK_INFINITE);
    });
    // Gives the thread time to enter the wait. The camera is never started, so no frame can end
    // the wait early.
    QTest::qWait(50);
    QCOMPARE(result.load(), 1);
    if (how == 0)
        QCOMPARE(ZKStreamAcquisitionStop(m_stream, 0), 0);
    else if (how == 1)
        QCOMPARE(ZKStreamClose(m_stream), 0);
    else
        QCOMPARE(ZKLibClose(), 0);
    waiter.join();
    QCOMPARE(result.load(), int(ZK_ERR_ABORT));
    // Closing the stream makes its handle invalid for later calls, which is a different answer
    // from the abort that the pending wait received.
    if (how == 1)
        QCOMPARE(ZKStreamWaitForNewBuffer(m_stream, nullptr, &m_buffers[0], 0), ZK_ERR_INVALID_HANDLE);
}

void tst_ZkStream::frameFaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("beforeStart");
    QTest::addColumn<QList<quint64>>("ids"); // of the first five frames
    QTest::addColumn<quint64>("frameLoss");
    using L = QList<quint64>;
    // After frame 1, a gap of 1 skips ID 2 and the next frame is 3; a gap of 4 skips 2 to 5 and
    // the next is 6. On the first frame a gap of 9 skips 1 to 9, so the first ID is 10. A jump
    // back to ID 1 skips nothing and adds no loss.
    QTest::newRow("gap of 1") << int(ZKSIM_FRAME_ID_GAP) << qint64(1) << false << L {3, 4, 5, 6, 7} << quint64(1);
    QTest::newRow("gap of 4") << int(ZKSIM_FRAME_ID_GAP) << qint64(4) << false << L {6, 7, 8, 9, 10} << quint64(4);
    QTest::newRow("gap on the first frame") << int(ZKSIM_FRAME_ID_GAP) << qint64(9) << true << L {10, 11, 12, 13, 14} << quint64(9);
    QTest::newRow("ID restart") << int(ZKSIM_FRAME_SET_ID) << qint64(1) << false << L {1, 2, 3, 4, 5} << quint64(0);
}

// Frame-ID faults after frame 1 (or on the first frame): the IDs jump and
// FrameLoss counts the skipped IDs.
void tst_ZkStream::frameFaults()
{
    QFETCH(int, kind);
    QFETCH(qint64, value);
    QFETCH(bool, beforeStart);
    QFETCH(QList<quint64>, ids);
    QFETCH(quint64, frameLoss);
    QVERIFY(announceAndQueue());
    if (beforeStart)
        QCOMPARE(ZKSimSetFrameFault("DEV0", kind, value, 1), 0);
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    QList<quint64> got;
    if (!beforeStart) {
        Frame f = nextAndRequeue();
        QCOMPARE(f.info.frameId, uint64_t(1));
        // Set while frame 2 may already be on its way: wait until the fault fired.
        QCOMPARE(ZKSimSetFrameFault("DEV0", kind, value, 1), 0);
        for (f = nextAndRequeue(); f.result == 0 && f.info.frameId == got.size() + 2u;)
            got.append(f.info.frameId), f = nextAndRequeue();
        got.clear();
        got.append(f.info.frameId);
    }
    // A failed wait appends 0, the ID of a zeroed record, so the loop still ends and the
    // comparison reports the failure.
    while (got.size() < 5)
        got.append(nextAndRequeue().info.frameId);
    QCOMPARE(got, ids);
    uint64_t loss = 0;
    // The skipped IDs are read twice, from the simulation's counter and from the stream's
    // FrameLoss feature, and both must give the same number.
    QCOMPARE(ZKSimGetFrameCounters("DEV0", nullptr, nullptr, nullptr, &loss), 0);
    QCOMPARE(loss, frameLoss);
    int64_t feature = -1;
    QCOMPARE(getInt(m_stream, "FrameLoss", &feature), 0);
    QCOMPARE(uint64_t(feature), frameLoss);
}

// Incomplete, unsupported and empty frames, then normal frames again.
void tst_ZkStream::bufferHandling()
{
    QVERIFY(announceAndQueue());
    ZK_HANDLE id = 0;
    QCOMPARE(ZKStreamGetBufferId(m_stream, 4, &id), 0);
    QCOMPARE(id, m_buffers[4]);
    QCOMPARE(ZKStreamGetBufferId(m_stream, 5, &id), ZK_ERR_INVALID_INDEX);
    QCOMPARE(ZKStreamQueueBuffer(m_stream, m_buffers[0]), ZK_ERR_RESOURCE_IN_USE); // already queued

    // All three faults are set before the camera starts and each is meant for one frame, so they
    // meet in the very first one.
    QCOMPARE(ZKSimSetFrameFault("DEV0", ZKSIM_FRAME_INCOMPLETE, 1, 1), 0);
    QCOMPARE(ZKSimSetFrameFault("DEV0", ZKSIM_FRAME_PIXEL_TYPE, 0x010C0004, 1), 0);
    QCOMPARE(ZKSimSetFrameFault("DEV0", ZKSIM_FRAME_EMPTY, 1, 1), 0);
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    // The first frame takes all three faults; the empty record wins.
    Frame f = nextAndRequeue();
    QCOMPARE(f.result, 0);
    QVERIFY(f.info.data == nullptr);
    QCOMPARE(f.info.width, uint64_t(0));
    QCOMPARE(f.info.height, uint64_t(0));
    QCOMPARE(f.info.size, uint64_t(0));
    // The empty record has no data and no sizes, but the pixel type and the status still show the
    // other two faults.
    QCOMPARE(f.info.pixelType, uint64_t(0x010C0004));
    QCOMPARE(f.info.status, uint32_t(ZK_BUFFER_STATUS_INCOMPLETE));
    QCOMPARE(ZKSimSetFrameFault("DEV0", ZKSIM_FRAME_INCOMPLETE, 1, 1), 0);
    f = nextAndRequeue();
    // The fault is set while frames are already flowing, so complete ones may come first and are
    // skipped. A failed wait ends the loop as well, and the size check below then fails on 0.
    while (f.result == 0 && f.info.status == ZK_BUFFER_STATUS_COMPLETE)
        f = nextAndRequeue();
    // An incomplete frame reports half the bytes, 2048 / 2 = 1024, while its width stays the full
    // 64.
    QCOMPARE(f.info.size, uint64_t(kWidth * kHeight / 2));
    QCOMPARE(f.info.width, uint64_t(kWidth));
    f = nextAndRequeue();
    QCOMPARE(f.info.status, uint32_t(ZK_BUFFER_STATUS_COMPLETE));
    QCOMPARE(f.info.pixelType, uint64_t(257));

    // Wait and info failures through the fault switches.
    QCOMPARE(ZKSimSetFaultEx("ZKStreamWaitForNewBuffer", "DEV0", -1010, 1), 0);
    QCOMPARE(next().result, -1010);
    QCOMPARE(ZKSimSetFaultEx("ZKStreamWaitForNewBuffer", "DEV0", ZKSIM_NULL_RESULT, 1), 0);
    // Both outputs start non-zero, so the check below proves that the call returned success and
    // yet wrote a null pointer and a zero handle.
    void* p = &m_tags[7];
    ZK_HANDLE b = 1;
    QCOMPARE(ZKStreamWaitForNewBuffer(m_stream, &p, &b, 1000), 0);
    QVERIFY(p == nullptr && b == 0);
    QCOMPARE(ZKSimSetFaultEx("ZKStreamBufferGetInfo", "DEV0", -1001, 1), 0);
    // The wait succeeds and only the record fails, so next() gives -1 and not the -1001 that was
    // set. The buffer is not queued again, so the revoke loop below also meets one that sits in
    // neither queue.
    f = next();
    QCOMPARE(f.result, -1);

    QCOMPARE(command(m_remote, "AcquisitionStop"), 0);
    QCOMPARE(ZKStreamAcquisitionStop(m_stream, 0), 0);
    // Revoke hands back the private pointer, from any queue; then the handle is gone.
    for (int i = 0; i < 5; ++i) {
        void* priv = nullptr;
        void* memory = &m_tags[7];
        QCOMPARE(ZKStreamRevokeBuffer(m_stream, m_buffers[size_t(i)], &memory, &priv), 0);
        // Only the range is checked here; unplugKeepsAnnouncedMemoryUntilRevoked compares each
        // handle with its own tag.
        QVERIFY(priv >= &m_tags[0] && priv <= &m_tags[4]);
        QVERIFY(memory == nullptr); // SDK memory
        QCOMPARE(ZKStreamRevokeBuffer(m_stream, m_buffers[size_t(i)], nullptr, &priv), ZK_ERR_INVALID_HANDLE);
        QCOMPARE(ZKStreamQueueBuffer(m_stream, m_buffers[size_t(i)]), ZK_ERR_INVALID_HANDLE);
    }
    // Caller memory comes back on revoke.
    std::vector<uint8_t> own(kWidth * kHeight);
    ZK_HANDLE mine = 0;
    QCOMPARE(ZKStreamAnnounceBuffer(m_stream, own.data(), own.size(), &m_tags[5], &mine), 0);
    void* memory = nullptr;
    void* priv = nullptr;
    QCOMPARE(ZKStreamRevokeBuffer(m_stream, mine, &memory, &priv), 0);
    QVERIFY(memory == own.data());
    QVERIFY(priv == &m_tags[5]);
}

// Flush 0 moves the input queue to the output queue (as empty buffers),
// flush 1 discards the output queue; the stream information shows the counts.
void tst_ZkStream::flushModes()
{
    // No acquisition is started in this test, so the counts change through queueing and flushing
    // alone.
    QVERIFY(announceAndQueue());
    ZK_STREAM_INFO info {};
    QCOMPARE(ZKStreamGetInfo(m_stream, &info), 0);
    QCOMPARE(info.numAnnounced, uint64_t(5));
    QCOMPARE(info.numQueued, uint64_t(5));
    QCOMPARE(ZKStreamFlushQueue(m_stream, 0), 0);
    QCOMPARE(ZKStreamGetInfo(m_stream, &info), 0);
    QCOMPARE(info.numQueued, uint64_t(0));
    QCOMPARE(info.numAwaitDelivery, uint64_t(5));
    // One of the five buffers leaves the output queue here, so the next flush finds four. The
    // buffer itself is held by neither queue until mode 3 brings it back.
    Frame f = next(0);
    QCOMPARE(f.result, 0);
    QCOMPARE(f.info.size, uint64_t(0));
    QCOMPARE(f.info.width, uint64_t(0));
    QCOMPARE(ZKStreamFlushQueue(m_stream, 1), 0);
    QCOMPARE(ZKStreamGetInfo(m_stream, &info), 0);
    QCOMPARE(info.numAwaitDelivery, uint64_t(0));
    QCOMPARE(next(0).result, ZK_ERR_TIMEOUT);
    QCOMPARE(ZKStreamFlushQueue(m_stream, 3), 0); // unqueued to input: all five again
    QCOMPARE(ZKStreamGetInfo(m_stream, &info), 0);
    QCOMPARE(info.numQueued, uint64_t(5));
    // Mode 4 empties the input queue; the test does not check where the buffers go.
    QCOMPARE(ZKStreamFlushQueue(m_stream, 4), 0);
    QCOMPARE(ZKStreamGetInfo(m_stream, &info), 0);
    QCOMPARE(info.numQueued, uint64_t(0));
    QCOMPARE(ZKStreamFlushQueue(m_stream, 9), ZK_ERR_INVALID_PARAMETER);
}

// The viewer's stop and restart: stop, flush 0 and 1, revoke, announce
// anew; frame IDs start at 1 again.
void tst_ZkStream::restartAfterStop()
{
    // Three rounds show that the sequence leaves nothing behind that would hinder the next start.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(announceAndQueue());
        QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
        QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
        for (uint64_t id = 1; id <= 3; ++id)
            QCOMPARE(nextAndRequeue().info.frameId, id);
        QCOMPARE(command(m_remote, "AcquisitionStop"), 0);
        QCOMPARE(ZKStreamAcquisitionStop(m_stream, 0), 0);
        // The order matters: mode 0 puts the queued buffers into the output queue and mode 1 then
        // discards them. The other way round, the output queue would end up filled.
        QCOMPARE(ZKStreamFlushQueue(m_stream, 0), 0);
        QCOMPARE(ZKStreamFlushQueue(m_stream, 1), 0);
        for (ZK_HANDLE b : m_buffers) {
            void* priv = nullptr;
            QCOMPARE(ZKStreamRevokeBuffer(m_stream, b, nullptr, &priv), 0);
        }
        // The revoked handles are no longer valid. Clearing the list also keeps the new buffers in
        // step with m_tags from index 0.
        m_buffers.clear();
    }
}

void tst_ZkStream::streamInfoAndPayloadSwitches_data()
{
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<int>("infoResult");
    QTest::addColumn<int>("defines");
    QTest::addColumn<qint64>("infoPayload");  // -1: the format's
    QTest::addColumn<qint64>("streamPayload"); // -1: the format's
    // A payload of -1 means the 2048 bytes of the Mono8 image. When the information call is
    // refused, the zeroed record stays as it was, which gives the 0 for the flag and the size.
    QTest::newRow("defaults") << QByteArray() << 0 << 1 << qint64(-1) << qint64(-1);
    QTest::newRow("stream info off") << QByteArray("ZKStreamGetInfo = -1003\n") << -1003 << 0 << qint64(0) << qint64(-1);
    QTest::newRow("defines flag 0") << QByteArray("ZKStreamInfoDefinesPayloadSize@DEV0 = 0\n") << 0 << 0 << qint64(-1) << qint64(-1);
    QTest::newRow("info size 0") << QByteArray("ZKStreamInfoPayloadSize = 0\n") << 0 << 1 << qint64(0) << qint64(-1);
    QTest::newRow("stream PayloadSize 0") << QByteArray("ZKStreamPayloadSize = 0\n") << 0 << 1 << qint64(-1) << qint64(0);
    // A switch with @ and a name acts on that camera only, so one for DEV9 must leave DEV0 with
    // its defaults; the switches above without a name do act on DEV0.
    QTest::newRow("other camera") << QByteArray("ZKStreamInfoPayloadSize@DEV9 = 0\n") << 0 << 1 << qint64(-1) << qint64(-1);
}

// The description's payload switches act on the stream information record
// and on the stream's PayloadSize; the remote PayloadSize stays.
void tst_ZkStream::streamInfoAndPayloadSwitches()
{
    QFETCH(QByteArray, faults);
    QFETCH(int, infoResult);
    QFETCH(int, defines);
    QFETCH(qint64, infoPayload);
    QFETCH(qint64, streamPayload);
    // init() has already opened the camera without faults. Its frame rate and exposure are not set
    // again after the reopening, which does no harm as no frame is grabbed here.
    close();
    QVERIFY(open(faults));
    const int64_t payload = kWidth * kHeight;
    ZK_STREAM_INFO info {};
    QCOMPARE(ZKStreamGetInfo(m_stream, &info), infoResult);
    QCOMPARE(int(info.definesPayloadSize), defines);
    QCOMPARE(int64_t(info.payloadSize), infoPayload < 0 ? payload : infoPayload);
    if (infoResult == 0)
        QCOMPARE(QByteArray(info.id), QByteArray("Stream0"));
    int64_t v = -1;
    QCOMPARE(getInt(m_stream, "PayloadSize", &v), 0);
    QCOMPARE(v, streamPayload < 0 ? payload : streamPayload);
    QCOMPARE(getInt(m_remote, "PayloadSize", &v), 0);
    QCOMPARE(v, payload);
}

// The feature is first shown to exist without the switch, so its absence afterwards is the work of
// the switch. StreamLostFrameCount must remain.
void tst_ZkStream::frameLossSwitch()
{
    ZK_HANDLE f = 0;
    QCOMPARE(ZKFeatureGetByName(m_stream, "FrameLoss", &f), 0);
    QVERIFY(f != 0);
    close();
    QVERIFY(open("ZKStreamFrameLoss = 0\n"));
    // Set back to 0, since the handle from the first session would otherwise hide whether the
    // failed lookup wrote anything.
    f = 0;
    QVERIFY(ZKFeatureGetByName(m_stream, "FrameLoss", &f) != 0);
    QCOMPARE(f, ZK_HANDLE(0));
    QCOMPARE(ZKFeatureGetByName(m_stream, "StreamLostFrameCount", &f), 0);
}

// Successive frames differ (the pattern moves); a Bayer frame converts with
// its code mapped to PFNC.
void tst_ZkStream::patternMovesAndConverts()
{
    QCOMPARE(setFloat(m_remote, "ExposureTime", 10000.0), 0); // the scene as drawn
    QCOMPARE(setEnum(m_remote, "PixelFormat", "BayerRG8"), 0);
    QVERIFY(announceAndQueue());
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    // Both frames are taken with next(), so neither buffer can be filled again before its bytes
    // are copied.
    Frame a = next();
    Frame b = next();
    QCOMPARE(a.result, 0);
    QCOMPARE(b.result, 0);
    const QByteArray first(static_cast<const char*>(a.info.data), int(a.info.size));
    const QByteArray second(static_cast<const char*>(b.info.data), int(b.info.size));
    QVERIFY(first != second);
    // Counts how often the first pixel's value occurs; if that is less than the number of bytes,
    // at least one pixel differs.
    QVERIFY(first.count(first.at(0)) < first.size()); // not flat
    ZK_BUFFER_INFO r = b.info;
    QCOMPARE(r.pixelType, uint64_t(801));
    // Only the local copy of the record is changed, from the SDK's number 801 to the PFNC code of
    // the same format. The pixel data is still the stream's buffer.
    r.pixelType = 0x01080009;
    std::vector<uint8_t> rgb(kWidth * kHeight * 4);
    QCOMPARE(ZKUtilBufferBayerToRGB32(r, rgb.data(), rgb.size()), 0);
    // The yellow or the red bar is in view: strong red, no blue.
    bool red = false;
    // Each output pixel takes four bytes with blue at offset 0 and red at offset 2. Green is not
    // looked at, which is why a yellow bar counts as well as a red one.
    for (size_t i = 0; i < rgb.size(); i += 4)
        red = red || (rgb[i + 2] > 200 && rgb[i] < 30);
    QVERIFY(red);
}

// A frame taken before the camera is unplugged stays readable: the stream's
// calls fail, but its buffers live until revoked (private pointers handed
// back) or the stream is closed.
void tst_ZkStream::unplugKeepsAnnouncedMemoryUntilRevoked()
{
    QVERIFY(announceAndQueue());
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    Frame held = next();
    QCOMPARE(held.result, 0);
    // A deep copy made while the camera is still there, to compare the buffer with after the
    // unplugging.
    const QByteArray pixels(static_cast<const char*>(held.info.data), int(held.info.size));

    QCOMPARE(ZKSimUnplugCamera("DEV0"), 0);
    // Still the frame's bytes (a sanitizer build sees any read of freed memory).
    QCOMPARE(QByteArray(static_cast<const char*>(held.info.data), int(held.info.size)), pixels);

    ZK_BUFFER_INFO info {};
    void* p = nullptr;
    ZK_HANDLE b = 0;
    // From here on the stream handle is refused by these calls, whereas ZKStreamRevokeBuffer and
    // ZKStreamClose below must still accept it.
    QCOMPARE(ZKStreamQueueBuffer(m_stream, held.buffer), int(ZK_ERR_INVALID_HANDLE));
    QCOMPARE(ZKStreamWaitForNewBuffer(m_stream, &p, &b, 0), int(ZK_ERR_INVALID_HANDLE));
    QCOMPARE(ZKStreamBufferGetInfo(m_stream, held.buffer, &info), int(ZK_ERR_INVALID_HANDLE));
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), int(ZK_ERR_INVALID_HANDLE));
    QCOMPARE(ZKStreamFlushQueue(m_stream, 0), int(ZK_ERR_INVALID_HANDLE));
    ZK_HANDLE feature = 0;
    QCOMPARE(ZKFeatureGetByName(m_stream, "StreamIsGrabbing", &feature), int(ZK_ERR_INVALID_HANDLE));

    // Every buffer comes back with its private pointer; SDK memory gives NULL.
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        // The preset 1 is neither null nor a real address, so the check for NULL proves that the
        // call wrote the output.
        void* memory = reinterpret_cast<void*>(1);
        void* tag = nullptr;
        QCOMPARE(ZKStreamRevokeBuffer(m_stream, m_buffers[i], &memory, &tag), 0);
        QCOMPARE(tag, static_cast<void*>(&m_tags[i]));
        QCOMPARE(memory, static_cast<void*>(nullptr));
    }
    QCOMPARE(ZKStreamClose(m_stream), 0);
    QCOMPARE(ZKStreamClose(m_stream), int(ZK_ERR_INVALID_HANDLE));

    // Plugged back, the camera opens a stream again.
    QCOMPARE(ZKSimReplugCamera("DEV0"), 0);
    // The device list is updated before the camera is opened again. The interface handle has
    // outlived the unplugging, while device, remote and stream get new handles.
    QCOMPARE(ZKInterfaceUpdateDeviceList(m_iface, nullptr, 1000), 0);
    ZK_HANDLE device = 0, remote = 0, stream = 0;
    QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", ZK_ACCESS_CONTROL, &device, &remote), 0);
    QCOMPARE(ZKDeviceStreamOpen(device, "Stream0", &stream), 0);
}

// A delayed conversion sleeps before it reads, and is counted while it does.
void tst_ZkStream::conversionDelayHoldsTheCaller()
{
    // 0x0FFF is the highest 12-bit value, 4095, and must come out as 255 in 8 bits. The image is
    // built by hand, so no stream or camera takes part.
    std::vector<uint16_t> words(kWidth * kHeight, 0x0FFF);
    ZK_BUFFER_INFO image {};
    image.data = words.data();
    image.width = kWidth;
    image.height = kHeight;
    image.size = words.size() * 2;
    image.pixelType = 0x01100005; // Mono12
    std::vector<uint8_t> out(words.size());
    // Long enough that the call is sure to be asleep while it is examined; removing the delay ends
    // the sleep, not its running out.
    QCOMPARE(ZKSimSetCallDelay("ZKUtilBuffer16BitTo8Bit", 60000), 0);
    std::atomic<int> result {1};
    std::thread converter([&] { result = ZKUtilBuffer16BitTo8Bit(image, out.data(), out.size()); });
    uint32_t inside = 0;
    // Each try asks for the counter anew and then tests it. The outer parentheses keep the comma
    // from splitting the macro's argument.
    QTRY_VERIFY((ZKSimGetDelayedCalls("ZKUtilBuffer16BitTo8Bit", &inside), inside == 1));
    QCOMPARE(result.load(), 1);
    // Removing the delay wakes the sleeper.
    QCOMPARE(ZKSimSetCallDelay("ZKUtilBuffer16BitTo8Bit", 0), 0);
    // The thread uses image, out and result by reference, so it is joined before the output is
    // read.
    converter.join();
    QCOMPARE(result.load(), 0);
    QCOMPARE(int(out[0]), 255);
    QCOMPARE(ZKSimGetDelayedCalls("ZKUtilBuffer16BitTo8Bit", &inside), 0);
    QCOMPARE(inside, 0u);
}

namespace {
// The cast to uchar matters where char is signed: a pixel of 200 would otherwise add -56. An empty
// image gives -1, which no real image can reach.
double mean(const QByteArray& pixels)
{
    double sum = 0;
    for (char c : pixels)
        sum += uchar(c);
    return pixels.isEmpty() ? -1.0 : sum / pixels.size();
}
} // namespace

// Every TestPattern entry draws its own picture: the ramps rise across and
// down the image, and no two entries give the same frame.
void tst_ZkStream::testPatternEntriesGiveTheirOwnImages()
{
    QVERIFY(announceAndQueue());
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(setFloat(m_remote, "ExposureTime", 10000.0), 0);
    QList<QByteArray> images;
    for (const char* entry : {"Off", "GreyHorizontalRamp", "GreyVerticalRamp", "GreyDiagonalRampMoving"}) {
        // The pattern is chosen while the camera is stopped; grabFresh() then starts and stops it
        // for each entry, with the stream running throughout.
        QCOMPARE(setEnum(m_remote, "TestPattern", entry), 0);
        images << grabFresh();
    }
    // The size check also catches the empty array of a failed grab. Starting b at a + 1 compares
    // each pair once, six pairs for four images.
    for (int a = 0; a < images.size(); ++a) {
        QCOMPARE(images.at(a).size(), kWidth * kHeight);
        for (int b = a + 1; b < images.size(); ++b)
            QVERIFY2(images.at(a) != images.at(b), qPrintable(QStringLiteral("entries %1 and %2").arg(a).arg(b)));
    }
    // Assumes Mono8 with rows packed without padding: pixel (20, 1) is byte 1 * 64 + 20 = 84.
    const auto at = [](const QByteArray& image, int x, int y) { return int(uchar(image.at(y * kWidth + x))); };
    const QByteArray& horizontal = images.at(1);
    QCOMPARE(at(horizontal, 0, 5), 0);
    QCOMPARE(at(horizontal, kWidth - 1, 5), 255);
    QCOMPARE(at(horizontal, 20, 0), at(horizontal, 20, kHeight - 1)); // the same down each column
    const QByteArray& vertical = images.at(2);
    QCOMPARE(at(vertical, 5, 0), 0);
    QCOMPARE(at(vertical, 5, kHeight - 1), 255);
    QCOMPARE(at(vertical, 0, 10), at(vertical, kWidth - 1, 10));
}

void tst_ZkStream::brightnessFollowsExposureAndGain_data()
{
    QTest::addColumn<double>("exposure");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("brighterExposure");
    QTest::addColumn<double>("brighterGain");
    QTest::addColumn<bool>("saturates");
    // At an exposure of 10000 the ramp reaches 255, as the test above checks, so doubling must
    // clip. From 2500 to 5000 the top still has room. 6 dB is a factor of 10^(6/20), about 1.995,
    // and so is treated as a doubling.
    QTest::newRow("exposure doubled") << 10000.0 << 0.0 << 20000.0 << 0.0 << true;
    QTest::newRow("gain +6 dB") << 10000.0 << 0.0 << 10000.0 << 6.0 << true;
    QTest::newRow("short exposure doubled") << 2500.0 << 0.0 << 5000.0 << 0.0 << false;
}

// A mid-grey ramp brightens with twice the exposure or 6 dB more gain, and
// saturates at the format's maximum instead of wrapping.
void tst_ZkStream::brightnessFollowsExposureAndGain()
{
    QFETCH(double, exposure);
    QFETCH(double, gain);
    QFETCH(double, brighterExposure);
    QFETCH(double, brighterGain);
    QFETCH(bool, saturates);
    QVERIFY(announceAndQueue());
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(setEnum(m_remote, "TestPattern", "GreyHorizontalRamp"), 0);
    // Sets both values before grabFresh() starts the camera. A setter that fails gives an empty
    // image, which the size checks then report.
    const auto grab = [this](double e, double g) {
        if (setFloat(m_remote, "ExposureTime", e) != 0 || setFloat(m_remote, "Gain", g) != 0)
            return QByteArray();
        return grabFresh();
    };
    const QByteArray dim = grab(exposure, gain);
    const QByteArray bright = grab(brighterExposure, brighterGain);
    QCOMPARE(dim.size(), kWidth * kHeight);
    QCOMPARE(bright.size(), kWidth * kHeight);
    // The factor is 1.3 and not 2 because clipping holds the mean down. A full ramp has a mean of
    // about 127; doubled, its upper half stays at 255 and the mean is about 191, only 1.5 times as
    // much.
    QVERIFY2(mean(bright) > mean(dim) * 1.3, qPrintable(QStringLiteral("%1 -> %2").arg(mean(dim)).arg(mean(bright))));
    // Twice the signal: a pixel at a quarter of the ramp doubles; the top saturates.
    const int quarter = kWidth / 4;
    // At exposure 10000, pixel 16 of the ramp is about 16 * 255 / 63 = 65 and doubles to 130, well
    // below the limit. The tolerance of 3 leaves room for rounding, whose error in the dim image
    // is doubled too.
    QVERIFY(qAbs(int(uchar(bright.at(quarter))) - 2 * int(uchar(dim.at(quarter)))) <= 3);
    if (saturates) {
        QCOMPARE(int(uchar(bright.at(kWidth - 1))), 255);
        // Pixel 48 is about 194, and twice that is 389. It must stop at 255; cut to 8 bits it
        // would wrap to 133.
        QCOMPARE(int(uchar(bright.at(kWidth * 3 / 4))), 255);
    } else {
        QVERIFY(qAbs(int(uchar(bright.at(kWidth - 1))) - 2 * int(uchar(dim.at(kWidth - 1)))) <= 3);
    }
    for (int i = 0; i < bright.size(); ++i)
        QVERIFY(uchar(bright.at(i)) >= uchar(dim.at(i))); // brighter everywhere, never wrapped
}

// With EventNotification On for an event the camera raises it: ExposureEnd
// once a frame with the frame's ID, AcquisitionStart and AcquisitionEnd with
// the commands; events whose notification is Off never come.
void tst_ZkStream::cameraRaisesItsEventsWhileNotified()
{
    ZK_HANDLE event = 0;
    QCOMPARE(ZKEventRegister(m_device, ZK_EVENT_REMOTE_DEVICE, &event), 0);
    for (const char* entry : {"ExposureEnd", "AcquisitionStart", "AcquisitionEnd"}) {
        // EventNotification acts on the event that EventSelector names, so the selector is set
        // first each time.
        QCOMPARE(setEnum(m_remote, "EventSelector", entry), 0);
        QCOMPARE(setEnum(m_remote, "EventNotification", "On"), 0);
    }
    QVERIFY(announceAndQueue());
    QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    QList<uint64_t> frameIds;
    for (int i = 0; i < 3; ++i) {
        const Frame f = nextAndRequeue();
        QCOMPARE(f.result, 0);
        frameIds << f.info.frameId;
    }
    QCOMPARE(command(m_remote, "AcquisitionStop"), 0);

    // The two bytes hold the number with the high byte first: 0x90 and 0x09 give 0x9009.
    const auto id = [](const ZK_EVENT_REMOTE_DEVICE_DATA& r) { return (r.eventId[0] << 8) | r.eventId[1]; };
    const auto block = [](const ZK_EVENT_REMOTE_DEVICE_DATA& r) { return uint64_t((r.blockId[0] << 8) | r.blockId[1]); };
    QList<int> ids;
    QList<uint64_t> exposureEnds;
    ZK_EVENT_REMOTE_DEVICE_DATA record;
    // The size is passed by address, so it is set to the full record again before each further
    // wait.
    uint64_t size = sizeof record;
    while (ZKEventWait(m_device, event, &record, &size, 0) == 0) {
        ids << id(record);
        if (id(record) == 0x9008)
            exposureEnds << block(record);
        size = sizeof record;
    }
    // value(0) gives 0 for an empty list, so missing events fail this comparison and the test
    // returns before last() is called on nothing.
    QCOMPARE(ids.value(0), 0x9009); // AcquisitionStart first
    QCOMPARE(ids.last(), 0x900A);   // AcquisitionEnd last
    // The block ID has 16 bits, so only the low half of the frame ID is compared: frame 65537
    // would appear as 1. It is a search and not a full comparison, as the camera may have exposed
    // more frames than the three taken.
    for (uint64_t frameId : frameIds)
        QVERIFY2(exposureEnds.contains(frameId & 0xFFFF), qPrintable(QString::number(frameId)));
    QVERIFY(!ids.contains(0x9005)); // FrameStart: notification Off
    QVERIFY(!ids.contains(0x9006));

    // Switched off, ExposureEnd stops.
    QCOMPARE(setEnum(m_remote, "EventSelector", "ExposureEnd"), 0);
    QCOMPARE(setEnum(m_remote, "EventNotification", "Off"), 0);
    QCOMPARE(command(m_remote, "AcquisitionStart"), 0);
    QCOMPARE(nextAndRequeue().result, 0);
    QCOMPARE(command(m_remote, "AcquisitionStop"), 0);
    // The loop above ran until no event was left, so the list now gathers only the events of the
    // second run.
    ids.clear();
    size = sizeof record;
    while (ZKEventWait(m_device, event, &record, &size, 0) == 0) {
        ids << id(record);
        size = sizeof record;
    }
    // The other two notifications are still On, so the run must give exactly these two events,
    // although a frame was delivered.
    QCOMPARE(ids, (QList<int>{0x9009, 0x900A}));
    QCOMPARE(ZKEventUnRegister(m_device, event), 0);
}

// Runs the tests under a QCoreApplication, so no display is needed, while QTest::qWait still has
// an event loop.
QTEST_GUILESS_MAIN(tst_ZkStream)
#include "tst_ZkStream.moc"
