/*
 * Checks the acquisition buffer object and its manager against an in-process SDK, without a
 * camera. The first tests treat a buffer as plain storage: sizes, pixel type conversion and
 * bounded copying. The next ones cover the ready list through which one thread passes buffers to
 * another. The rest follow the cycle of announcing, queueing, filling, waiting and revoking, and
 * read the fake's counters and log to see what the manager did. Each test gets a fresh fake, so
 * calls and scripted faults do not carry over.
 */
#include "ZebAcqBuffer.h"
#include "ZebAcqBufferManager.h"
#include "ZebFakeSdk.h"
#include "ZebPixelTypes.h"
#include "ZebSdk.h"

#include <QPointer>
#include <QtConcurrent>
#include <QtTest>

#include <cstring>
#include <memory>

class tst_ZebAcqBuffer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void displayBufferSizes_data();
    void displayBufferSizes();
    void setInfoStoresPfnc_data();
    void setInfoStoresPfnc();
    void copyImageNeverReadsPastTheBuffer();
    void pushReadyHonoursItsLimit();
    void takeReadyBlocksUntilAnEntryArrives();
    void announceFailureRevokesTheRest();
    void announceAndRevokeDeleteTheObjects();
    void refusedRevocationStillDeletesTheObjects();
    void setInUseQueuesThePreviousBuffer();
    void flushFlushesBothQueues();

private:
    std::unique_ptr<ZebFakeSdk> m_sdk;
};

// Qt Test runs this before each test function and data row. reset() builds the new fake before it
// drops the old one, so cleanup() must have emptied the pointer or two fakes would exist at once.
void tst_ZebAcqBuffer::init()
{
    m_sdk.reset(new ZebFakeSdk);
}

// Runs after the test's local managers are destroyed, so the revocations made by their destructors
// still reach the fake.
void tst_ZebAcqBuffer::cleanup()
{
    m_sdk.reset();
}

void tst_ZebAcqBuffer::displayBufferSizes_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<quint64>("imageSize");
    QTest::addColumn<quint64>("rawSize");
    // 1200 pixels. Mono12Packed expects a 1200-byte image but 2400 raw bytes; BayerGR12Packed
    // expects 4800 and 2400. The two arrays are therefore sized independently, and neither may be
    // derived from the other.
    const quint64 pixels = 40 * 30;
    QTest::newRow("Mono8") << kMono8 << pixels << pixels;
    QTest::newRow("Mono12Packed") << kMono12Packed << pixels << pixels * 2;
    QTest::newRow("Mono16") << kMono16 << pixels << pixels * 2;
    QTest::newRow("BayerRG8") << kBayerRG8 << pixels * 4 << pixels * 4;
    QTest::newRow("BayerGR12Packed") << kBayerGR12Packed << pixels * 4 << pixels * 2;
}

void tst_ZebAcqBuffer::displayBufferSizes()
{
    QFETCH(quint64, pixelType);
    QFETCH(quint64, imageSize);
    QFETCH(quint64, rawSize);

    ZebAcqBuffer display(40, 30, pixelType);
    const ZK_BUFFER_INFO info = display.getInfo();
    QVERIFY(display.ownsMemory());
    QCOMPARE(display.handle(), ZK_HANDLE(0));
    QCOMPARE(info.width, quint64(40));
    QCOMPARE(info.height, quint64(30));
    QCOMPARE(info.pixelType, pixelType);
    QCOMPARE(info.size, imageSize);
    QCOMPARE(display.capacity(), imageSize);
    QCOMPARE(display.rawCapacity(), rawSize);
    QVERIFY(info.data && info.data2);
    // Both arrays are writable to their full size.
    std::memset(info.data, 1, imageSize);
    std::memset(info.data2, 2, rawSize);

    // A default-constructed buffer stands for stream memory: it owns nothing and has no display
    // buffer until it is given one.
    ZebAcqBuffer stream;
    QVERIFY(!stream.ownsMemory());
    QVERIFY(!stream.getInfo().data);
    QVERIFY(!stream.displayBuffer());
}

// Codes in the SDK's own numbering are translated on the way in, e.g. 837 is stored as 0x01100031,
// while a value already in PFNC form must pass through untouched.
void tst_ZebAcqBuffer::setInfoStoresPfnc_data()
{
    QTest::addColumn<quint64>("given");
    QTest::addColumn<quint64>("stored");
    QTest::newRow("SDK Mono8") << quint64(257) << kMono8;
    QTest::newRow("SDK BayerBG16") << quint64(837) << quint64(0x01100031);
    QTest::newRow("PFNC unchanged") << kMono12Packed << kMono12Packed;
}

