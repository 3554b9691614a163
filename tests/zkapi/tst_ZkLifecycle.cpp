// Init and close of the SDK, fault switches of the library, handle robustness.

#include "ZkTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

// Exercises the C interface of a camera SDK: starting and closing the library, its injected
// faults, and how it answers stale or wrong handles. Qt Test runs init() before and cleanup()
// after a test function, once per data row, so a case starts with the library closed and no fault
// set, and may end with it open. The functions ending in _data supply the rows that the test of
// the same name fetches. Handle tests open the chain system, interface, device and stream, then
// close one level or pass the wrong handle and check what still answers.
class tst_ZkLifecycle : public QObject
{
    Q_OBJECT

private:
    // Kept as a member so that the pointer from constData() stays valid for each init call of a
    // test.
    QByteArray m_cti = ZkTestSupport::shippedCtiDir();

    // Only the first path has to lead somewhere. The other three name folders that are not
    // expected to exist, so a result of 0 also shows that init does not depend on them.
    int initShipped() { return ZKLibInit(m_cti.constData(), "/nonexistent/GeniCam", "/nonexistent/cache", "/nonexistent/CLProtocol"); }

private slots:
    void init()
    {
        // A value inherited from the shell that starts the test would otherwise make init fail in
        // tests that expect 0.
        qunsetenv("ZKSIM_FAULTS");
        ZKSimReset();
    }

    void cleanup()
    {
        // The result is ignored because several tests have closed the library already. A failed
        // check returns from its test at once, so this call is also what closes the library then.
        ZKLibClose();
        qunsetenv("ZKSIM_FAULTS");
        ZKSimReset();
    }

