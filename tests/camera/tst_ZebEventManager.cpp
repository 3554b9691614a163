/*
 * The tests drive event subscriptions of a simulated camera from registration to shut-down and
 * check what reaches the receiver. An event is raised or an unplug simulated through m_sim, the
 * manager's waiting thread takes it with ZKEventWait, and triggered delivers it as a QVariant once
 * the test's event loop runs. Order and number of SDK calls are read back from the call log,
 * failures from the log catcher. Two tests swap the wait entry in g_zkEntries for a wrapper; that
 * table is shared by the process, so the manager has to be gone before the real entry is put back.
 */
#include "ZebEventManager.h"
#include "ZebEventThread.h"
#include "ZebSdk.h"
#include "ZebSdkEntries.h"
#include "ZebSdkLogCatcher.h"
#include "ZebSdkMetaTypes.h"
#include "ZebSimSdk.h"
#include "ZebTestDevice.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// A receiver that notes the thread each event arrives in.
struct Arrivals {
    // The three lists grow together: index i in each belongs to the same delivered event.
    QList<int> types;
    QList<QVariant> records;
    QList<QThread*> threads;
};

// The connection has no context object, so Qt calls the lambda directly in whichever thread emits
// triggered. That makes the noted thread the emitting one. Arrivals is captured by reference and
// has to exist for every delivery.
void follow(ZebEventManager& manager, Arrivals& arrivals)
{
    QObject::connect(&manager, &ZebEventManager::triggered, [&arrivals](int type, QVariant record) {
        arrivals.types << type;
        arrivals.records << record;
        arrivals.threads << QThread::currentThread();
    });
}

// Wraps the SDK's wait: notes the size each wait offers and reports the
// first record as shorter than it is.
struct ShortFirstRecord {
    // The entry is a plain function pointer without a user argument, so the wrapper keeps its
    // state in statics. offered is filled by the waiting thread and read by the test, hence the
    // lock.
    static PFN_ZKEventWait real;
    static std::mutex lock;
    static QList<quint64> offered;

    static int wait(ZK_HANDLE module, ZK_HANDLE event, void* buffer, uint64_t* size, uint32_t timeoutMs)
    {
        {
            // The lock is released before the real wait, which can block for the whole time-out.
            std::lock_guard<std::mutex> guard(lock);
            offered << (size ? *size : 0);
        }
        const int rc = real(module, event, buffer, size, timeoutMs);
        std::lock_guard<std::mutex> guard(lock);
        // offered has one entry only during the first wait, so no later record is shortened. The
        // size is changed after the real call, leaving the buffer itself complete.
        if (rc == 0 && size && offered.size() == 1)
            *size = 4;
        return rc;
    }
};
PFN_ZKEventWait ShortFirstRecord::real = nullptr;
std::mutex ShortFirstRecord::lock;
QList<quint64> ShortFirstRecord::offered;

// Wraps the SDK's wait: the first record fills the whole buffer with 0xAB
// after its header, the second one writes only its 22-byte header and
// reports that size, as an SDK may for a short event.
struct LongThenShortRecord {
    static PFN_ZKEventWait real;
    // Counts the waits that delivered a record; those that time out or are killed return before
    // the increment.
    static int calls;
    static constexpr int kHeader = 22;

    static int wait(ZK_HANDLE module, ZK_HANDLE event, void* buffer, uint64_t* size, uint32_t timeoutMs)
    {
        // The real wait writes to a local record, so the caller's buffer receives exactly the
        // bytes chosen below and keeps whatever it held beyond them.
        ZK_EVENT_REMOTE_DEVICE_DATA record;
        uint64_t full = sizeof record;
        const int rc = real(module, event, &record, &full, timeoutMs);
        if (rc != 0 || buffer == nullptr || size == nullptr || *size < sizeof record)
            return rc;
        auto* bytes = static_cast<unsigned char*>(buffer);
        std::memcpy(bytes, &record, kHeader);
        if (++calls == 1) {
            // With the 546 bytes the tests expect for type 4, this fills 546 - 22 = 524 bytes. The
            // second call leaves that area alone, so a thread that reuses its buffer still has
            // 0xAB there.
            std::memset(bytes + kHeader, 0xAB, sizeof record - kHeader);
            *size = sizeof record;
        } else {
            *size = kHeader;
        }
        return rc;
    }
};
PFN_ZKEventWait LongThenShortRecord::real = nullptr;
int LongThenShortRecord::calls = 0;

} // namespace

