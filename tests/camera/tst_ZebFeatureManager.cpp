/*
 * The tests read, write and watch camera features by name on a simulated camera, through
 * ZebFeatureManager and the ZebUtil functions. Each test starts with a reset simulator, a new
 * device and a manager on its remote module, and compares the returned value with what the SDK
 * call log and the log catcher recorded. Errors are provoked with setFault, which makes one SDK
 * function fail for one feature or address. The last two tests cover invalidation callbacks: which
 * thread they arrive in, and whether they may call the SDK again.
 */
#include "ZebFeatureData.h"
#include "ZebFeatureManager.h"
#include "ZebSdk.h"
#include "ZebSdkLogCatcher.h"
#include "ZebSimSdk.h"
#include "ZebTestDevice.h"
#include "ZebUtil.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

class tst_ZebFeatureManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readAndWriteByName_data();
    void readAndWriteByName();
    void floatTextThatIsNoNumberWritesNothing_data();
    void floatTextThatIsNoNumberWritesNothing();
    void enumerationByIndexWritesTheEntryValue();
    void enumerationByEntryName();
    void anySetOfACommandExecutesIt();
    void unavailableFeatureReadsInvalid();
    void failedReadIsAFailure_data();
    void failedReadIsAFailure();
    void failedFloatSetLogsTheSetFunction();
    void unknownNameFails_data();
    void unknownNameFails();
    void nullHandlesAreRefused();
    void servicesOfTheToolWindows_data();
    void servicesOfTheToolWindows();
    void registerAccessIsTrueExactlyOnSuccess_data();
    void registerAccessIsTrueExactlyOnSuccess();
    void invalidationArrivesInTheGuiThreadWhileSwitchedOn();
    void callbackMayReenterTheSdk();

private:
    // Valid between init() and cleanup(), which create and delete the manager.
    ZebFeatureManager& remote() { return *m_remote; }
    // mark is a line count taken earlier with m_calls.lines().size(). filter() matches the text
    // anywhere in a line, not just at its start.
    int callsSince(int mark, const QString& prefix) const
    {
        return m_calls.lines().mid(mark).filter(prefix).size();
    }

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    // Declared before m_remote, so the manager is destroyed first and the device it works on
    // outlives it.
    std::unique_ptr<ZebTestDevice> m_device;
    std::unique_ptr<ZebFeatureManager> m_remote;
};

void tst_ZebFeatureManager::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
}

void tst_ZebFeatureManager::cleanupTestCase()
{
    m_sim.unload();
}

// Runs before every data row too, so rows share neither device nor manager.
void tst_ZebFeatureManager::init()
{
    m_sim->reset();
    m_device.reset(new ZebTestDevice);
    QVERIFY(m_device->isValid());
    m_remote.reset(new ZebFeatureManager(m_device->remoteDevice()));
    // An SDK that serves no features is a regression, not a reason to skip.
    ZK_HANDLE width = 0;
    // Asks the SDK directly, past the manager, so a failure here points at the SDK and not at the
    // code under test.
    QCOMPARE(ZKFeatureGetByName(m_device->remoteDevice(), "Width", &width), 0);
    QVERIFY(width != 0);
}

void tst_ZebFeatureManager::cleanup()
{
    // The manager uses a handle of the device and therefore goes first; the simulator is reset
    // once nothing is open any more.
    m_remote.reset();
    m_device.reset();
    m_sim->reset();
}

// Written and read differ where the types do: an int 640 comes back as a 64-bit integer, and the
// text "1,5" comes back as the double 1.5. Both decimal signs are accepted whatever the locale of
// the machine.
void tst_ZebFeatureManager::readAndWriteByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");
    QTest::newRow("integer") << "Width" << 2 << QVariant(640) << QVariant(qint64(640));
    QTest::newRow("boolean") << "ReverseX" << 3 << QVariant(true) << QVariant(true);
    QTest::newRow("float") << "Gain" << 5 << QVariant(6.5) << QVariant(6.5);
    QTest::newRow("float, German text") << "Gain" << 5 << QVariant("1,5") << QVariant(1.5);
    QTest::newRow("float, English text") << "Gain" << 5 << QVariant("2.5") << QVariant(2.5);
    QTest::newRow("string") << "DeviceUserID" << 6 << QVariant("Line A") << QVariant(QStringLiteral("Line A"));
}

