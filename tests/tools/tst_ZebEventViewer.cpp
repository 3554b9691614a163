/*
 * Drives the event viewer window against a simulated camera and reads its two text logs back
 * through the object names of its child widgets. Events reach a log in two ways: a test calls the
 * viewer's slot with a hand-built record, or it ticks an enable box and lets the simulator raise
 * the event, which then has to be waited for. The fixture builds a viewer on a new test device
 * before a test function or data row and marks the SDK call log, so subscriptions are counted from
 * that point. The viewer is given the device and stream handles, so it has to go before the device
 * does.
 */
#include "ZebCameraDataStream.h"
#include "ZebEventViewer.h"
#include "ZebFeatureManager.h"
#include "ZebSdk.h"
#include "ZebSdkMetaTypes.h"
#include "ZebSimSdk.h"
#include "ZebTestDevice.h"
#include "ZebTestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Opens and closes an event's block in both logs. The two rules count as log lines: a remote
// device event takes 7 lines (5 fields and 2 rules), a data stream event takes 5 (3 fields and 2
// rules).
const QString kRule = QStringLiteral("=====================================");

// Builds a record as the camera sends it, with the fields as big-endian bytes. Event 0x9005 is
// stored as the bytes 90 05, and the viewer has to swap it back on a little-endian host.
ZK_EVENT_REMOTE_DEVICE_DATA remoteRecord(quint16 eventId, quint16 channel, quint16 block, quint32 high, quint32 low)
{
    ZK_EVENT_REMOTE_DEVICE_DATA r;
    // Clears the fields that are not set below, so that a record's content depends on the
    // arguments alone.
    std::memset(&r, 0, sizeof r);
    qToBigEndian(eventId, r.eventId);
    qToBigEndian(channel, r.streamChannel);
    qToBigEndian(block, r.blockId);
    qToBigEndian(high, r.timestampHigh);
    qToBigEndian(low, r.timestampLow);
    return r;
}

// Unlike the remote device record, this one holds plain integers in host byte order, so nothing is
// swapped. The signal type is signed, which lets a test pass -1.
ZK_EVENT_DS_ACQUISITION_DATA streamRecord(qint32 signalType, quint32 imageId, quint64 timestamp)
{
    ZK_EVENT_DS_ACQUISITION_DATA r;
    std::memset(&r, 0, sizeof r);
    r.signalType = signalType;
    r.imageId = imageId;
    r.timestamp = timestamp;
    return r;
}

} // namespace

// Fixture for the viewer tests. The child widgets are looked up by name for each access instead of
// being cached, because a test may delete the viewer and build another.
class tst_ZebEventViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowAsBuilt();
    void remoteDeviceBlocks_data();
    void remoteDeviceBlocks();
    void dataStreamBlocks_data();
    void dataStreamBlocks();
    void raisedEventsAppearInTheirLogs();
    void exposureEndEventsWhileStreaming();
    void dataStreamEventsNotSupported();
    void remoteDeviceSubscriptionFails();
    void logsKeepTheirBlockLimit_data();
    void logsKeepTheirBlockLimit();
    void clearEmptiesOnlyItsOwnLog();
    void closingEndsBothSubscriptions();

private:
    ZebEventViewer* newViewer();
    QCheckBox* box(const char* name) { return m_viewer->findChild<QCheckBox*>(name); }
    QPlainTextEdit* log(const char* name) { return m_viewer->findChild<QPlainTextEdit*>(name); }
    // Call-log lines since init() that start with the prefix.
    int calls(const QString& prefix) const
    {
        // The prefixes passed in end with a space, so that they match a whole word: "type=4 " does
        // not count a line with type=40.
        int n = 0;
        for (const QString& line : m_calls.sinceMark())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    std::unique_ptr<ZebTestDevice> m_device;
    // Becomes null by itself when the window is deleted, whether by the fixture or by its own
    // delete-on-close. This is what lets cleanup() delete it without knowing which test closed it.
    QPointer<ZebEventViewer> m_viewer;
};

// A failed check here makes Qt Test skip the test functions, so they can rely on a loaded
// simulator that is able to raise events.
void tst_ZebEventViewer::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->hasEventControls());
}

void tst_ZebEventViewer::cleanupTestCase()
{
    m_sim.unload();
}

void tst_ZebEventViewer::init()
{
    // The simulator is reset before the device is opened, so faults and events set up by an
    // earlier test do not reach the new handles.
    m_sim->reset();
    m_device.reset(new ZebTestDevice);
    QVERIFY(m_device->isValid());
    m_viewer = newViewer();
    // The mark comes last: calls made while opening the device and building the viewer are left
    // out of the counts that calls() returns.
    m_calls.mark();
}