void tst_ZebAcqBuffer::setInfoStoresPfnc()
{
    QFETCH(quint64, given);
    QFETCH(quint64, stored);
    ZebAcqBuffer buffer;
    ZK_BUFFER_INFO info = {};
    info.width = 3;
    info.frameId = 77;
    info.pixelType = given;
    buffer.setInfo(info);
    QCOMPARE(buffer.getInfo().pixelType, stored);
    QCOMPARE(buffer.getInfo().frameId, quint64(77));
    QCOMPARE(buffer.getInfo().width, quint64(3));
}

void tst_ZebAcqBuffer::copyImageNeverReadsPastTheBuffer()
{
    unsigned char pixels[16];
    for (int i = 0; i < 16; ++i)
        pixels[i] = static_cast<unsigned char>(i);
    ZebAcqBuffer buffer;
    // The capacity, not the record's size field, bounds the copy: 1 << 30 bytes are claimed, 16
    // are held, so 16 are copied and reported.
    buffer.setCapacity(sizeof pixels);
    ZK_BUFFER_INFO info = {};
    info.data = pixels;
    info.width = 4;
    info.height = 4;
    info.pixelType = kMono8;
    info.frameId = 9;
    info.size = 1u << 30; // a size the buffer cannot hold
    buffer.setInfo(info);

    ZK_BUFFER_INFO copy = buffer.copyImage();
    QVERIFY(copy.data && copy.data != pixels);
    QCOMPARE(copy.size, quint64(sizeof pixels));
    QCOMPARE(copy.width, quint64(4));
    QCOMPARE(copy.pixelType, kMono8);
    QCOMPARE(copy.frameId, quint64(0)); // only the image fields are copied
    QCOMPARE(std::memcmp(copy.data, pixels, sizeof pixels), 0);
    // The copy's memory belongs to the caller, who releases it as an unsigned char array.
    delete[] static_cast<unsigned char*>(copy.data);
}

void tst_ZebAcqBuffer::pushReadyHonoursItsLimit()
{
    ZebAcqBufferManager manager(ZebFakeSdk::kStream);
    ZebAcqBuffer a, b;
    QVERIFY(manager.pushReady(&a, 1));
    QVERIFY(!manager.pushReady(&b, 1));
    QCOMPARE(manager.readyCount(), 1);
    // wakeReady ignores the limit that just refused b, so a wake-up gets in even when the list is
    // full. The null entry comes out after a, in order, and lets takeReady return without a
    // buffer.
    manager.wakeReady(nullptr);
    QCOMPARE(manager.readyCount(), 2);
    QCOMPARE(manager.takeReady(), &a);
    QCOMPARE(manager.takeReady(), static_cast<ZebAcqBuffer*>(nullptr));
    manager.wakeReady(&b);
    manager.clearReady();
    QCOMPARE(manager.readyCount(), 0);
}

void tst_ZebAcqBuffer::takeReadyBlocksUntilAnEntryArrives()
{
    ZebAcqBufferManager manager(ZebFakeSdk::kStream);
    ZebAcqBuffer a;
    // takeReady blocks its thread, so it runs on a pool thread while this one pushes. The lambda
    // holds the manager by reference, which must therefore outlive the call.
    QFuture<ZebAcqBuffer*> taken = QtConcurrent::run([&manager] { return manager.takeReady(); });
    QTest::qWait(50);
    QVERIFY(!taken.isFinished());
    QVERIFY(manager.pushReady(&a, 1));
    QTRY_VERIFY(taken.isFinished());
    QCOMPARE(taken.result(), &a);
    QCOMPARE(manager.readyCount(), 0);
}

void tst_ZebAcqBuffer::announceFailureRevokesTheRest()
{
    // Index 3 of 0 to 4 fails. Announce still tries index 4, which makes five attempts and four
    // successes, then revokes those four and reports failure with a single log line.
    m_sdk->announceFailsAt = 3;
    ZebAcqBufferManager manager(ZebFakeSdk::kStream);
    QVERIFY(!manager.Announce(5, 4096));
    QCOMPARE(m_sdk->callCount("ZKStreamAllocAndAnnounceBuffer 4096"), 5);
    QCOMPARE(m_sdk->callCount("ZKStreamRevokeBuffer"), 4);
    QCOMPARE(m_sdk->announced(), 0);
    QVERIFY(manager.announcedHandles().isEmpty());
    QVERIFY(m_sdk->logged(2, "ZebAcqBufferManager::Announce Failed! ZKStreamAnnounceBuffer[3]: -1001"));
    QCOMPARE(m_sdk->logLines().filter("ZKStreamAnnounceBuffer[").count(), 1);
}