void tst_ZebFeatureManager::readAndWriteByName()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    QVERIFY(remote().SetValue(name, written));
    QVariant value;
    QVERIFY(remote().GetValue(name, value, false, true));
    QCOMPARE(value, read);
    // The type needs its own check, because QVariant treats an int 640 and a 64-bit 640 as equal.
    QCOMPARE(value.userType(), read.userType());
    ZebFeatureData data;
    QVERIFY(remote().GetData(name, data));
    QCOMPARE(int(data.info.type), type);
    QCOMPARE(QString::fromUtf8(data.info.name), name);
    QCOMPARE(data.value, read);
    // Entry names belong to enumerations, and no row here is one.
    QVERIFY(data.entries.isEmpty());
    // The utilities by name agree.
    QVERIFY(ZebUtil::GetFeatureValue(m_device->remoteDevice(), name, value));
    QCOMPARE(value, read);
}

void tst_ZebFeatureManager::floatTextThatIsNoNumberWritesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    // One separator is read as the decimal sign, as "1,5" and "2.5" are elsewhere; text with both
    // is refused and not guessed at.
    QTest::newRow("group separators") << "1.000,5";
}

void tst_ZebFeatureManager::floatTextThatIsNoNumberWritesNothing()
{
    QFETCH(QString, text);
    // Gives Gain a known value, so that the read at the end can tell an unchanged feature from one
    // that was overwritten.
    QVERIFY(remote().SetValue(QStringLiteral("Gain"), 3.0));
    ZebSdkLogCatcher log;
    // Taken after the write above, whose ZKFeatureSetValueFloat call would otherwise be counted.
    const int mark = m_calls.lines().size();
    QVERIFY(!ZebUtil::SetFeatureValue(m_device->remoteDevice(), QStringLiteral("Gain"), text));
    QCOMPARE(log.count(QStringLiteral("2 ZebUtil::SetFeatureValue Failed! Not a number:Gain ") + text), 1);
    // The text must be rejected before the SDK is called, not by the SDK.
    QCOMPARE(callsSince(mark, QStringLiteral("ZKFeatureSetValueFloat")), 0);
    QVariant value;
    QVERIFY(remote().GetValue(QStringLiteral("Gain"), value, false, true));
    QCOMPARE(value.toDouble(), 3.0);
}

void tst_ZebFeatureManager::enumerationByIndexWritesTheEntryValue()
{
    ZebFeatureData data;
    QVERIFY(remote().GetData(QStringLiteral("PixelFormat"), data));
    QCOMPARE(int(data.info.type), 9);
    // The test works with index 2, so three entries are the minimum.
    QVERIFY(data.entries.size() >= 3);
    QVERIFY(data.entries.contains(QStringLiteral("Mono8")));
    const ZK_HANDLE feature = remote().FindByName(QStringLiteral("PixelFormat"));
    QString second;
    qint64 secondValue = 0;
    QVERIFY(remote().EnumSubFeatures(feature, 2, second, secondValue));
    QCOMPARE(second, data.entries.at(2));
    // If entry 2 had the value 2, writing the index in place of the entry's value would go
    // unnoticed.
    QVERIFY(secondValue != 2);

    // One write by index is read back in three forms: GetValue gives the entry's value, GetData
    // its index 2, and GetValueExt its name.
    QVERIFY(remote().SetValue(QStringLiteral("PixelFormat"), 2));
    QVariant value;
    QVERIFY(remote().GetValue(QStringLiteral("PixelFormat"), value));
    QCOMPARE(value, QVariant(secondValue));
    QVERIFY(remote().GetData(QStringLiteral("PixelFormat"), data));
    QCOMPARE(data.value, QVariant(2));
    QVERIFY(remote().GetValueExt(QStringLiteral("PixelFormat"), value));
    QCOMPARE(value, QVariant(second));
    // Valid indexes run from 0 to size - 1. The first one past the end and -1 are both refused.
    QVERIFY(!remote().SetValue(QStringLiteral("PixelFormat"), data.entries.size()));
    QVERIFY(!remote().SetValue(QStringLiteral("PixelFormat"), -1));
}