    void initCloseInitAgain()
    {
        // The first round is a plain init; rounds two and three show that init works again after a
        // close and finds the same three systems.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(initShipped(), 0);
            uint32_t count = 0;
            QCOMPARE(ZKLibSystemGetCount(&count), 0);
            QCOMPARE(count, 3u);
            ZK_HANDLE system = 0;
            QCOMPARE(ZKLibSystemOpen(0, &system), 0);
            QVERIFY(system != 0);
            // The system opened above is still open here, so the close has to succeed with a live
            // handle.
            QCOMPARE(ZKLibClose(), 0);
        }
    }

    void initWhileInitialisedIsRefused()
    {
        QCOMPARE(initShipped(), 0);
        // The refused second init must leave the running library as it was, which the count of 3
        // below confirms.
        QCOMPARE(initShipped(), int(ZK_ERR_RESOURCE_IN_USE));
        uint32_t count = 0;
        QCOMPARE(ZKLibSystemGetCount(&count), 0);
        QCOMPARE(count, 3u);
        QCOMPARE(ZKLibClose(), 0);
        // One close undoes the init even though init was called twice: the refused call is not
        // counted, and a further close finds nothing to close.
        QCOMPARE(ZKLibClose(), int(ZK_ERR_NOT_INITIALIZED));
    }

    void callsBeforeInitFailCleanly()
    {
        uint32_t count = 99;
        QCOMPARE(ZKLibSystemGetCount(&count), int(ZK_ERR_NOT_INITIALIZED));
        ZK_TL_INFO info {};
        QCOMPARE(ZKLibSystemGetInfo(0, &info), int(ZK_ERR_NOT_INITIALIZED));
        // Starts at a value other than 0, so the check below proves that the failing call itself
        // writes 0 to the handle.
        ZK_HANDLE system = 7;
        QCOMPARE(ZKLibSystemOpen(0, &system), int(ZK_ERR_NOT_INITIALIZED));
        QCOMPARE(system, ZK_HANDLE(0));
        // A call that takes a handle reports the handle as invalid here, not the missing init,
        // unlike the three calls above.
        QCOMPARE(ZKSystemClose(0x0100000000000001ull), int(ZK_ERR_INVALID_HANDLE));
    }

    void initFaultSwitch_data()
    {
        QTest::addColumn<QByteArray>("switches");
        QTest::addColumn<int>("expected");
        QTest::newRow("genicam") << QByteArray("init=-2008") << -2008;
        QTest::newRow("cache") << QByteArray("init=-2009") << -2009;
        QTest::newRow("in use") << QByteArray("init=-1004") << -1004;
        QTest::newRow("error") << QByteArray("init=-1001") << -1001;
        // A code without a special meaning to the test has to come through unchanged.
        QTest::newRow("other code") << QByteArray("init=-1234") << -1234;
        // The full function name works as a key just as the short form "init" does.
        QTest::newRow("function name") << QByteArray("ZKLibInit=-2009") << -2009;
        // Entries are separated by a semicolon, here with a space after it. The first entry
        // belongs to another function and must not decide the result of init.
        QTest::newRow("among others") << QByteArray("ZKDeviceClose=-1001; init=-2008") << -2008;
    }

    // Every init fails while the switch is set; the same loaded library
    // initialises once it is gone.
    void initFaultSwitch()
    {
        QFETCH(QByteArray, switches);
        QFETCH(int, expected);
        qputenv("ZKSIM_FAULTS", switches);
        QCOMPARE(initShipped(), expected);
        // Asking twice shows that this switch does not wear out, in contrast to init_once.
        QCOMPARE(initShipped(), expected);
        uint32_t count = 0;
        // A failed init leaves the library uninitialised, so no close is needed before the next
        // attempt.
        QCOMPARE(ZKLibSystemGetCount(&count), int(ZK_ERR_NOT_INITIALIZED));
        qunsetenv("ZKSIM_FAULTS");
        QCOMPARE(initShipped(), 0);
        QCOMPARE(ZKLibSystemGetCount(&count), 0);
        QCOMPARE(count, 3u);
    }

    void initOnceFailsOnlyTheFirstInitOfTheProcess()
    {
        qputenv("ZKSIM_FAULTS", "init_once=-2008");
        QCOMPARE(initShipped(), -2008);
        QCOMPARE(initShipped(), 0);
        // Closing and starting once more shows that a close does not arm the switch again.
        QCOMPARE(ZKLibClose(), 0);
        QCOMPARE(initShipped(), 0); // the switch is still set, but has fired
    }

    void runtimeInitFaultWithCount()
    {
        // Set before any init, so fault settings do not need a running library. The last argument
        // limits the fault to two calls: the first and second init give -1010, the third gives 0.
        QCOMPARE(ZKSimSetFaultEx("ZKLibInit", nullptr, -1010, 2), 0);
        QCOMPARE(initShipped(), -1010);
        QCOMPARE(initShipped(), -1010);
        QCOMPARE(initShipped(), 0);
    }

    // The pattern of five system-count calls: 'x' fails, '.' passes.
    void runtimeFaultAfterSkippedCalls_data()
    {
        QTest::addColumn<int>("skip");
        // A count of 0 means no limit: the fault then stays on for all calls after the skipped
        // ones.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("no skip, once") << 0 << 1 << "x....";
        // Calls 0 and 1 are skipped, calls 2 and 3 use up the count of two, and call 4 passes
        // again.
        QTest::newRow("skip 2, twice") << 2 << 2 << "..xx.";
        QTest::newRow("skip 1, always") << 1 << 0 << ".xxxx";
        // Only five calls are made, so a skip of 7 is never used up and the fault stays silent.
        QTest::newRow("skip past the calls") << 7 << 0 << ".....";
    }

    void runtimeFaultAfterSkippedCalls()
    {
        QFETCH(int, skip);
        QFETCH(int, count);
        QFETCH(QString, pattern);
        QCOMPARE(initShipped(), 0);
        QCOMPARE(ZKSimSetFaultAfter("ZKLibSystemGetCount", nullptr, -1010, skip, count), 0);
        QString seen;
        // The pattern's length sets the number of calls, so a longer pattern in a row needs no
        // change here.
        for (int i = 0; i < pattern.size(); ++i) {
            uint32_t systems = 0;
            const int rc = ZKLibSystemGetCount(&systems);
            // Any third result stops the test here instead of being recorded as an 'x'.
            QVERIFY(rc == 0 || rc == -1010);
            seen += rc == 0 ? QLatin1Char('.') : QLatin1Char('x');
        }
        QCOMPARE(seen, pattern);
        // A negative skip or a negative count is refused, although 0 is valid for both.
        QCOMPARE(ZKSimSetFaultAfter("ZKLibSystemGetCount", nullptr, -1010, -1, 0), ZK_ERR_INVALID_PARAMETER);
        QCOMPARE(ZKSimSetFaultAfter("ZKLibSystemGetCount", nullptr, -1010, 0, -1), ZK_ERR_INVALID_PARAMETER);
    }

    void runtimeFaultSurvivesReinitUntilCleared()
    {
        // The fault is set before the first init, then has to hold through init, close and a
        // second init. Only clearing it by name ends it.
        QCOMPARE(ZKSimSetFault("ZKLibSystemGetCount", -1010), 0);
        QCOMPARE(initShipped(), 0);
        uint32_t count = 0;
        QCOMPARE(ZKLibSystemGetCount(&count), -1010);
        QCOMPARE(ZKLibClose(), 0);
        QCOMPARE(initShipped(), 0);
        QCOMPARE(ZKLibSystemGetCount(&count), -1010);
        QCOMPARE(ZKSimClearFault("ZKLibSystemGetCount"), 0);
        QCOMPARE(ZKLibSystemGetCount(&count), 0);
        QCOMPARE(count, 3u);
    }

    void staleHandles_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("system closed") << "systemClose";
        QTest::newRow("library closed") << "libClose";
        QTest::newRow("library re-initialised") << "reinit";
    }

    // Handles of a closed system, a closed or re-initialised library give
    // -1006 on every kind of call, and new handles never repeat old ones.
    void staleHandles()
    {
        QFETCH(QString, how);
        QCOMPARE(initShipped(), 0);
        ZK_HANDLE system = 0;
        ZK_HANDLE iface = ZkTestSupport::openFirstInterface(&system, "ZK_GEV_IF_0", 1);
        QVERIFY(iface != 0);
        ZK_HANDLE device = 0;
        ZK_HANDLE remote = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(iface, "ZKG130M-21A0011", ZK_ACCESS_CONTROL, &device, &remote), 0);
        char id[512];
        // Goes in as the capacity of id, so it must be set before the call.
        size_t size = sizeof id;
        QCOMPARE(ZKDeviceGetStreamId(device, 0, id, &size), 0);
        ZK_HANDLE stream = 0;
        QCOMPARE(ZKDeviceStreamOpen(device, id, &stream), 0);

        // For "reinit" the library is running again when the old handles are tried, so they must
        // be refused for being old and not just because nothing is initialised.
        if (how == "systemClose") {
            QCOMPARE(ZKSystemClose(system), 0);
        } else {
            QCOMPARE(ZKLibClose(), 0);
            if (how == "reinit")
                QCOMPARE(initShipped(), 0);
        }
        ZK_TL_INFO tl {};
        QCOMPARE(ZKSystemGetInfo(system, &tl), int(ZK_ERR_INVALID_HANDLE));
        uint32_t count = 0;
        QCOMPARE(ZKInterfaceGetNumDevices(iface, &count), int(ZK_ERR_INVALID_HANDLE));
        ZK_DEVICE_INFO info {};
        QCOMPARE(ZKDeviceGetInfo(device, &info), int(ZK_ERR_INVALID_HANDLE));
        // Stream, device and system are closed explicitly after their owner has gone; each close
        // must report the handle as invalid and not succeed a second time.
        QCOMPARE(ZKStreamClose(stream), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKDeviceClose(device), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKSystemClose(system), int(ZK_ERR_INVALID_HANDLE));

        // After a plain library close there is no running library in which to open the camera
        // again.
        if (how != "libClose") {
            // The camera was released: it opens again, under new handles.
            ZK_HANDLE system2 = 0;
            ZK_HANDLE iface2 = ZkTestSupport::openFirstInterface(&system2, "ZK_GEV_IF_0", 1);
            QVERIFY(iface2 != 0);
            ZK_HANDLE device2 = 0;
            ZK_HANDLE remote2 = 0;
            QCOMPARE(ZKInterfaceDeviceOpen(iface2, "ZKG130M-21A0011", ZK_ACCESS_CONTROL, &device2, &remote2), 0);
            // Each new handle is compared with all five old ones, so a number reused for another
            // kind of object is caught too.
            const QSet<ZK_HANDLE> old {system, iface, device, remote, stream};
            QVERIFY(!old.contains(system2) && !old.contains(iface2) && !old.contains(device2) && !old.contains(remote2));
        }
    }

    void nullAndForeignHandles_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("system info, null") << "systemInfoNull";
        QTest::newRow("system info, garbage") << "systemInfoGarbage";
        // From this row on the handles are live but of the wrong kind, so a check that only asks
        // whether a handle exists would let them through.
        QTest::newRow("system info, interface handle") << "systemInfoIface";
        QTest::newRow("interface info, system handle") << "ifaceInfoSystem";
        QTest::newRow("device close, remote handle") << "deviceCloseRemote";
        QTest::newRow("device close, interface handle") << "deviceCloseIface";
        QTest::newRow("stream open, remote handle") << "streamOpenRemote";
    }

    void nullAndForeignHandles()
    {
        QFETCH(QString, call);
        QCOMPARE(initShipped(), 0);
        ZK_HANDLE system = 0;
        ZK_HANDLE iface = ZkTestSupport::openFirstInterface(&system, "ZK_GEV_IF_0", 1);
        QVERIFY(iface != 0);
        ZK_HANDLE device = 0;
        ZK_HANDLE remote = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(iface, "ZKG130M-21A0011", ZK_ACCESS_CONTROL, &device, &remote), 0);
        ZK_TL_INFO tl {};
        ZK_INTERFACE_INFO ii {};
        ZK_HANDLE stream = 0;
        // Stays 0 if a row names a call that has no branch below, and the check for an invalid
        // handle then fails instead of passing unnoticed.
        int rc = 0;
        if (call == "systemInfoNull")
            rc = ZKSystemGetInfo(0, &tl);
        else if (call == "systemInfoGarbage")
            rc = ZKSystemGetInfo(0xdeadbeefcafef00dull, &tl);
        else if (call == "systemInfoIface")
            rc = ZKSystemGetInfo(iface, &tl);
        else if (call == "ifaceInfoSystem")
            rc = ZKInterfaceGetInfo(system, &ii);
        else if (call == "deviceCloseRemote")
            rc = ZKDeviceClose(remote);
        else if (call == "deviceCloseIface")
            rc = ZKDeviceClose(iface);
        else if (call == "streamOpenRemote")
            rc = ZKDeviceStreamOpen(remote, "Stream0", &stream);
        QCOMPARE(rc, int(ZK_ERR_INVALID_HANDLE));
        // Matters for the stream row, where the refused open must not hand out a handle; in the
        // other rows nothing touches the variable.
        QCOMPARE(stream, ZK_HANDLE(0));
        // Nothing was closed by the refused call.
        ZK_DEVICE_INFO info {};
        QCOMPARE(ZKDeviceGetInfo(device, &info), 0);
        QCOMPARE(ZKSystemGetInfo(system, &tl), 0);
    }

    void sameIndexOpenedTwice()
    {
        QCOMPARE(initShipped(), 0);
        ZK_HANDLE a = 0;
        ZK_HANDLE b = 0;
        QCOMPARE(ZKLibSystemOpen(1, &a), 0);
        QCOMPARE(ZKLibSystemOpen(1, &b), 0);
        // Opening the same index twice gives two independent handles, so closing the first must
        // leave the second fully usable.
        QVERIFY(a != 0 && b != 0 && a != b);
        QCOMPARE(ZKSystemClose(a), 0);
        ZK_TL_INFO info {};
        QCOMPARE(ZKSystemGetInfo(b, &info), 0);
        QCOMPARE(QByteArray(info.fileName), QByteArray("zk_gev_tl.cti"));
        // The interface list is refreshed before it is counted. The null pointer declines the
        // optional output, and 300 is the timeout.
        QCOMPARE(ZKSystemUpdateInterfaceList(b, nullptr, 300), 0);
        uint32_t n = 0;
        QCOMPARE(ZKSystemGetNumInterfaces(b, &n), 0);
        QCOMPARE(n, 2u);
    }

    void systemCloseClosesEverythingBelow()
    {
        QCOMPARE(initShipped(), 0);
        ZK_HANDLE system = 0;
        ZK_HANDLE iface = ZkTestSupport::openFirstInterface(&system, "ZK_GEV_IF_0", 1);
        ZK_HANDLE device = 0;
        ZK_HANDLE remote = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(iface, "ZKG130M-21A0011", ZK_ACCESS_EXCLUSIVE, &device, &remote), 0);
        // A second system on the same producer sees the camera taken.
        ZK_HANDLE other = 0;
        ZK_HANDLE otherIface = ZkTestSupport::openFirstInterface(&other, "ZK_GEV_IF_0", 1);
        QVERIFY(otherIface != 0);
        ZK_HANDLE d2 = 0;
        ZK_HANDLE r2 = 0;
        // Even read-only access is refused while the other system holds the camera exclusively.
        QCOMPARE(ZKInterfaceDeviceOpen(otherIface, "ZKG130M-21A0011", ZK_ACCESS_READONLY, &d2, &r2), int(ZK_ERR_RESOURCE_IN_USE));
        // Only the system is closed; its device and interface handles are left open on purpose.
        // The exclusive open that follows can succeed only if this close released the camera as
        // well.
        QCOMPARE(ZKSystemClose(system), 0);
        QCOMPARE(ZKInterfaceDeviceOpen(otherIface, "ZKG130M-21A0011", ZK_ACCESS_EXCLUSIVE, &d2, &r2), 0);
        QVERIFY(d2 != 0 && r2 != 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_ZkLifecycle)
#include "tst_ZkLifecycle.moc"