void tst_ZebAcqBuffer::announceAndRevokeDeleteTheObjects()
{
    // Allocated on the heap so that the test can destroy the manager at a chosen point and look at
    // the buffer object afterwards.
    auto* manager = new ZebAcqBufferManager(ZebFakeSdk::kStream);
    QVERIFY(manager->Announce(5, 100));
    QCOMPARE(manager->announcedHandles().count(), 5);
    QCOMPARE(m_sdk->announced(), 5);
    QVERIFY(manager->QueueAll());
    QCOMPARE(m_sdk->queuedCount(), 5);

    // Objects come back through the wait as private pointers.
    ZebFakeSdk::Frame frame;
    frame.size = 100;
    QVERIFY(m_sdk->pushFrame(frame));
    void* privateData = nullptr;
    ZK_HANDLE handle = 0;
    QCOMPARE(ZKStreamWaitForNewBuffer(ZebFakeSdk::kStream, &privateData, &handle, 100), 0);
    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching freed memory.
    QPointer<ZebAcqBuffer> object(static_cast<ZebAcqBuffer*>(privateData));
    QVERIFY(object);
    QCOMPARE(object->handle(), handle);
    QCOMPARE(object->capacity(), quint64(100));

    delete manager; // revokes every buffer and deletes its object
    QVERIFY(object.isNull());
    QCOMPARE(m_sdk->announced(), 0);
}

void tst_ZebAcqBuffer::refusedRevocationStillDeletesTheObjects()
{
    ZebAcqBufferManager manager(ZebFakeSdk::kStream);
    QVERIFY(manager.Announce(2, 64));
    QVERIFY(manager.QueueAll());
    ZebFakeSdk::Frame frame;
    frame.size = 64;
    QVERIFY(m_sdk->pushFrame(frame));
    void* privateData = nullptr;
    ZK_HANDLE handle = 0;
    QCOMPARE(ZKStreamWaitForNewBuffer(ZebFakeSdk::kStream, &privateData, &handle, 100), 0);
    QPointer<ZebAcqBuffer> object(static_cast<ZebAcqBuffer*>(privateData));
    QVERIFY(object);

    // A device that is gone takes no buffer back; the objects go all the same.
    m_sdk->revokeResult = -1006;
    manager.RevokeAll();
    QVERIFY(object.isNull());
    QVERIFY(manager.announcedHandles().isEmpty());
    QCOMPARE(m_sdk->logLines().filter("ZebAcqBufferManager::RevokeAll Failed! ZKStreamRevokeBuffer:-1006").count(), 2);
    // Lets revocation succeed again before the manager's destructor runs.
    m_sdk->revokeResult = 0;
}

void tst_ZebAcqBuffer::setInUseQueuesThePreviousBuffer()
{
    ZebAcqBufferManager manager(ZebFakeSdk::kStream);
    QVERIFY(manager.Announce(2, 64));
    const QList<ZK_HANDLE> handles = manager.announcedHandles();
    // Local objects that borrow the handles of announced buffers, so the fake accepts them when
    // they are queued. The manager does not own them.
    ZebAcqBuffer a, b;
    a.setHandle(handles.at(0));
    b.setHandle(handles.at(1));

    manager.SetInUse(&a);
    QCOMPARE(m_sdk->queuedCount(), 0);
    manager.SetInUse(&b);
    QCOMPARE(m_sdk->queuedCount(), 1); // a went back
    QCOMPARE(manager.bufferInUse(), &b);
    // A null argument is refused and logged, and b stays in use. Otherwise the buffer being shown
    // could be lost or queued too early.
    manager.SetInUse(nullptr);
    QCOMPARE(manager.bufferInUse(), &b);
    QVERIFY(m_sdk->logged(2, "ZebAcqBufferManager::SetInUse Failed! Invalid Paramater!"));
    QVERIFY(!manager.Queue(nullptr));
    QVERIFY(m_sdk->logged(2, "ZebAcqBufferManager::Queue Failed! Invalid Paramater!"));
    // Revoking also forgets the buffer in use. This matters here because a and b are destroyed
    // before the manager.
    manager.RevokeAll();
    QVERIFY(!manager.bufferInUse());
}

void tst_ZebAcqBuffer::flushFlushesBothQueues()
{
    ZebAcqBufferManager manager(ZebFakeSdk::kStream);
    QCOMPARE(manager.FlushQueues(), 0);
    // The whole list is compared, so this also shows that constructing a manager makes no recorded
    // SDK call.
    QCOMPARE(m_sdk->calls(), QStringList({"ZKStreamFlushQueue 0", "ZKStreamFlushQueue 1"}));
}

QTEST_GUILESS_MAIN(tst_ZebAcqBuffer)
#include "tst_ZebAcqBuffer.moc"