void tst_ZebFeatureManager::enumerationByEntryName()
{
    // Both entries are written in turn, so at least one of the two reads cannot be explained by
    // the value the feature started with.
    QVERIFY(remote().SetValueEnum(QStringLiteral("TriggerMode"), QStringLiteral("On")));
    QVariant value;
    QVERIFY(remote().GetValueExt(QStringLiteral("TriggerMode"), value));
    QCOMPARE(value, QVariant(QStringLiteral("On")));
    QVERIFY(remote().SetValueExt(QStringLiteral("TriggerMode"), QStringLiteral("Off")));
    QVERIFY(remote().GetValueExt(QStringLiteral("TriggerMode"), value));
    QCOMPARE(value, QVariant(QStringLiteral("Off")));
    // A name that is not among the entries makes the call fail.
    QVERIFY(!remote().SetValueEnum(QStringLiteral("TriggerMode"), QStringLiteral("Sometimes")));
    // Other types pass through the Ext calls unchanged.
    QVERIFY(remote().SetValueExt(QStringLiteral("Width"), 320));
    QVERIFY(remote().GetValueExt(QStringLiteral("Width"), value));
    QCOMPARE(value, QVariant(qint64(320)));
}

void tst_ZebFeatureManager::anySetOfACommandExecutesIt()
{
    const int mark = m_calls.lines().size();
    // 0 and false are chosen on purpose: the value passed to a command is ignored, and the log
    // must still show two executions.
    QVERIFY(remote().SetValue(QStringLiteral("AcquisitionStart"), 0));
    QVERIFY(remote().SetValue(QStringLiteral("AcquisitionStop"), false));
    QCOMPARE(callsSince(mark, QStringLiteral("ZKFeatureCommandExecute")), 2);
    // Reading a command succeeds but has nothing to deliver, so the variant keeps its old content.
    // An unavailable feature differs: there the variant is made invalid.
    QVariant untouched(QStringLiteral("as before"));
    QVERIFY(remote().GetValue(QStringLiteral("AcquisitionStart"), untouched));
    QCOMPARE(untouched, QVariant(QStringLiteral("as before")));
}

void tst_ZebFeatureManager::unavailableFeatureReadsInvalid()
{
    // The monochrome camera has no white balance.
    ZebFeatureData data;
    // The feature exists but is not available. That counts as a successful read with an empty
    // value, so callers have to look at isValid() as well as at the result.
    QVERIFY(remote().GetData(QStringLiteral("BalanceWhiteAuto"), data));
    QVERIFY(!data.info.isAvailable);
    QVERIFY(!data.value.isValid());
    QVERIFY(data.entries.isEmpty());
    // Starts with a valid value, so the invalid one afterwards must come from GetValue.
    QVariant value(1);
    QVERIFY(remote().GetValue(QStringLiteral("BalanceWhiteAuto"), value));
    QVERIFY(!value.isValid());
}

void tst_ZebFeatureManager::failedReadIsAFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("code");
    // -1005 still delivers the value in our SDK: it must not count as a read.
    QTest::newRow("integer, access denied") << "Width" << "ZKFeatureGetValueInt64" << -1005;
    QTest::newRow("integer, general failure") << "Width" << "ZKFeatureGetValueInt64" << -1001;
    QTest::newRow("float, access denied") << "Gain" << "ZKFeatureGetValueFloat" << -1005;
    QTest::newRow("boolean, access denied") << "ReverseX" << "ZKFeatureGetValueBool" << -1005;
    QTest::newRow("enumeration, access denied") << "PixelFormat" << "ZKFeatureGetValueInt64Enum" << -1005;
}

