// Events: subscriptions of types 4, 4000 and 5000, their records and waits,
// and unplugging a camera.

#include "ZkTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

namespace {

// Checks how event subscriptions behave from registration until their handle ends. init() writes a
// new test.cti and opens fresh handles before a test; the test then raises events through the
// ZKSimRaise calls and reads them back with ZKEventWait, comparing return code, written size and
// record bytes. Blocking waits run through waitAsync, and pendingWaits tells the test when such a
// wait has begun, so that a kill, close or unplug meets it in progress. cleanup() closes the
// library and resets the simulation, so that faults and unplugged cameras do not reach the next
// test. Waits that are expected to time out use this short limit.
constexpr uint32_t kShortMs = 20;

// A wait on its own thread, started at once and read later.
std::future<int> waitAsync(ZK_HANDLE module, ZK_HANDLE event, uint64_t capacity = 1024)
{
    // The lambda copies its arguments and owns the buffer, so nothing it uses depends on the
    // caller's stack. The wait has no time limit, and the future's destructor joins the thread, so
    // a test has to end the wait before the future goes out of scope.
    return std::async(std::launch::async, [=] {
        std::vector<uint8_t> buffer(capacity);
        uint64_t size = capacity;
        return ZKEventWait(module, event, buffer.data(), &size, ZK_INFINITE);
    });
}

uint64_t pendingWaits(ZK_HANDLE module, ZK_HANDLE event)
{
    uint64_t n = 0;
    uint64_t size = sizeof n;
    // A failed query also reads as 0, so a QTRY_COMPARE that expects 1 simply goes on polling
    // until the wait is counted.
    return ZKEventGetInfo(module, event, ZKSIM_EVENT_INFO_PENDING_WAITS, &n, &size) == 0 ? n : 0;
}

} // namespace

class tst_ZkEvents : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ZK_HANDLE m_system = 0;
    ZK_HANDLE m_iface = 0;
    ZK_HANDLE m_device = 0;
    ZK_HANDLE m_remote = 0;
    ZK_HANDLE m_stream = 0;

    // The test producer opened down to DEV0 (control) and its stream.
    bool start()
    {
        const QString folder = m_dir.path() + "/cti";
        // start() may run twice within one test, as closingEndsPendingWaits does, so the folder is
        // emptied first and holds just the one description when the library scans it.
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder) || !ZkTestSupport::writeFile(folder + "/test.cti", ZkTestSupport::description()))
            return false;
        if (ZKLibInit(folder.toUtf8().constData(), "", "", "") != 0)
            return false;
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        // The chain stops at the first failure. The stream is opened last because it needs the
        // device handle, and m_remote is filled by the same call as m_device.
        return m_iface != 0 && ZKInterfaceDeviceOpen(m_iface, "DEV0", ZK_ACCESS_CONTROL, &m_device, &m_remote) == 0
            && ZKDeviceStreamOpen(m_device, "Stream0", &m_stream) == 0;
    }

    // Type 5000 lives on the stream handle and type 4 on the device handle; a wait has to name the
    // module the subscription was made on.
    ZK_HANDLE moduleFor(int type) const { return type == ZK_EVENT_DS_ACQUISITION ? m_stream : m_device; }

    QStringList listedDevices()
    {
        QStringList ids;
        uint32_t count = 0;
        // The list has to be refreshed before it is counted, or an unplugged camera could still
        // show. A failure here gives an empty list, the same result as no camera.
        if (ZKInterfaceUpdateDeviceList(m_iface, nullptr, 1000) != 0 || ZKInterfaceGetNumDevices(m_iface, &count) != 0)
            return ids;
        for (uint32_t i = 0; i < count; ++i) {
            char id[512] = {};
            // The size goes in as the capacity and may come back changed, so it is set anew for
            // each device.
            size_t size = sizeof id;
            if (ZKInterfaceGetDeviceId(m_iface, i, id, &size) == 0)
                ids << QString::fromUtf8(id);
        }
        return ids;
    }