class tst_ZebEventManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void unpluggedCameraArrivesAsConnectionEvent();
    void eventsOfEachKindArrive_data();
    void eventsOfEachKindArrive();
    void enablingTwiceFails();
    void disableEndsTheSubscriptionInOrder();
    void eventsEmittedBeforeDisableStillArrive();
    void registrationFailureIsReported();
    void timeOutsDoNotEndTheThread();
    void repeatingErrorsPauseTheThread();
    void everyWaitOffersTheWholeRecord();
    void shortRecordCarriesNoBytesOfAnEarlierOne();
    void recordVariantsCarryTheirTypes_data();
    void recordVariantsCarryTheirTypes();

private:
    // Call-log lines written since init().
    QStringList calls() const { return m_calls.sinceMark(); }
    // Returns an absolute index into calls(), even when the search starts at a later line, or -1
    // if nothing matches. Callers end the prefix with a space so that a longer function name does
    // not match.
    int callIndex(const QString& prefix, int from = 0) const;

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    std::unique_ptr<ZebTestDevice> m_device;
};

void tst_ZebEventManager::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->hasEventControls());
}

void tst_ZebEventManager::cleanupTestCase()
{
    m_sim.unload();
}

void tst_ZebEventManager::init()
{
    m_sim->reset();
    // Opening the device makes SDK calls of its own; the mark is set afterwards so that calls()
    // starts with those of the test.
    m_device.reset(new ZebTestDevice);
    QVERIFY(m_device->isValid());
    m_calls.mark();
}

void tst_ZebEventManager::cleanup()
{
    // The device is closed while the simulator is still in the state the test left, and only then
    // is the simulator reset.
    m_device.reset();
    m_sim->reset();
}

int tst_ZebEventManager::callIndex(const QString& prefix, int from) const
{
    const QStringList lines = calls();
    for (int i = from; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

void tst_ZebEventManager::unpluggedCameraArrivesAsConnectionEvent()
{
    ZebEventManager manager(m_device->device(), ZK_EVENT_DEVICE_CONNECTION);
    Arrivals arrivals;
    follow(manager, arrivals);
    QVERIFY(manager.Enable());
    QCOMPARE(m_sim->unplug(ZebTestDevice::kDeviceId), 0);
    // QTRY_COMPARE runs the event loop while it polls, and the delivery needs that loop.
    QTRY_COMPARE(arrivals.types.size(), 1);
    QCOMPARE(arrivals.types.first(), int(ZK_EVENT_DEVICE_CONNECTION));
    // The event was taken in the manager's own thread, yet triggered has to be emitted in this
    // one; see follow().
    QCOMPARE(arrivals.threads.first(), QThread::currentThread());
    // The type is checked first because value() returns a default record when the conversion
    // fails, and its state could pass for the expected 0.
    QVERIFY(arrivals.records.first().canConvert<ZK_EVENT_DEVICE_CONNECTION_DATA>());
    QCOMPARE(arrivals.records.first().value<ZK_EVENT_DEVICE_CONNECTION_DATA>().state, 0);
    // The shut-down sequence works on the dead device.
    manager.Disable();
    QVERIFY(!manager.isRegistered());
}

void tst_ZebEventManager::eventsOfEachKindArrive_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("remote device") << int(ZK_EVENT_REMOTE_DEVICE);
    QTest::newRow("data stream") << int(ZK_EVENT_DS_ACQUISITION);
}

void tst_ZebEventManager::eventsOfEachKindArrive()
{
    QFETCH(int, type);
    const bool remote = type == ZK_EVENT_REMOTE_DEVICE;
    // The type decides which module the manager registers on: remote device events come from the
    // device, acquisition events from its stream. A new row needs a matching module here.
    ZebEventManager manager(remote ? m_device->device() : m_device->stream(), type);
    Arrivals arrivals;
    follow(manager, arrivals);
    QVERIFY(manager.Enable());
    // The counter goes into the block id or image id, so the checks below also prove that the
    // three events keep their order.
    for (uint16_t i = 0; i < 3; ++i) {
        if (remote)
            QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9005, 1, i, 0x100000002ull), 0);
        else
            QCOMPARE(m_sim->raiseStreamEvent(m_device->stream(), 7, i, 99), 0);
    }
    QTRY_COMPARE(arrivals.types.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(arrivals.types.at(i), type);
        QCOMPARE(arrivals.threads.at(i), QThread::currentThread());
        if (remote) {
            // Remote device records hold their numbers as big-endian bytes. Id 0x9005 becomes
            // 0x90, 0x05, and the timestamp 0x100000002 splits into a high word of 1 and a low
            // word of 2, each in the last byte of its four.
            const auto record = arrivals.records.at(i).value<ZK_EVENT_REMOTE_DEVICE_DATA>();
            QCOMPARE(record.eventId[0], uint8_t(0x90));
            QCOMPARE(record.eventId[1], uint8_t(0x05));
            QCOMPARE(record.blockId[1], uint8_t(i));
            QCOMPARE(record.timestampHigh[3], uint8_t(1));
            QCOMPARE(record.timestampLow[3], uint8_t(2));
        } else {
            const auto record = arrivals.records.at(i).value<ZK_EVENT_DS_ACQUISITION_DATA>();
            QCOMPARE(record.signalType, 7);
            QCOMPARE(record.imageId, uint32_t(i));
            QCOMPARE(record.timestamp, uint64_t(99));
        }
    }
}