void tst_ZebFeatureManager::failedReadIsAFailure()
{
    QFETCH(QString, name);
    QFETCH(QString, function);
    QFETCH(int, code);
    // The fault is keyed by SDK function and feature name, so the calls that look the feature up
    // still work.
    QVERIFY(m_sim->setFault(function.toLatin1().constData(), name.toLatin1(), code) == 0);
    ZebSdkLogCatcher log;
    QVariant value(42);
    QVERIFY(!ZebUtil::GetFeatureValue(m_device->remoteDevice(), name, value, false, true));
    // The two-text arg() fills %1 and %2 in one step, and the number then takes %3, as in
    // "ZKFeatureGetValueInt64:Width -1005". The line is counted before GetData reads the same
    // feature again.
    QCOMPARE(log.count(QStringLiteral("2 ZebUtil::GetFeatureValue Failed! %1:%2 %3").arg(function, name).arg(code)),
             1);
    ZebFeatureData data;
    QVERIFY(!remote().GetData(name, data));
    // The result must not carry a value from the failed read, even where the SDK filled in its
    // output.
    QVERIFY(!data.value.isValid());
}

void tst_ZebFeatureManager::failedFloatSetLogsTheSetFunction()
{
    QVERIFY(m_sim->setFault("ZKFeatureSetValueFloat", "Gain", -1009) == 0);
    ZebSdkLogCatcher log;
    QVERIFY(!ZebUtil::SetFeatureValue(m_device->remoteDevice(), QStringLiteral("Gain"), 2.0));
    QCOMPARE(log.count(QStringLiteral("2 ZebUtil::SetFeatureValue Failed! ZKFeatureSetValueFloat:Gain -1009")), 1);
    // The message has to name the function that failed; the matching read function must not appear
    // anywhere in the log.
    QCOMPARE(log.lines().filter(QStringLiteral("ZKFeatureGetValueFloat")).size(), 0);
}

void tst_ZebFeatureManager::unknownNameFails_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("GetData") << "GetData";
    QTest::newRow("GetValue") << "GetValue";
    QTest::newRow("GetValueExt") << "GetValueExt";
    QTest::newRow("SetValue") << "SetValue";
    QTest::newRow("SetValueEnum") << "SetValueEnum";
    QTest::newRow("SetValueExt") << "SetValueExt";
    QTest::newRow("RegisterInvalidateCB") << "RegisterInvalidateCB";
    QTest::newRow("UnregisterInvalidateCB") << "UnregisterInvalidateCB";
}

void tst_ZebFeatureManager::unknownNameFails()
{
    QFETCH(QString, method);
    const QString name = QStringLiteral("NoSuchFeature");
    ZebSdkLogCatcher log;
    ZebFeatureData data;
    QVariant value;
    // Starts as true, so that only a call that really returned false passes the check.
    bool ok = true;
    if (method == "GetData")
        ok = remote().GetData(name, data);
    else if (method == "GetValue")
        ok = remote().GetValue(name, value);
    else if (method == "GetValueExt")
        ok = remote().GetValueExt(name, value);
    else if (method == "SetValue")
        ok = remote().SetValue(name, 1);
    else if (method == "SetValueEnum")
        ok = remote().SetValueEnum(name, QStringLiteral("On"));
    else if (method == "SetValueExt")
        ok = remote().SetValueExt(name, 1);
    else if (method == "RegisterInvalidateCB")
        ok = remote().RegisterInvalidateCB(name);
    else
        ok = remote().UnregisterInvalidateCB(name);
    QVERIFY(!ok);
    // The method's own name is part of the expected line. A row with a mistyped name would end in
    // the last branch, log UnregisterInvalidateCB and fail here.
    QCOMPARE(log.count(QStringLiteral("2 ZebFeatureManager::%1 Feature not found:NoSuchFeature").arg(method)), 1);
    QCOMPARE(remote().FindByName(name), ZK_HANDLE(0));
}

void tst_ZebFeatureManager::nullHandlesAreRefused()
{
    ZebSdkLogCatcher log;
    QVariant value;
    // The first call has no module, the second a valid module but no feature. The cast to
    // ZK_HANDLE picks the overload that takes a handle instead of a name.
    QVERIFY(!ZebUtil::GetFeatureValue(0, QStringLiteral("Width"), value));
    QVERIFY(!ZebUtil::SetFeatureValue(m_device->remoteDevice(), ZK_HANDLE(0), 1));
    QCOMPARE(log.count(QStringLiteral("2 ZebUtil::GetFeatureValue Failed! Invalid parameter")), 1);
    QCOMPARE(log.count(QStringLiteral("2 ZebUtil::SetFeatureValue Failed! Invalid parameter")), 1);
    // Made after the counts above, so its own log lines do not disturb them. A manager without a
    // module can be constructed; its calls fail.
    ZebFeatureManager none(0);
    QVERIFY(!none.GetValue(QStringLiteral("Width"), value));
}