private slots:
    void init()
    {
        ZKSimReset();
        QVERIFY(start());
    }
    void cleanup()
    {
        // The library is closed before the simulation is reset, and the handles are zeroed so that
        // the next test cannot pick up one from this run.
        ZKLibClose();
        ZKSimReset();
        m_system = m_iface = m_device = m_remote = m_stream = 0;
    }

    void registerRefuses_data()
    {
        QTest::addColumn<int>("module"); // 0 none, 1 device, 2 stream, 3 remote device
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("expected");
        QTest::newRow("null handle") << 0 << 4 << int(ZK_ERR_INVALID_HANDLE);
        QTest::newRow("unknown type") << 1 << 7 << int(ZK_ERR_INVALID_PARAMETER);
        QTest::newRow("type 0") << 1 << 0 << int(ZK_ERR_INVALID_PARAMETER);
        QTest::newRow("stream event on a device") << 1 << 5000 << int(ZK_ERR_NOT_AVAILABLE);
        QTest::newRow("device event on a stream") << 2 << 4 << int(ZK_ERR_NOT_AVAILABLE);
        QTest::newRow("connection event on a remote device") << 3 << 4000 << int(ZK_ERR_NOT_AVAILABLE);
    }

    void registerRefuses()
    {
        QFETCH(int, module);
        QFETCH(int, type);
        QFETCH(int, expected);
        // The order has to match the numbers in the "module" column: row value 3, for example,
        // picks m_remote.
        const ZK_HANDLE handles[] = {0, m_device, m_stream, m_remote};
        // A non-zero start value shows that a refused registration itself writes 0 to the handle.
        ZK_HANDLE event = 0x1234;
        QCOMPARE(ZKEventRegister(handles[module], type, &event), expected);
        QCOMPARE(event, ZK_HANDLE(0));
        QCOMPARE(ZKEventRegister(m_device, 4, nullptr), int(ZK_ERR_INVALID_PARAMETER));
    }

    void registerFaultHitsOneType()
    {
        // The second argument limits the fault to type 5000, so the type 4 registration below has
        // to succeed while the fault is still set.
        QCOMPARE(ZKSimSetFaultEx("ZKEventRegister", "5000", ZK_ERR_ERROR, 0), 0);
        ZK_HANDLE a = 0, b = 0;
        QCOMPARE(ZKEventRegister(m_stream, 5000, &a), int(ZK_ERR_ERROR));
        QCOMPARE(ZKEventRegister(m_device, 4, &b), 0);
        QVERIFY(b != 0);
    }

    void recordsHaveTheirFullSize_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("recordSize");
        QTest::newRow("remote device") << 4 << 546;
        QTest::newRow("data stream") << 5000 << 32;
    }

    // The size written back is the full record size, whatever the caller
    // passed; a too small buffer gets -1016 and keeps the event queued.
    void recordsHaveTheirFullSize()
    {
        QFETCH(int, type);
        QFETCH(int, recordSize);
        ZK_HANDLE event = 0;
        QCOMPARE(ZKEventRegister(moduleFor(type), type, &event), 0);
        // Two events are queued so that the refused short read can be shown to consume nothing:
        // after it exactly two waits succeed and a third times out.
        for (int i = 0; i < 2; ++i) {
            if (type == 4)
                QCOMPARE(ZKSimRaiseRemoteDeviceEvent(m_device, 0x9005, 0, 1, 2), 0);
            else
                QCOMPARE(ZKSimRaiseStreamEvent(m_stream, 1, 2, 3), 0);
        }
        // The fill byte marks untouched memory. After the reads, the byte just behind the record,
        // index 546 or 32, must still be 0xAA.
        std::vector<uint8_t> buffer(1024, 0xAA);
        uint64_t size = 8;
        QCOMPARE(ZKEventWait(moduleFor(type), event, buffer.data(), &size, kShortMs), int(ZK_ERR_BUFFER_TOO_SMALL));
        QCOMPARE(size, uint64_t(recordSize));
        for (int i = 0; i < 2; ++i) {
            // The previous call overwrote size with the record size, so the real capacity is put
            // back before each wait.
            size = buffer.size();
            QCOMPARE(ZKEventWait(moduleFor(type), event, buffer.data(), &size, kShortMs), 0);
            QCOMPARE(size, uint64_t(recordSize));
        }
        QCOMPARE(buffer[recordSize], uint8_t(0xAA));
        size = buffer.size();
        QCOMPARE(ZKEventWait(moduleFor(type), event, buffer.data(), &size, kShortMs), int(ZK_ERR_TIMEOUT));
        // Even a wait that delivers nothing reports the record size.
        QCOMPARE(size, uint64_t(recordSize));
    }

    void remoteDeviceRecordIsBigEndian()
    {
        ZK_HANDLE event = 0;
        QCOMPARE(ZKEventRegister(m_device, 4, &event), 0);
        QCOMPARE(ZKSimRaiseRemoteDeviceEvent(m_device, 0x9005, 0x0102, 0x0304, 0x0A0B0C0D01020304ull), 0);
        ZK_EVENT_REMOTE_DEVICE_DATA record;
        // The record is filled with 0xEE first, so the zeros expected at its first and last byte
        // can only come from the library.
        std::memset(&record, 0xEE, sizeof record);
        uint64_t size = sizeof record;
        QCOMPARE(ZKEventWait(m_device, event, &record, &size, kShortMs), 0);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
        // The fields start at offset 8 and take 2 + 2 + 2 + 8 = 14 bytes. The event id 0x9005
        // arrives as 90 05, and the 64-bit timestamp as its high four bytes followed by its low
        // four.
        const QByteArray fields(reinterpret_cast<const char*>(bytes + 8), 14);
        QCOMPARE(fields.toHex(), QByteArray("900501020304"
                                            "0a0b0c0d"
                                            "01020304"));
        QCOMPARE(bytes[0], uint8_t(0));
        QCOMPARE(bytes[545], uint8_t(0));
    }

    void dataStreamRecordInHostOrder()
    {
        ZK_HANDLE event = 0;
        QCOMPARE(ZKEventRegister(m_stream, 5000, &event), 0);
        // The image id 4000000000 is above 2147483647, so it survives only if the field is carried
        // as a full unsigned 32-bit number.
        QCOMPARE(ZKSimRaiseStreamEvent(m_stream, 7, 4000000000u, 0x1122334455667788ull), 0);
        ZK_EVENT_DS_ACQUISITION_DATA record {};
        uint64_t size = sizeof record;
        QCOMPARE(ZKEventWait(m_stream, event, &record, &size, kShortMs), 0);
        QCOMPARE(record.signalType, 7);
        QCOMPARE(record.imageId, 4000000000u);
        QCOMPARE(record.timestamp, uint64_t(0x1122334455667788ull));
    }

    // Events reach only the subscriptions of the handle they were raised on.
    void eventsReachEverySubscriptionOfTheirModule()
    {
        ZK_HANDLE a = 0, b = 0, other = 0;
        QCOMPARE(ZKEventRegister(m_device, 4, &a), 0);
        QCOMPARE(ZKEventRegister(m_device, 4, &b), 0);
        // Same module but another type: this subscription must stay empty when the type 4 event is
        // raised, while a and b each get their own copy.
        QCOMPARE(ZKEventRegister(m_device, 4000, &other), 0);
        QVERIFY(a != b);
        QCOMPARE(ZKSimRaiseRemoteDeviceEvent(m_device, 1, 0, 0, 0), 0);
        ZK_EVENT_REMOTE_DEVICE_DATA record {};
        uint64_t size = sizeof record;
        QCOMPARE(ZKEventWait(m_device, a, &record, &size, kShortMs), 0);
        QCOMPARE(ZKEventWait(m_device, b, &record, &size, kShortMs), 0);
        ZK_EVENT_DEVICE_CONNECTION_DATA connection {};
        size = sizeof connection;
        QCOMPARE(ZKEventWait(m_device, other, &connection, &size, kShortMs), int(ZK_ERR_TIMEOUT));
        // Remote device events are raised on the local device handle; the remote handle is
        // refused, and so is a device handle for a stream event.
        QCOMPARE(ZKSimRaiseRemoteDeviceEvent(m_remote, 1, 0, 0, 0), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKSimRaiseStreamEvent(m_device, 1, 0, 0), int(ZK_ERR_INVALID_HANDLE));
    }

    void killReleasesABlockedWait()
    {
        ZK_HANDLE event = 0;
        QCOMPARE(ZKEventRegister(m_device, 4, &event), 0);
        std::future<int> waiting = waitAsync(m_device, event);
        // The kill is meant to hit a wait in progress, so the test polls until the wait on the
        // other thread is counted.
        QTRY_COMPARE(pendingWaits(m_device, event), uint64_t(1));
        QCOMPARE(ZKEventKill(m_device, event), 0);
        QCOMPARE(waiting.get(), int(ZK_ERR_ABORT));
        // One kill ends one wait: the next one waits again.
        uint64_t size = 546;
        std::vector<uint8_t> buffer(546);
        QCOMPARE(ZKEventWait(m_device, event, buffer.data(), &size, kShortMs), int(ZK_ERR_TIMEOUT));
    }

    void flushDropsQueuedEvents()
    {
        ZK_HANDLE event = 0;
        QCOMPARE(ZKEventRegister(m_stream, 5000, &event), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ZKSimRaiseStreamEvent(m_stream, 1, uint32_t(i), 0), 0);
        QCOMPARE(ZKEventFlush(m_stream, event), 0);
        ZK_EVENT_DS_ACQUISITION_DATA record {};
        uint64_t size = sizeof record;
        QCOMPARE(ZKEventWait(m_stream, event, &record, &size, kShortMs), int(ZK_ERR_TIMEOUT));
        // Image 9 differs from the flushed images 0 to 2, so reading 9 proves that the
        // subscription still works and that no old event was left in front.
        QCOMPARE(ZKSimRaiseStreamEvent(m_stream, 1, 9, 0), 0);
        QCOMPARE(ZKEventWait(m_stream, event, &record, &size, kShortMs), 0);
        QCOMPARE(record.imageId, 9u);
    }

    void unregisterEndsTheHandle()
    {
        ZK_HANDLE event = 0;
        QCOMPARE(ZKEventRegister(m_device, 4, &event), 0);
        std::future<int> waiting = waitAsync(m_device, event);
        QTRY_COMPARE(pendingWaits(m_device, event), uint64_t(1));
        // The event belongs to the device, so the stream may not end it. The subscription stays
        // intact, as the successful call on the next line shows.
        QCOMPARE(ZKEventUnRegister(m_stream, event), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKEventUnRegister(m_device, event), 0);
        QCOMPARE(waiting.get(), int(ZK_ERR_ABORT));
        uint64_t size = 546;
        // The dead handle is reported even though the buffer is null, so the handle check decides
        // the result.
        QCOMPARE(ZKEventWait(m_device, event, nullptr, &size, kShortMs), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKEventKill(m_device, event), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKEventFlush(m_device, event), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKEventUnRegister(m_device, event), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKEventUnRegister(m_device, 0), int(ZK_ERR_INVALID_HANDLE));
    }

    void waitFaultHitsOneType()
    {
        ZK_HANDLE rd = 0, ds = 0;
        QCOMPARE(ZKEventRegister(m_device, 4, &rd), 0);
        QCOMPARE(ZKEventRegister(m_stream, 5000, &ds), 0);
        // The last argument limits the fault to one call: the first type 4 wait fails with the set
        // code and the second runs into its normal time-out.
        QCOMPARE(ZKSimSetFaultEx("ZKEventWait", "4", ZK_ERR_IO, 1), 0);
        uint64_t size = 0;
        std::vector<uint8_t> buffer(546);
        QCOMPARE(ZKEventWait(m_device, rd, buffer.data(), &size, kShortMs), int(ZK_ERR_IO));
        // The faulted call still writes the full size over the 0 passed in, which is why the next
        // wait can use size as it stands.
        QCOMPARE(size, uint64_t(546));
        QCOMPARE(ZKEventWait(m_device, rd, buffer.data(), &size, kShortMs), int(ZK_ERR_TIMEOUT));
        size = 32;
        QCOMPARE(ZKEventWait(m_stream, ds, buffer.data(), &size, kShortMs), int(ZK_ERR_TIMEOUT));
    }

    // Closing the module or the library ends pending waits.
    void closingEndsPendingWaits()
    {
        ZK_HANDLE rd = 0, ds = 0;
        QCOMPARE(ZKEventRegister(m_device, 4, &rd), 0);
        QCOMPARE(ZKEventRegister(m_stream, 5000, &ds), 0);
        std::future<int> onStream = waitAsync(m_stream, ds);
        std::future<int> onDevice = waitAsync(m_device, rd);
        QTRY_COMPARE(pendingWaits(m_stream, ds), uint64_t(1));
        QTRY_COMPARE(pendingWaits(m_device, rd), uint64_t(1));
        // The stream goes first and ends its own wait; the device wait is ended afterwards by
        // closing the whole library.
        QCOMPARE(ZKStreamClose(m_stream), 0);
        QCOMPARE(onStream.get(), int(ZK_ERR_ABORT));
        QCOMPARE(ZKLibClose(), 0);
        QCOMPARE(onDevice.get(), int(ZK_ERR_ABORT));
        QCOMPARE(ZKEventKill(m_device, rd), int(ZK_ERR_INVALID_HANDLE));
        // Opening everything again shows that the library can be initialised after a close that
        // cut off waits.
        QVERIFY(start());
    }

    // Unplugging: the connection event with state 0, pending waits end, the
    // handles are dead, the camera leaves the list; replugging brings it back.
    void unplugAndReplug()
    {
        ZK_HANDLE connection = 0, rd = 0;
        QCOMPARE(ZKEventRegister(m_device, 4000, &connection), 0);
        QCOMPARE(ZKEventRegister(m_device, 4, &rd), 0);
        std::future<int> pending = waitAsync(m_device, rd);
        QTRY_COMPARE(pendingWaits(m_device, rd), uint64_t(1));
        QCOMPARE(listedDevices(), QStringList {"DEV0"});

        QCOMPARE(ZKSimUnplugCamera("DEV0"), 0);
        QCOMPARE(pending.get(), int(ZK_ERR_ABORT));
        ZK_EVENT_DEVICE_CONNECTION_DATA record;
        std::memset(&record, 0xEE, sizeof record);
        uint64_t size = sizeof record;
        // An infinite limit does not block here, because unplugging has already queued the
        // connection event. The second infinite wait returns an abort rather than hanging, since
        // the device is gone.
        QCOMPARE(ZKEventWait(m_device, connection, &record, &size, ZK_INFINITE), 0);
        QCOMPARE(size, uint64_t(260));
        QCOMPARE(record.state, 0);
        QCOMPARE(ZKEventWait(m_device, connection, &record, &size, ZK_INFINITE), int(ZK_ERR_ABORT));

        ZK_DEVICE_INFO info {};
        QCOMPARE(ZKDeviceGetInfo(m_device, &info), int(ZK_ERR_INVALID_HANDLE));
        // The stream fails its calls but is still closed by its owner.
        QCOMPARE(ZKStreamAcquisitionStart(m_stream, 0, -1), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKStreamClose(m_stream), 0);
        QCOMPARE(ZKStreamClose(m_stream), int(ZK_ERR_INVALID_HANDLE));
        ZK_HANDLE again = 0;
        // A dead device takes no new subscriptions, although the calls below still accept the old
        // ones.
        QCOMPARE(ZKEventRegister(m_device, 4000, &again), int(ZK_ERR_INVALID_HANDLE));
        // The viewer's shut-down still works on the old subscriptions.
        QCOMPARE(ZKEventFlush(m_device, connection), 0);
        QCOMPARE(ZKEventKill(m_device, connection), 0);
        QCOMPARE(ZKEventUnRegister(m_device, connection), 0);
        QCOMPARE(ZKEventUnRegister(m_device, rd), 0);
        QCOMPARE(listedDevices(), QStringList());
        QCOMPARE(ZKSimUnplugCamera("DEV0"), int(ZK_ERR_INVALID_ID));

        QCOMPARE(ZKSimReplugCamera("DEV0"), 0);
        QCOMPARE(ZKSimReplugCamera("DEV0"), int(ZK_ERR_INVALID_ID));
        QCOMPARE(listedDevices(), QStringList {"DEV0"});
        // Replugging does not revive the old handles, so the camera is opened anew into separate
        // variables.
        ZK_HANDLE device = 0, remote = 0, stream = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", ZK_ACCESS_CONTROL, &device, &remote), 0);
        QCOMPARE(ZKDeviceStreamOpen(device, "Stream0", &stream), 0);
    }

    void resetPlugsBackEveryCamera()
    {
        QCOMPARE(ZKSimUnplugCamera("DEV0"), 0);
        QCOMPARE(listedDevices(), QStringList());
        // The reset leaves the library and m_iface usable; the list read right after it shows the
        // camera again.
        QCOMPARE(ZKSimReset(), 0);
        QCOMPARE(listedDevices(), QStringList {"DEV0"});
        QCOMPARE(ZKSimUnplugCamera(nullptr), int(ZK_ERR_INVALID_PARAMETER));
        QCOMPARE(ZKSimUnplugCamera("NOPE"), int(ZK_ERR_INVALID_ID));
    }
};

QTEST_GUILESS_MAIN(tst_ZkEvents)
#include "tst_ZkEvents.moc"