void tst_ZebEventViewer::cleanup()
{
    // The viewer goes first, while the device and stream handles it was given are still open. If a
    // test has already closed the window, the pointer is null and the delete does nothing.
    delete m_viewer;
    m_device.reset();
    m_sim->reset();
}

ZebEventViewer* tst_ZebEventViewer::newViewer()
{
    return new ZebEventViewer(m_device->device(), m_device->stream(), QStringLiteral("ZKG130M (21A0011)"));
}

void tst_ZebEventViewer::windowAsBuilt()
{
    QCOMPARE(m_viewer->windowTitle(), QStringLiteral("Event Viewer(ZKG130M (21A0011))"));
    QVERIFY(m_viewer->isWindow());
    // closingEndsBothSubscriptions() depends on this attribute: it waits for the window to delete
    // itself.
    QVERIFY(m_viewer->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(m_viewer->objectName(), QStringLiteral("ZebEventViewer"));
    QCOMPARE(m_viewer->minimumSize(), QSize(720, 400));
    QCOMPARE(m_viewer->findChild<QGroupBox*>("groupBox_3")->title(), QStringLiteral("Remote Device Events"));
    QCOMPARE(m_viewer->findChild<QGroupBox*>("groupBox_2")->title(), QStringLiteral("Data Stream Acquisition Event"));
    for (const char* name : {"chkEnableRemoteDevice", "chkEnableDataStream"}) {
        QCOMPARE(box(name)->text(), QStringLiteral("Enable"));
        QVERIFY(!box(name)->isChecked());
    }
    for (const char* name : {"btnClearRemoteDevice", "btnClearDatasStream"})
        QCOMPARE(m_viewer->findChild<QPushButton*>(name)->text(), QStringLiteral("Clear"));
    // Both limits hold 2048 whole events: 14336 / 7 lines for the remote device, 10240 / 5 lines
    // for the data stream.
    QCOMPARE(log("txtRemoteDevice")->maximumBlockCount(), 14336);
    QCOMPARE(log("txtDataStream")->maximumBlockCount(), 10240);
    QCOMPARE(calls(QStringLiteral("ZKEventRegister ")), 0);
}

void tst_ZebEventViewer::remoteDeviceBlocks_data()
{
    QTest::addColumn<int>("eventId");
    QTest::addColumn<QString>("line");
    // The id is printed in hexadecimal without prefix, padding or capitals, so 0x0001 reads "1"
    // and 0xabcd reads "abcd". An id without a name still gets its block, marked Unknown.
    QTest::newRow("frame start") << 0x9005 << QStringLiteral("EventID\t: 9005 (Frame Start)");
    QTest::newRow("sequence done") << 0x9000 << QStringLiteral("EventID\t: 9000 (Sequence Done)");
    QTest::newRow("exposure end") << 0x9008 << QStringLiteral("EventID\t: 9008 (Exposure End)");
    QTest::newRow("past the table") << 0x9009 << QStringLiteral("EventID\t: 9009 (Unknown)");
    QTest::newRow("small id") << 0x0001 << QStringLiteral("EventID\t: 1 (Unknown)");
    QTest::newRow("lower-case hex") << 0xabcd << QStringLiteral("EventID\t: abcd (Unknown)");
}

void tst_ZebEventViewer::remoteDeviceBlocks()
{
    QFETCH(int, eventId);
    QFETCH(QString, line);
    // The numbers are picked to expose a wrong conversion. Block 513 is 0x0201 and would read 258
    // if its bytes were left swapped, channel 3 would read 768, and 4000000000 would turn negative
    // as a signed 32-bit value.
    const auto record = remoteRecord(quint16(eventId), 3, 513, 4000000000u, 7);
    const QStringList expected = {kRule, line, QStringLiteral("BlockID\t: 513"), QStringLiteral("Stream Channel\t: 3"),
                                  QStringLiteral("TimeStampLow\t: 7"), QStringLiteral("TimeStampHigh\t: 4000000000"),
                                  kRule};
    // The text is checked twice, once from the formatting function alone and once through the
    // slot, so a failure tells whether the formatting or the appending went wrong.
    QCOMPARE(ZebEventViewer::remoteDeviceBlock(record), expected.join('\n'));
    m_viewer->onRemoteDeviceEventTriggered(ZK_EVENT_REMOTE_DEVICE, QVariant::fromValue(record));
    QCOMPARE(log("txtRemoteDevice")->toPlainText(), expected.join('\n'));
    // Other types reaching the slot are ignored.
    m_viewer->onRemoteDeviceEventTriggered(ZK_EVENT_DS_ACQUISITION, QVariant::fromValue(record));
    // Still the 7 lines of the first call: the second one carried a valid record but the wrong
    // event type, and that must add nothing.
    QCOMPARE(log("txtRemoteDevice")->blockCount(), 7);
}

void tst_ZebEventViewer::dataStreamBlocks_data()
{
    QTest::addColumn<int>("signalType");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << QStringLiteral("None");
    QTest::newRow("1") << 1 << QStringLiteral("Frame Completed");
    QTest::newRow("2") << 2 << QStringLiteral("Frame Abandoned");
    QTest::newRow("3") << 3 << QStringLiteral("Start of Transfer");
    QTest::newRow("4") << 4 << QStringLiteral("Bandwidth exceeded");
    // Types 5 and 6 lie between named values, so the names cannot be found by a simple upper limit
    // on the type.
    QTest::newRow("5") << 5 << QStringLiteral("Unknown");
    QTest::newRow("6") << 6 << QStringLiteral("Unknown");
    QTest::newRow("7") << 7 << QStringLiteral("Frame Incomplete");
    QTest::newRow("8") << 8 << QStringLiteral("Unknown");
    QTest::newRow("-1") << -1 << QStringLiteral("Unknown");
}

void tst_ZebEventViewer::dataStreamBlocks()
{
    QFETCH(int, signalType);
    QFETCH(QString, name);
    // The largest 32-bit and 64-bit values: read as signed numbers, both would be printed as -1.
    const auto record = streamRecord(signalType, 4294967295u, 18446744073709551615ull);
    const QStringList expected = {kRule, QStringLiteral("SignalType\t: %1 (%2)").arg(signalType).arg(name),
                                  QStringLiteral("ImageId\t: 4294967295"),
                                  QStringLiteral("TimeStamp\t: 18446744073709551615"), kRule};
    m_viewer->onDSAcquisitionEventTriggered(ZK_EVENT_DS_ACQUISITION, QVariant::fromValue(record));
    QCOMPARE(log("txtDataStream")->toPlainText(), expected.join('\n'));
    m_viewer->onDSAcquisitionEventTriggered(ZK_EVENT_REMOTE_DEVICE, QVariant::fromValue(record));
    // The record with the other event type left the log at the 5 lines of the first event.
    QCOMPARE(log("txtDataStream")->blockCount(), 5);
    // A value of another type reads as a zeroed record.
    log("txtDataStream")->clear();
    m_viewer->onDSAcquisitionEventTriggered(ZK_EVENT_DS_ACQUISITION, QVariant(42));
    QVERIFY(log("txtDataStream")->toPlainText().contains(QStringLiteral("SignalType\t: 0 (None)\nImageId\t: 0\n")));
}

void tst_ZebEventViewer::raisedEventsAppearInTheirLogs()
{
    m_viewer->show();
    box("chkEnableRemoteDevice")->setChecked(true);
    box("chkEnableDataStream")->setChecked(true);
    // Ticking a box makes one registration with the SDK, told apart by the type number in the call
    // log: 4 for the remote device, 5000 for the data stream.
    QCOMPARE(calls(QStringLiteral("ZKEventRegister type=4 ")), 1);
    QCOMPARE(calls(QStringLiteral("ZKEventRegister type=5000 ")), 1);
    // The simulator takes one 64-bit timestamp and the record carries two halves:
    // 0x0000000500000009 appears below as high 5 and low 9.
    QCOMPARE(m_sim->raiseRemoteDeviceEvent(m_device->device(), 0x9005, 0, 17, 0x0000000500000009ull), 0);
    QCOMPARE(m_sim->raiseStreamEvent(m_device->stream(), 5, 17, 123456789), 0);
    QCOMPARE(m_sim->raiseStreamEvent(m_device->stream(), 1, 18, 123456790), 0);
    // Raised events are not expected in the log at once, hence the waiting. Two stream events of 5
    // lines make 10, and the one of unknown type 5 is listed like the other.
    QTRY_COMPARE(log("txtDataStream")->blockCount(), 10);
    QTRY_COMPARE(log("txtRemoteDevice")->blockCount(), 7);
    const QString remote = log("txtRemoteDevice")->toPlainText();
    QVERIFY(remote.contains(QStringLiteral("EventID\t: 9005 (Frame Start)\nBlockID\t: 17\n")));
    QVERIFY(remote.contains(QStringLiteral("TimeStampLow\t: 9\nTimeStampHigh\t: 5\n")));
    const QString stream = log("txtDataStream")->toPlainText();
    QVERIFY(stream.contains(QStringLiteral("SignalType\t: 5 (Unknown)\nImageId\t: 17\nTimeStamp\t: 123456789")));
    QVERIFY(stream.endsWith(QStringLiteral("SignalType\t: 1 (Frame Completed)\nImageId\t: 18\nTimeStamp\t: 123456790\n")
                            + kRule));
    zebSaveShot(m_viewer->grab(), QStringLiteral("zeb_event_viewer.png"));

    // Unticking one box ends that subscription alone; the other is still registered at this point,
    // so the count is 1.
    box("chkEnableDataStream")->setChecked(false);
    QCOMPARE(calls(QStringLiteral("ZKEventUnRegister ")), 1);
}

// The camera itself raises ExposureEnd once a frame while that notification
// is on: the viewer lists them while the camera streams, and nothing else
// (every other notification is off).
void tst_ZebEventViewer::exposureEndEventsWhileStreaming()
{
    ZebFeatureManager remote(m_device->remoteDevice());
    // The selector has to be written first, because the notification switch applies to the event
    // that is selected at that moment.
    QVERIFY(remote.SetValueEnum(QStringLiteral("EventSelector"), QStringLiteral("ExposureEnd")));
    QVERIFY(remote.SetValueEnum(QStringLiteral("EventNotification"), QStringLiteral("On")));
    m_viewer->show();
    // Subscribed before the stream starts, so that the events of the first frames already have a
    // receiver.
    box("chkEnableRemoteDevice")->setChecked(true);
    ZebCameraDataStream stream(m_device->remoteDevice(), m_device->stream());
    QVERIFY(stream.Start(-1));
    QVERIFY(stream.startCommand());
    const auto exposureEnds = [this] {
        return log("txtRemoteDevice")->toPlainText().count(QStringLiteral("EventID\t: 9008 (Exposure End)"));
    };
    // Three events show that they keep coming frame by frame, which a single one would not.
    QTRY_VERIFY_WITH_TIMEOUT(exposureEnds() >= 3, 10000);
    stream.Stop();
    // One copy of the text, taken after the stream has stopped, serves both counts. Counting the
    // live log twice could give different totals if an event arrived in between.
    const QString text = log("txtRemoteDevice")->toPlainText();
    QCOMPARE(text.count(QStringLiteral("EventID\t: ")), text.count(QStringLiteral("EventID\t: 9008 (Exposure End)")));
}

void tst_ZebEventViewer::dataStreamEventsNotSupported()
{
    ZebMessageBoxCatcher catcher;
    // With support switched off, the tick must be refused before the SDK is called: one message,
    // the box unticked again and no registration in the call log.
    m_viewer->setDataStreamEventsSupported(false);
    box("chkEnableDataStream")->setChecked(true);
    QCOMPARE(catcher.texts(), QStringList {QStringLiteral("Data Stream Events Not Supported!")});
    QCOMPARE(catcher.titles(), QStringList {QStringLiteral("Event Viewer")});
    QVERIFY(!box("chkEnableDataStream")->isChecked());
    QCOMPARE(calls(QStringLiteral("ZKEventRegister ")), 0);
}

void tst_ZebEventViewer::remoteDeviceSubscriptionFails()
{
    ZebMessageBoxCatcher catcher;
    // The fault is tied to "4", the type number of the remote device subscription, so that
    // registration returns -1001.
    QCOMPARE(m_sim->setFault("ZKEventRegister", "4", -1001), 0);
    box("chkEnableRemoteDevice")->setChecked(true);
    QCOMPARE(catcher.texts(), QStringList {QStringLiteral("Remote Device Events Not Supported!")});
    QVERIFY(!box("chkEnableRemoteDevice")->isChecked());
    // A stream handle of 0 fails the data-stream subscription the same way.
    delete m_viewer;
    // The deleted viewer has left the pointer null, and the new one takes its place, so cleanup()
    // deletes this one. Its device handle is valid and only the stream handle is 0.
    m_viewer = new ZebEventViewer(m_device->device(), 0, QStringLiteral("cam"));
    box("chkEnableDataStream")->setChecked(true);
    QCOMPARE(catcher.texts().last(), QStringLiteral("Data Stream Events Not Supported!"));
    QVERIFY(!box("chkEnableDataStream")->isChecked());
    // One message per failed attempt: unticking the box from code must not bring up another.
    QCOMPARE(catcher.texts().size(), 2);
}

void tst_ZebEventViewer::logsKeepTheirBlockLimit_data()
{
    QTest::addColumn<bool>("remote");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("linesPerEvent");
    QTest::newRow("data stream") << false << 10240 << 5;
    QTest::newRow("remote device") << true << 14336 << 7;
}

void tst_ZebEventViewer::logsKeepTheirBlockLimit()
{
    QFETCH(bool, remote);
    QFETCH(int, limit);
    QFETCH(int, linesPerEvent);
    // 100 events more than fit. For the data stream that is 10240 / 5 + 100 = 2148 events or 10740
    // lines, for the remote device 14336 / 7 + 100 = 2148 events or 15036 lines.
    const int events = limit / linesPerEvent + 100;
    for (int i = 0; i < events; ++i) {
        if (remote)
            m_viewer->onRemoteDeviceEventTriggered(
                ZK_EVENT_REMOTE_DEVICE, QVariant::fromValue(remoteRecord(0x9000, 0, quint16(i), 0, 0)));
        else
            m_viewer->onDSAcquisitionEventTriggered(ZK_EVENT_DS_ACQUISITION,
                                                    QVariant::fromValue(streamRecord(1, quint32(i), 0)));
    }
    QPlainTextEdit* edit = log(remote ? "txtRemoteDevice" : "txtDataStream");
    QCOMPARE(edit->blockCount(), limit);
    // The oldest lines went first: the log starts inside the first kept event.
    const int dropped = events * linesPerEvent - limit;
    // Rounded up, because an event that has lost even one line is not whole. Here the division is
    // exact: 500 dropped lines / 5 and 700 / 7 both give event 100 as the first kept.
    const int firstKept = (dropped + linesPerEvent - 1) / linesPerEvent;
    const QString idLine = remote ? QStringLiteral("BlockID\t: %1") : QStringLiteral("ImageId\t: %1");
    // The line break after the number matters: without it, looking for the dropped event 99 would
    // also find event 990.
    QVERIFY(!edit->toPlainText().contains(idLine.arg(firstKept - 1) + '\n'));
    QVERIFY(edit->toPlainText().contains(idLine.arg(firstKept) + '\n'));
    // The log ends with the closing rule itself, so no empty line follows an event and takes up
    // room within the limit.
    QCOMPARE(edit->document()->lastBlock().text(), kRule);
}

void tst_ZebEventViewer::clearEmptiesOnlyItsOwnLog()
{
    box("chkEnableDataStream")->setChecked(true);
    m_viewer->onRemoteDeviceEventTriggered(ZK_EVENT_REMOTE_DEVICE, QVariant::fromValue(remoteRecord(1, 0, 0, 0, 0)));
    m_viewer->onDSAcquisitionEventTriggered(ZK_EVENT_DS_ACQUISITION, QVariant::fromValue(streamRecord(1, 0, 0)));
    QTest::mouseClick(m_viewer->findChild<QPushButton*>("btnClearDatasStream"), Qt::LeftButton);
    QVERIFY(log("txtDataStream")->toPlainText().isEmpty());
    QCOMPARE(log("txtRemoteDevice")->blockCount(), 7);
    // Raised after the log was cleared: the event must still arrive, because clearing empties the
    // text and leaves the subscription running.
    QCOMPARE(m_sim->raiseStreamEvent(m_device->stream(), 3, 1, 1), 0);
    QTRY_VERIFY(log("txtDataStream")->toPlainText().contains(QStringLiteral("(Start of Transfer)")));
    QTest::mouseClick(m_viewer->findChild<QPushButton*>("btnClearRemoteDevice"), Qt::LeftButton);
    QVERIFY(log("txtRemoteDevice")->toPlainText().isEmpty());
    QVERIFY(!log("txtDataStream")->toPlainText().isEmpty());
    QCOMPARE(calls(QStringLiteral("ZKEventUnRegister ")), 0);
}

void tst_ZebEventViewer::closingEndsBothSubscriptions()
{
    m_viewer->show();
    box("chkEnableDataStream")->setChecked(true);
    box("chkEnableRemoteDevice")->setChecked(true);
    QVERIFY(m_viewer->close());
    // Checked right after close(), before the event loop has run the deferred delete, so both
    // subscriptions must end while the window closes and not later in its destructor.
    QCOMPARE(calls(QStringLiteral("ZKEventUnRegister ")), 2);
    QTRY_VERIFY(m_viewer.isNull());
}

// The macro creates the QApplication that widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ZebEventViewer)
#include "tst_ZebEventViewer.moc"
