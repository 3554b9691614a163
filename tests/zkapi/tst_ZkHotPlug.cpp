// Run-time hot-plug controls: cameras plugged in, pulled out, their access
// status, and slow list updates.

#include "ZkTestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

// Checks that changes made to the simulated cameras at run time show up through the ordinary
// interface calls. Before each test, init resets the simulator, initialises the library and opens
// the first interface; cleanup undoes this, so changes do not leak between tests. A test alters
// the cameras with a ZKSim call, then reads back through devices(), which updates the list first,
// or through info().
class tst_ZkHotPlug : public QObject
{
    Q_OBJECT

private:
    // Holds a.cti for the whole run; each library initialisation searches this folder.
    QTemporaryDir m_dir;
    ZK_HANDLE m_system = 0;
    ZK_HANDLE m_iface = 0;

    // The device IDs of IF0 after a fresh update.
    QByteArrayList devices()
    {
        QByteArrayList ids;
        // A failed update returns a marker entry, not an empty list, because
        // removedCameraVanishesButAnOpenDeviceStays expects an empty list and would otherwise pass
        // on a failure.
        if (ZKInterfaceUpdateDeviceList(m_iface, nullptr, 1000) != 0)
            return {"<update failed>"};
        uint32_t n = 0;
        ZKInterfaceGetNumDevices(m_iface, &n);
        for (uint32_t i = 0; i < n; ++i) {
            char id[512];
            // Passed by address, so it is set to the full buffer size again on each pass.
            size_t size = sizeof id;
            if (ZKInterfaceGetDeviceId(m_iface, i, id, &size) == 0)
                ids << id;
        }
        return ids;
    }

    ZK_DEVICE_INFO info(const char* id)
    {
        ZK_DEVICE_INFO d {};
        ZKInterfaceDeviceGetInfo(m_iface, id, &d);
        return d;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(ZkTestSupport::writeFile(m_dir.filePath("a.cti"), ZkTestSupport::description()));
    }

    void init()
    {
        ZKSimReset();
        QCOMPARE(ZKLibInit(QFile::encodeName(m_dir.path()).constData(), "", "", ""), 0);
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        QVERIFY(m_iface != 0);
    }

    void cleanup()
    {
        ZKLibClose();
        ZKSimReset();
    }

    void controlsNeedAnInitialisedLibrary()
    {
        // Closes what init opened, so the three calls below meet a closed library.
        ZKLibClose();
        QCOMPARE(ZKSimAddCamera("IF0", "id=X"), int(ZK_ERR_NOT_INITIALIZED));
        QCOMPARE(ZKSimRemoveCamera("IF0", "DEV0"), int(ZK_ERR_NOT_INITIALIZED));
        QCOMPARE(ZKSimSetAccessStatus("IF0", "DEV0", 2), int(ZK_ERR_NOT_INITIALIZED));
    }

    void addedCameraIsListedWithItsRecord()
    {
        // The pairs mix three separators: a semicolon, a semicolon with a space, and a newline. No
        // interface type is given, yet the record must read GEV.
        QCOMPARE(ZKSimAddCamera("IF0", "id=DEV9; model=PlugCam;serial=S9\nsubnet=255.0.0.0;accessStatus=3"), 0);
        QCOMPARE(devices(), (QByteArrayList {"DEV0", "DEV9"}));
        const ZK_DEVICE_INFO d = info("DEV9");
        QCOMPARE(ZkTestSupport::textAt(d, 1032), QByteArray("PlugCam"));
        QCOMPARE(ZkTestSupport::textAt(d, 3084), QByteArray("S9"));
        QCOMPARE(ZkTestSupport::textAt(d, 4632), QByteArray("255.0.0.0"));
        QCOMPARE(ZkTestSupport::textAt(d, 2056), QByteArray("GEV"));
        QCOMPARE(ZkTestSupport::int32At(d, 2568), 3);
        ZK_HANDLE dev = 0, remote = 0;
        // Being listed is not enough: with status 3 the camera refuses this open.
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV9", 3, &dev, &remote), int(ZK_ERR_ACCESS_DENIED));
    }

    void addRefusals_data()
    {
        QTest::addColumn<QByteArray>("iface");
        QTest::addColumn<QByteArray>("pairs");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown interface") << QByteArray("IF7") << QByteArray("id=X") << int(ZK_ERR_INVALID_ID);
        QTest::newRow("no id") << QByteArray("IF0") << QByteArray("model=X") << int(ZK_ERR_INVALID_PARAMETER);
        QTest::newRow("not key=value") << QByteArray("IF0") << QByteArray("id") << int(ZK_ERR_INVALID_PARAMETER);
        QTest::newRow("already there") << QByteArray("IF0") << QByteArray("id=DEV0") << int(ZK_ERR_RESOURCE_IN_USE);
    }

    void addRefusals()
    {
        QFETCH(QByteArray, iface);
        QFETCH(QByteArray, pairs);
        QFETCH(int, code);
        QCOMPARE(ZKSimAddCamera(iface.constData(), pairs.constData()), code);
        // A refused add must leave the list as it was; for the "already there" row this also shows
        // that DEV0 is not listed twice.
        QCOMPARE(devices(), QByteArrayList {"DEV0"});
    }