void tst_ZebEventManager::enablingTwiceFails()
{
    ZebEventManager manager(m_device->device(), ZK_EVENT_REMOTE_DEVICE);
    QVERIFY(manager.Enable());
    QVERIFY(!manager.Enable());
    QVERIFY(manager.isRegistered());
    // One registration in the log shows that the second Enable was refused before it reached the
    // SDK.
    QCOMPARE(calls().filter(QStringLiteral("ZKEventRegister ")).size(), 1);
    // Still subscribed after the refused second call.
    Arrivals arrivals;
    follow(manager, arrivals);
    QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9000, 0, 0, 0), 0);
    QTRY_COMPARE(arrivals.types.size(), 1);
}

void tst_ZebEventManager::disableEndsTheSubscriptionInOrder()
{
    ZebEventManager manager(m_device->stream(), ZK_EVENT_DS_ACQUISITION);
    QVERIFY(manager.Enable());
    // Disable returns only once the blocked wait was killed and the thread ended.
    QTRY_VERIFY(callIndex(QStringLiteral("ZKEventWait ")) >= 0);
    manager.Disable();
    QVERIFY(!manager.isRegistered());
    // Each search starts behind the previous hit, so a hit also proves the order. A missing call
    // gives -1 and fails the comparison that follows. The flush comes before the kill, and the
    // handle is unregistered last.
    const int flush = callIndex(QStringLiteral("ZKEventFlush "));
    const int kill = callIndex(QStringLiteral("ZKEventKill "), flush + 1);
    const int unregister = callIndex(QStringLiteral("ZKEventUnRegister "), kill + 1);
    QVERIFY(flush >= 0 && kill > flush && unregister > kill);
    // A wait after this point would use a handle that is no longer registered.
    QCOMPARE(callIndex(QStringLiteral("ZKEventWait "), unregister), -1);
    // Everything behind "event=" is the handle text. It is compared with the end of the kill line,
    // so the wait that was killed belongs to the event that was unregistered.
    const QString handle = calls().at(unregister).section(QStringLiteral("event="), 1);
    QVERIFY(!handle.isEmpty());
    QVERIFY(calls().at(kill).endsWith(QStringLiteral("event=") + handle));

    // Events raised now reach nobody; a second Disable does nothing.
    QCOMPARE(m_sim->raiseStreamEvent(m_device->stream(), 1, 1, 1), 0);
    manager.Disable();
    QCOMPARE(calls().filter(QStringLiteral("ZKEventUnRegister ")).size(), 1);
    // And it can be enabled again.
    QVERIFY(manager.Enable());
}

// The thread has taken all three events and waits again (so it emitted them)
// before the GUI thread processes any; they arrive after Disable.
void tst_ZebEventManager::eventsEmittedBeforeDisableStillArrive()
{
    ZebEventManager manager(m_device->device(), ZK_EVENT_REMOTE_DEVICE);
    Arrivals arrivals;
    follow(manager, arrivals);
    QVERIFY(manager.Enable());
    QTRY_VERIFY(callIndex(QStringLiteral("ZKEventWait ")) >= 0);
    // The handle is taken from the logged wait, as the queries below need it. The text after "0x"
    // is parsed as base 16.
    const QString line = calls().at(callIndex(QStringLiteral("ZKEventWait ")));
    bool ok = false;
    const ZK_HANDLE event = line.section(QStringLiteral("event=0x"), 1).toULongLong(&ok, 16);
    QVERIFY(ok);
    // A failed query yields all ones, which equals neither 0 nor 1, so it cannot be mistaken for
    // the drained state.
    auto info = [&](int32_t command) {
        uint64_t n = 0;
        uint64_t size = sizeof n;
        return ZKEventGetInfo(m_device->device(), event, command, &n, &size) == 0 ? n : ~uint64_t(0);
    };
    // From here on the event loop does not run, so nothing is delivered.
    for (uint16_t i = 0; i < 3; ++i)
        QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9003, 0, i, 0), 0);
    bool drained = false;
    // Polls for up to 5000 sleeps of 1 ms. It must be msleep and not a QTest wait, because that
    // would run the event loop and deliver the events too early. The pending wait is the part that
    // shows the thread is back from emitting the last record.
    for (int i = 0; i < 5000 && !drained; ++i) {
        drained = info(1) == 0 && info(ZKSIM_EVENT_INFO_PENDING_WAITS) == 1;
        if (!drained)
            QThread::msleep(1);
    }
    QVERIFY(drained);
    manager.Disable();
    // Disable itself must not deliver anything. The three events are still queued and arrive when
    // the next line runs the event loop, although the manager is no longer registered.
    QCOMPARE(arrivals.types.size(), 0);
    QTRY_COMPARE(arrivals.types.size(), 3);
    // The third event was raised with block id 2, so the last record must carry its own data and
    // not that of an earlier one.
    QCOMPARE(arrivals.records.last().value<ZK_EVENT_REMOTE_DEVICE_DATA>().blockId[1], uint8_t(2));
}