// What the tool windows rely on, over the simulated camera.
void tst_ZebFeatureManager::servicesOfTheToolWindows_data()
{
    QTest::addColumn<QString>("check");
    QTest::newRow("missing feature: handle 0, no log line") << "missing";
    QTest::newRow("unavailable feature: true, empty value") << "unavailable";
    QTest::newRow("enumeration written by index") << "enumIndex";
    QTest::newRow("integer read as 64-bit") << "integer";
}

void tst_ZebFeatureManager::servicesOfTheToolWindows()
{
    QFETCH(QString, check);
    ZebSdkLogCatcher log;
    QVariant value(42);
    if (check == "missing") {
        // Looking a feature up is how a caller finds out whether the camera has it, so a miss is
        // no error and logs nothing from the manager. The calls that need the feature do log it.
        QCOMPARE(remote().FindByName(QStringLiteral("DefectPixelCorrection_NoSuch")), ZK_HANDLE(0));
        QVERIFY(log.lines().filter(QStringLiteral("ZebFeatureManager")).isEmpty());
    } else if (check == "unavailable") {
        QVERIFY(remote().GetValue(QStringLiteral("BalanceRatio"), value));
        QVERIFY(!value.isValid());
    } else if (check == "enumIndex") {
        ZebFeatureData data;
        QVERIFY(remote().GetData(QStringLiteral("PixelFormat"), data));
        const int last = int(data.entries.size()) - 1;
        // Index 0 would prove little, since toInt() on an invalid variant also gives 0.
        QVERIFY(last > 0);
        QVERIFY(remote().SetValue(QStringLiteral("PixelFormat"), last));
        QVERIFY(remote().GetData(QStringLiteral("PixelFormat"), data));
        QCOMPARE(data.value.toInt(), last);
    } else {
        QVERIFY(remote().GetValue(QStringLiteral("DefectPixelCorrection_MapMaxSize"), value));
        QCOMPARE(value, QVariant(qint64(4096)));
    }
}

// DeviceRead and DeviceWrite are true exactly when the SDK returns 0.
void tst_ZebFeatureManager::registerAccessIsTrueExactlyOnSuccess_data()
{
    QTest::addColumn<quint64>("address");
    // 1 can mark "no fault" because 0 is itself a code to inject: the call then reports success
    // although its outputs are null.
    QTest::addColumn<int>("fault"); // 1: none
    QTest::addColumn<bool>("ok");
    QTest::newRow("control register") << quint64(0x10004000) << 1 << true;
    QTest::newRow("success with null outputs") << quint64(0x10004000) << 0 << true;
    QTest::newRow("access denied") << quint64(0x10004000) << -1005 << false;
    QTest::newRow("I/O error") << quint64(0x10004000) << -1010 << false;
    // Fails without an injected fault: the simulator has no register at this address.
    QTest::newRow("no register there") << quint64(0x10004004) << 1 << false;
}

void tst_ZebFeatureManager::registerAccessIsTrueExactlyOnSuccess()
{
    QFETCH(quint64, address);
    QFETCH(int, fault);
    QFETCH(bool, ok);
    // Register access goes through the device handle, not through the remote module that the other
    // tests use.
    ZebFeatureManager device(m_device->device());
    // The fault key is "0x" and eight hex digits. 0x10004000 already fills them; a shorter address
    // such as 0x4000 would become 0x00004000.
    const QByteArray key = QByteArray("0x") + QByteArray::number(address, 16).rightJustified(8, '0');
    if (fault != 1) {
        QCOMPARE(m_sim->setFault("ZKDeviceRead", key, fault), 0);
        QCOMPARE(m_sim->setFault("ZKDeviceWrite", key, fault), 0);
    }
    quint32 word = 0xA5A5A5A5;
    QCOMPARE(device.DeviceRead(address, &word, sizeof word), ok);
    // Registers are written in big-endian order: the value 1 goes out as the bytes 00 00 00 01.
    const quint32 on = qToBigEndian(quint32(1));
    QCOMPARE(device.DeviceWrite(address, &on, sizeof on), ok);
}