    void removedCameraVanishesButAnOpenDeviceStays()
    {
        ZK_HANDLE dev = 0, remote = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &dev, &remote), 0);
        // A null interface name is accepted here and still finds DEV0. Naming IF0 afterwards
        // fails, since the camera is already gone.
        QCOMPARE(ZKSimRemoveCamera(nullptr, "DEV0"), 0);
        QCOMPARE(devices(), QByteArrayList {});
        QCOMPARE(ZKSimRemoveCamera("IF0", "DEV0"), int(ZK_ERR_INVALID_ID));
        char buf[64] = {};
        // The remote handle was obtained before the removal and must keep answering until the
        // device is closed.
        QCOMPARE(ZKSimGetValue(remote, "DeviceModelName", buf, sizeof buf), 0);
        QCOMPARE(QByteArray(buf), QByteArray("TestCam"));
        QCOMPARE(ZKDeviceClose(dev), 0);
    }

    void hotPlugEndsWithTheLibrary()
    {
        QCOMPARE(ZKSimAddCamera("IF0", "id=DEV9"), 0);
        QCOMPARE(ZKSimRemoveCamera("IF0", "DEV0"), 0);
        // Closing discards both the addition and the removal. The interface handle belonged to the
        // closed library, so it has to be fetched again before devices() can be used.
        ZKLibClose();
        QCOMPARE(ZKLibInit(QFile::encodeName(m_dir.path()).constData(), "", "", ""), 0);
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        QCOMPARE(devices(), QByteArrayList {"DEV0"});
    }

    void resetRestoresTheDescribedCameras()
    {
        QCOMPARE(ZKSimAddCamera("IF0", "id=DEV9"), 0);
        QCOMPARE(ZKSimSetAccessStatus("IF0", "DEV0", 3), 0);
        // The library stays open here, so the same interface handle serves before and after the
        // reset.
        ZKSimReset();
        QCOMPARE(devices(), QByteArrayList {"DEV0"});
        QCOMPARE(ZkTestSupport::int32At(info("DEV0"), 2568), 1);
        QCOMPARE(ZKSimRemoveCamera("IF0", "DEV0"), 0);
        ZKSimReset();
        QCOMPARE(devices(), QByteArrayList {"DEV0"});
    }

    void accessStatusIsReportedAndObeyed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("controlOpen");
        QTest::newRow("ready") << 1 << 0;
        QTest::newRow("read-only") << 2 << int(ZK_ERR_ACCESS_DENIED);
        QTest::newRow("no access") << 3 << int(ZK_ERR_ACCESS_DENIED);
        // Only 2 and 3 block the open; 7 is reported back unchanged and the open succeeds.
        QTest::newRow("unknown") << 7 << 0;
    }

    void accessStatusIsReportedAndObeyed()
    {
        QFETCH(int, status);
        QFETCH(int, controlOpen);
        QCOMPARE(ZKSimSetAccessStatus("IF0", "DEV0", status), 0);
        QCOMPARE(ZkTestSupport::int32At(info("DEV0"), 2568), status);
        ZK_HANDLE dev = 0, remote = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &dev, &remote), controlOpen);
        // In the refused rows no device was opened, so there is nothing to close.
        if (dev != 0)
            ZKDeviceClose(dev);
        QCOMPARE(ZKSimSetAccessStatus("IF0", "NOPE", status), int(ZK_ERR_INVALID_ID));
    }

    void slowUpdatesTimeOut_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("interfaceList");
        // The row without a key passes nullptr, which delays the interface list as well; IF0
        // delays only its own device list.
        QTest::newRow("every list") << QByteArray() << int(ZK_ERR_TIMEOUT);
        QTest::newRow("one interface") << QByteArray("IF0") << 0;
    }

    void slowUpdatesTimeOut()
    {
        QFETCH(QByteArray, key);
        QFETCH(int, interfaceList);
        QCOMPARE(ZKSimSetUpdateLatency(key.isEmpty() ? nullptr : key.constData(), 200), 0);
        // A latency of 200 exceeds the timeout of 20 but fits within 1000, so the same update
        // first times out and later succeeds.
        QCOMPARE(ZKInterfaceUpdateDeviceList(m_iface, nullptr, 20), int(ZK_ERR_TIMEOUT));
        QCOMPARE(ZKSystemUpdateInterfaceList(m_system, nullptr, 20), interfaceList);
        QCOMPARE(ZKInterfaceUpdateDeviceList(m_iface, nullptr, 1000), 0);
        // A latency of -1 removes the delay again, so even the timeout of 20 is enough.
        QCOMPARE(ZKSimSetUpdateLatency(key.isEmpty() ? nullptr : key.constData(), -1), 0);
        QCOMPARE(ZKInterfaceUpdateDeviceList(m_iface, nullptr, 20), 0);
    }

    void resetClearsTheLatency()
    {
        // 5000 is far above the timeout of 20 used below, so the update can succeed only if the
        // reset dropped the delay.
        QCOMPARE(ZKSimSetUpdateLatency(nullptr, 5000), 0);
        ZKSimReset();
        QCOMPARE(ZKInterfaceUpdateDeviceList(m_iface, nullptr, 20), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ZkHotPlug)
#include "tst_ZkHotPlug.moc"