void tst_ZebEventManager::registrationFailureIsReported()
{
    ZebSdkLogCatcher log;
    // The fault is bound to type 4000. The second manager below uses type 12345, so its failure
    // does not come from this fault.
    QCOMPARE(m_sim->setFault("ZKEventRegister", "4000", -1001), 0);
    ZebEventManager manager(m_device->device(), ZK_EVENT_DEVICE_CONNECTION);
    QVERIFY(!manager.Enable());
    QVERIFY(!manager.isRegistered());
    QCOMPARE(log.count(QStringLiteral("2 ZebEventManager::Enable Failed! ZKEventRegister type:4000 error:-1001")), 1);
    ZebEventManager unknown(m_device->device(), 12345);
    QVERIFY(!unknown.Enable());
}

void tst_ZebEventManager::timeOutsDoNotEndTheThread()
{
    // Declared before the manager, the catcher sees the thread's first line and outlives the
    // thread.
    ZebSdkLogCatcher log;
    // The last argument limits the fault to three waits. The fourth one works and takes the event,
    // so its arrival proves that the thread went on.
    QCOMPARE(m_sim->setFault("ZKEventWait", "4", -1011, 3), 0);
    ZebEventManager manager(m_device->device(), ZK_EVENT_REMOTE_DEVICE);
    Arrivals arrivals;
    follow(manager, arrivals);
    QVERIFY(manager.Enable());
    QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9001, 0, 0, 0), 0);
    QTRY_COMPARE(arrivals.types.size(), 1);
    QCOMPARE(log.count(QStringLiteral("8 ZebEventThread::run Failed! ZKEventWait type:4 timeout!")), 3);
    manager.Disable();
    // One entry and one exit line mean that a single thread lived through all time-outs. The exit
    // is checked without polling, as Disable returns after the thread has ended.
    QCOMPARE(log.count(QStringLiteral("32 ZebEventThread::run Entry!")), 1);
    QCOMPARE(log.count(QStringLiteral("32 ZebEventThread::run Exit!")), 1);
}

// A short record from one wait does not shrink the room offered to the next.
void tst_ZebEventManager::everyWaitOffersTheWholeRecord()
{
    // The real entry is saved before the swap because the wrapper calls it. The swap comes before
    // Enable, so the thread's first wait already goes through the wrapper.
    ShortFirstRecord::real = g_zkEntries.ZKEventWait;
    ShortFirstRecord::offered.clear();
    g_zkEntries.ZKEventWait = &ShortFirstRecord::wait;
    {
        ZebEventManager manager(m_device->device(), ZK_EVENT_REMOTE_DEVICE);
        Arrivals arrivals;
        follow(manager, arrivals);
        QVERIFY(manager.Enable());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9001, 0, 0, 0), 0);
        QTRY_COMPARE(arrivals.types.size(), 3);
        manager.Disable();
    }
    g_zkEntries.ZKEventWait = ShortFirstRecord::real;
    std::lock_guard<std::mutex> guard(ShortFirstRecord::lock);
    // Three records need at least three waits. Waits that ended without a record are noted as
    // well, so the exact number is not fixed.
    QVERIFY(ShortFirstRecord::offered.size() >= 3);
    // A thread that passed the returned size on to its next wait would show up here with an offer
    // of 4.
    for (quint64 size : ShortFirstRecord::offered)
        QCOMPARE(size, quint64(sizeof(ZK_EVENT_REMOTE_DEVICE_DATA)));
}