// Width is written from another thread; only the manager whose switch is on
// emits, and its receiver runs in the GUI thread. The SDK calls back in order,
// so once Height (switched on) has arrived, Width (switched off) would have too.
void tst_ZebFeatureManager::invalidationArrivesInTheGuiThreadWhileSwitchedOn()
{
    ZebFeatureManager off(m_device->remoteDevice());
    // Flag 0 switches this manager's signal off, while its callback is still registered. The
    // fixture's manager keeps its initial flag and emits.
    off.setFlag(0);
    QVERIFY(off.RegisterInvalidateCB(QStringLiteral("Width")));
    QVERIFY(remote().RegisterInvalidateCB(QStringLiteral("ReverseY")));
    QStringList offNames;
    // With this as context, Qt runs the lambda in the thread the test object lives in, queued if
    // the signal comes from another one. The lists therefore need no lock.
    connect(&off, &ZebFeatureManager::featureInvalidated, this, [&](const QString& n) { offNames << n; });
    QStringList onNames;
    QList<QThread*> threads;
    connect(m_remote.get(), &ZebFeatureManager::featureInvalidated, this, [&](const QString& n) {
        onNames << n;
        threads << QThread::currentThread();
    });
    // The handle is copied before the thread starts, so the writer does not touch the fixture.
    const ZK_HANDLE module = m_device->remoteDevice();
    std::thread writer([module] {
        // The order matters: Width belongs to the silent manager and is written first, so the
        // arrival of ReverseY shows that the time for Width has passed.
        ZebUtil::SetFeatureValue(module, QStringLiteral("Width"), 480);
        ZebUtil::SetFeatureValue(module, QStringLiteral("ReverseY"), true);
    });
    // The GUI thread is blocked here and runs no events. A callback that waited for the GUI thread
    // would hang the test at this point.
    writer.join();
    QTRY_VERIFY(onNames.contains(QStringLiteral("ReverseY")));
    // Delivers what is still queued, so that a late signal from the silent manager would be seen.
    QCoreApplication::processEvents();
    QVERIFY(offNames.isEmpty());
    for (QThread* t : qAsConst(threads))
        QCOMPARE(t, QThread::currentThread());
    // Callbacks are removed while their managers and the device still exist.
    QVERIFY(off.UnregisterInvalidateCB(QStringLiteral("Width")));
    QVERIFY(remote().UnregisterInvalidateCB(QStringLiteral("ReverseY")));
}

void tst_ZebFeatureManager::callbackMayReenterTheSdk()
{
    QVERIFY(remote().RegisterInvalidateCB(QStringLiteral("Gain")));
    // The slot may run in a thread other than the test's, so the counter is atomic. seen is
    // assigned before the counter goes up, so a count of 1 means that a value is there.
    std::atomic<int> reads {0};
    QVariant seen;
    connect(m_remote.get(), &ZebFeatureManager::featureInvalidated, this,
            [&](const QString& name) {
                QVariant v;
                // Other features may be invalidated by the same write, hence the test of the name.
                // GetValue goes back into the SDK while its callback is still being handled, and
                // the direct connection below is what makes that happen.
                if (name == QLatin1String("Gain") && remote().GetValue(name, v, false, true)) {
                    seen = v;
                    ++reads;
                }
            },
            Qt::DirectConnection);
    QVERIFY(remote().SetValue(QStringLiteral("Gain"), 4.5));
    QTRY_VERIFY(reads.load() >= 1);
    // The read from inside the callback must already see the new value 4.5.
    QCOMPARE(seen.toDouble(), 4.5);
    QVERIFY(remote().UnregisterInvalidateCB(QStringLiteral("Gain")));
}

QTEST_MAIN(tst_ZebFeatureManager)
#include "tst_ZebFeatureManager.moc"