// A short event after a long one: only the bytes the wait returned are
// copied, the rest of the record is zero.
void tst_ZebEventManager::shortRecordCarriesNoBytesOfAnEarlierOne()
{
    LongThenShortRecord::real = g_zkEntries.ZKEventWait;
    LongThenShortRecord::calls = 0;
    g_zkEntries.ZKEventWait = &LongThenShortRecord::wait;
    // Declared outside the inner block because the records are examined after the manager is gone
    // and the real wait is back.
    Arrivals arrivals;
    {
        ZebEventManager manager(m_device->device(), ZK_EVENT_REMOTE_DEVICE);
        follow(manager, arrivals);
        QVERIFY(manager.Enable());
        QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9001, 0, 1, 0), 0);
        QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9002, 0, 2, 0), 0);
        QTRY_COMPARE(arrivals.types.size(), 2);
        manager.Disable();
    }
    g_zkEntries.ZKEventWait = LongThenShortRecord::real;
    const auto first = arrivals.records.at(0).value<ZK_EVENT_REMOTE_DEVICE_DATA>();
    const auto second = arrivals.records.at(1).value<ZK_EVENT_REMOTE_DEVICE_DATA>();
    const auto* a = reinterpret_cast<const unsigned char*>(&first);
    const auto* b = reinterpret_cast<const unsigned char*>(&second);
    // The first and the last byte behind the header prove that the long record arrived whole.
    // Without that, the zeros checked in the second record would say nothing.
    QCOMPARE(int(a[LongThenShortRecord::kHeader]), 0xAB);
    QCOMPARE(int(a[sizeof first - 1]), 0xAB);
    QCOMPARE(int(b[9]), 0x02); // the second event's own id, low byte
    for (size_t i = LongThenShortRecord::kHeader; i < sizeof second; ++i)
        QCOMPARE(int(b[i]), 0);
}

// Three failed waits in a row cost at least three pauses of 100 ms; time-outs none.
void tst_ZebEventManager::repeatingErrorsPauseTheThread()
{
    ZebSdkLogCatcher log;
    QCOMPARE(m_sim->setFault("ZKEventWait", "4", -1010, 3), 0);
    ZebEventManager manager(m_device->device(), ZK_EVENT_REMOTE_DEVICE);
    Arrivals arrivals;
    follow(manager, arrivals);
    // Started before Enable, since the first wait can fail as soon as the thread runs. The event
    // arrives with the fourth wait, after three pauses: 3 x 100 = 300 ms. This is a lower bound,
    // so a slow machine does not fail the test.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(manager.Enable());
    QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9002, 0, 0, 0), 0);
    QTRY_COMPARE(arrivals.types.size(), 1);
    QVERIFY(clock.elapsed() >= 300);
    QCOMPARE(log.count(QStringLiteral("2 ZebEventThread::run Failed! ZKEventWait type:4 error:-1010")), 3);
}

void tst_ZebEventManager::recordVariantsCarryTheirTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("typeName");
    // Sizes are written out as numbers, so a change in a record's layout fails here. Type 7 stands
    // for types without a record: size 0 and an invalid variant.
    QTest::newRow("remote device") << 4 << 546 << QByteArray("ZK_EVENT_REMOTE_DEVICE_DATA");
    QTest::newRow("connection") << 4000 << 260 << QByteArray("ZK_EVENT_DEVICE_CONNECTION_DATA");
    QTest::newRow("data stream") << 5000 << 32 << QByteArray("ZK_EVENT_DS_ACQUISITION_DATA");
    QTest::newRow("other") << 7 << 0 << QByteArray();
}

void tst_ZebEventManager::recordVariantsCarryTheirTypes()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QByteArray, typeName);
    QCOMPARE(ZebEventThread::recordSize(type), quint64(size));
    // The pattern steps by 7 modulo 256: byte 36 is 252, byte 37 is 3. It repeats after 256 bytes,
    // so a copy that is shifted or cut short differs from it.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7);
    const QVariant v = ZebEventThread::recordVariant(type, bytes);
    QCOMPARE(v.isValid(), size > 0);
    if (size == 0)
        return;
    QCOMPARE(QByteArray(v.typeName()), typeName);
    // constData points at the stored record itself, which is compared byte by byte with the input.
    QCOMPARE(QByteArray(static_cast<const char*>(v.constData()), size), bytes);
}

// Creates the application object whose event loop the QTRY macros run. The moc include is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ZebEventManager)
#include "tst_ZebEventManager.moc"
