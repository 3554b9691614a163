// Opening and closing a camera: access modes, streams, settings, open faults.

#include "ZkTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

// Drives the SDK through its C interface against simulated cameras. Most tests call start(), which
// writes a producer description, initialises the library and opens interface IF0, and then open
// camera DEV0 from m_iface. Tests that need one failing step or a shipped camera initialise the
// library themselves and keep their handles in local variables. A device open yields two handles:
// one for the device calls, one for the camera's features. Handles still open at the end of a test
// are left to cleanup(), which closes the library.
class tst_ZkDevice : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, so files written by one row are still there for the next;
    // tests that depend on a file being absent must remove it first.
    QTemporaryDir m_dir;
    // Both handles are set by start() and are 0 while nothing is open.
    ZK_HANDLE m_system = 0;
    ZK_HANDLE m_iface = 0;

    // A producer from the test description, opened down to interface IF0.
    bool start(const QByteArray& deviceExtra = QByteArray(), const QByteArray& faults = QByteArray())
    {
        // The folder is emptied first, so that the library finds just the description written here
        // and not one from an earlier row. The file has to be complete before ZKLibInit, which
        // reads it.
        const QString folder = m_dir.path() + "/cti";
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder)
            || !ZkTestSupport::writeFile(folder + "/test.cti", ZkTestSupport::description(deviceExtra, faults)))
            return false;
        if (ZKLibInit(folder.toUtf8().constData(), "", "", "") != 0)
            return false;
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        return m_iface != 0;
    }

    // Reads a feature as text. A failed read gives "<error>" instead of an empty array, because an
    // empty text is a legal value, for example for DeviceUserID.
    static QByteArray value(ZK_HANDLE remote, const char* name)
    {
        char buf[512] = {};
        return ZKSimGetValue(remote, name, buf, sizeof buf) == 0 ? QByteArray(buf) : QByteArray("<error>");
    }

private slots:
    // Runs before each row, so a simulator fault or value set by one row cannot reach the next.
    void init() { ZKSimReset(); }
    // Runs after each row, also when a failed check has left the test early. This is why the tests
    // can return with cameras and streams still open.
    void cleanup()
    {
        ZKLibClose();
        ZKSimReset();
        m_system = m_iface = 0;
    }

    // Modes are 2 for read-only, 3 for control and 4 for exclusive. The rows state the sharing
    // rule: an exclusive open tolerates no other open in either order, two control opens exclude
    // each other, and read-only goes together with control or read-only.
    void secondOpen_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("expected");
        QTest::newRow("control, control") << 3 << 3 << -1004;
        QTest::newRow("control, exclusive") << 3 << 4 << -1004;
        QTest::newRow("exclusive, control") << 4 << 3 << -1004;
        QTest::newRow("exclusive, read-only") << 4 << 2 << -1004;
        QTest::newRow("read-only, exclusive") << 2 << 4 << -1004;
        QTest::newRow("control, read-only") << 3 << 2 << 0;
        QTest::newRow("read-only, control") << 2 << 3 << 0;
        QTest::newRow("read-only, read-only") << 2 << 2 << 0;
    }

    // A refused second open leaves the first intact; closing the first
    // frees the camera for any mode.
    void secondOpen()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, expected);
        QVERIFY(start());
        ZK_HANDLE d1 = 0, r1 = 0, d2 = 0, r2 = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", first, &d1, &r1), 0);
        QVERIFY(d1 != 0 && r1 != 0 && d1 != r1);
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", second, &d2, &r2), expected);
        // This line alone would accept a refused open that returns one handle of the pair, so the
        // check below demands that both are 0.
        QCOMPARE(d2 != 0 && r2 != 0, expected == 0);
        if (expected != 0)
            QVERIFY(d2 == 0 && r2 == 0);
        ZK_DEVICE_INFO info {};
        QCOMPARE(ZKDeviceGetInfo(d1, &info), 0);
        QCOMPARE(ZKDeviceClose(d1), 0);
        // Closing the device ends both handles of the pair: the device handle and the feature
        // handle r1 must be refused from here on.
        QCOMPARE(ZKDeviceGetInfo(d1, &info), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKSimGetValue(r1, "Width", nullptr, 0), int(ZK_ERR_INVALID_HANDLE));
        if (d2 != 0)
            QCOMPARE(ZKDeviceClose(d2), 0);
        // Exclusive is the strictest mode, so this open succeeds only if the closes above left no
        // open behind, and if a refused second open did not count as one.
        ZK_HANDLE d3 = 0, r3 = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", ZK_ACCESS_EXCLUSIVE, &d3, &r3), 0);
    }

    // The status is what the camera reports, the mode what the caller asks for. Status 2 allows
    // read-only opens, status 3 none, and status 0 (unknown) does not block the open. Modes 1 and
    // 5 lie just outside the valid range 2 to 4 and give a code of their own even on a ready
    // camera.
    void accessStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        QTest::newRow("ready, exclusive") << 1 << 4 << 0;
        QTest::newRow("read-only, control") << 2 << 3 << -1005;
        QTest::newRow("read-only, exclusive") << 2 << 4 << -1005;
        QTest::newRow("read-only, read-only") << 2 << 2 << 0;
        QTest::newRow("no access, control") << 3 << 3 << -1005;
        QTest::newRow("no access, read-only") << 3 << 2 << -1005;
        QTest::newRow("unknown, control") << 0 << 3 << 0;
        QTest::newRow("ready, mode 1") << 1 << 1 << -1009;
        QTest::newRow("ready, mode 5") << 1 << 5 << -1009;
    }

    void accessStatus()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        QFETCH(int, expected);
        // The extra line is appended to the [Device.0] section of the description and needs its
        // own line end.
        QVERIFY(start("accessStatus=" + QByteArray::number(status) + "\n"));
        // The handles start at 7, so a refused open must write 0 to both. In the row "no access,
        // control" a call that returned -1005 without touching its outputs would leave 7 and fail
        // below.
        ZK_HANDLE d = 7, r = 7;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", mode, &d, &r), expected);
        QCOMPARE(d != 0, expected == 0);
        QCOMPARE(r != 0, expected == 0);
    }

    void openArguments()
    {
        QVERIFY(start());
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "NOPE", 3, &d, &r), int(ZK_ERR_INVALID_ID));
        // Device IDs are compared with case, so "dev0" does not find DEV0.
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "dev0", 3, &d, &r), int(ZK_ERR_INVALID_ID));
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, nullptr, 3, &d, &r), int(ZK_ERR_INVALID_PARAMETER));
        // Both output pointers are required; a caller cannot leave out the feature handle.
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, nullptr), int(ZK_ERR_INVALID_PARAMETER));
        // A handle is checked for its kind as well: an open system is not accepted where an
        // interface is expected.
        QCOMPARE(ZKInterfaceDeviceOpen(m_system, "DEV0", 3, &d, &r), int(ZK_ERR_INVALID_HANDLE));
        // None of these took the camera.
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 4, &d, &r), 0);
    }

    // The device record equals the listing's; one stream, "Stream0".
    void deviceInfoAndStream()
    {
        QVERIFY(start());
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        ZK_DEVICE_INFO listed {};
        ZK_DEVICE_INFO opened {};
        QCOMPARE(ZKInterfaceDeviceGetInfo(m_iface, "DEV0", &listed), 0);
        QCOMPARE(ZKDeviceGetInfo(d, &opened), 0);
        // memcmp looks at every byte and not just at the texts, so bytes that neither call writes
        // have to match too. Both records therefore start from {}.
        QCOMPARE(memcmp(&listed, &opened, sizeof listed), 0);
        QCOMPARE(ZKDeviceGetInfo(r, &opened), int(ZK_ERR_INVALID_HANDLE));
        uint32_t n = 0;
        QCOMPARE(ZKDeviceGetNumStreams(d, &n), 0);
        QCOMPARE(n, 1u);
        char id[512];
        // The size is the buffer's capacity on the way in and the length used, with the
        // terminating NUL, on the way out: "Stream0" has 7 characters, so 8 comes back. It must be
        // set again before the next call, or that call would see a buffer of 8 bytes.
        size_t size = sizeof id;
        QCOMPARE(ZKDeviceGetStreamId(d, 0, id, &size), 0);
        QCOMPARE(QByteArray(id), QByteArray("Stream0"));
        QCOMPARE(size, size_t(8));
        size = sizeof id;
        QCOMPARE(ZKDeviceGetStreamId(d, 1, id, &size), int(ZK_ERR_INVALID_INDEX));
        ZK_HANDLE s = 0;
        QCOMPARE(ZKDeviceStreamOpen(d, "Stream1", &s), int(ZK_ERR_INVALID_ID));
        QCOMPARE(ZKDeviceStreamOpen(d, "Stream0", &s), 0);
        QVERIFY(s != 0);
        // The camera has a single stream channel. While s is open a second open is refused and
        // leaves s2 at 0; after the close the same ID opens again.
        ZK_HANDLE s2 = 0;
        QCOMPARE(ZKDeviceStreamOpen(d, "Stream0", &s2), int(ZK_ERR_RESOURCE_IN_USE));
        QCOMPARE(s2, ZK_HANDLE(0));
        QCOMPARE(ZKStreamClose(s), 0);
        // A closed handle stays invalid, so closing twice is reported as an error and does no harm
        // to the later open.
        QCOMPARE(ZKStreamClose(s), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKDeviceStreamOpen(d, "Stream0", &s2), 0);
        // Closing the device closes its stream and frees the channel.
        QCOMPARE(ZKDeviceClose(d), 0);
        QCOMPARE(ZKStreamClose(s2), int(ZK_ERR_INVALID_HANDLE));
        // The reopened camera must offer its stream at once, although the earlier stream was never
        // closed by its own call.
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        QCOMPARE(ZKDeviceStreamOpen(d, "Stream0", &s), 0);
    }

    // A read-only open can still ask for the stream's ID; the refusal comes when the stream is
    // opened, and the output handle stays 0.
    void readOnlyOpenHasNoStream()
    {
        QVERIFY(start());
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", ZK_ACCESS_READONLY, &d, &r), 0);
        char id[512];
        size_t size = sizeof id;
        QCOMPARE(ZKDeviceGetStreamId(d, 0, id, &size), 0);
        ZK_HANDLE s = 0;
        QCOMPARE(ZKDeviceStreamOpen(d, id, &s), int(ZK_ERR_ACCESS_DENIED));
        QCOMPARE(s, ZK_HANDLE(0));
    }

    // Closing the system closes what was opened below it. The stream and device handles are then
    // refused with an error code, so a caller that tears down in the wrong order gets a result it
    // can handle. Handle 0 is refused in the same way.
    void closeAfterSystemClose()
    {
        QVERIFY(start());
        ZK_HANDLE d = 0, r = 0, s = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        QCOMPARE(ZKDeviceStreamOpen(d, "Stream0", &s), 0);
        QCOMPARE(ZKSystemClose(m_system), 0);
        QCOMPARE(ZKStreamClose(s), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKDeviceClose(d), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKDeviceClose(0), int(ZK_ERR_INVALID_HANDLE));
    }

    // The names go through QFile::encodeName to the C interface as bytes, so the rows cover
    // characters outside ASCII and blanks in the path.
    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "TestCam_GEV_4.5.6.txt";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Kamera-Einstellungen äöü 設定.txt");
        QTest::newRow("blank in folder") << QString::fromUtf8("sub folder/ß.txt");
    }

    void settingsRoundTrip()
    {
        QFETCH(QString, fileName);
        QVERIFY(start());
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        const QString path = m_dir.path() + "/" + fileName;
        // The library is not asked to create folders; the row with "sub folder" needs it made
        // here.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The four features cover an integer, a floating-point number, an enumeration entry and a
        // text, each of which is written to the file and parsed back.
        QCOMPARE(ZKSimSetValue(r, "Width", "640"), 0);
        QCOMPARE(ZKSimSetValue(r, "ExposureTime", "2500.5"), 0);
        QCOMPARE(ZKSimSetValue(r, "PixelFormat", "Mono12"), 0);
        QCOMPARE(ZKSimSetValue(r, "DeviceUserID", "left cam"), 0);
        QCOMPARE(ZKDeviceSaveSettings(d, QFile::encodeName(path).constData()), 0);
        QVERIFY(QFile::exists(path));
        // Each value is changed after the save, so the checks below can pass only if the load has
        // really written it. The empty user ID also shows that a load replaces an empty text.
        QCOMPARE(ZKSimSetValue(r, "Width", "1280"), 0);
        QCOMPARE(ZKSimSetValue(r, "ExposureTime", "100"), 0);
        QCOMPARE(ZKSimSetValue(r, "PixelFormat", "Mono8"), 0);
        QCOMPARE(ZKSimSetValue(r, "DeviceUserID", ""), 0);
        QCOMPARE(ZKDeviceLoadSettings(d, QFile::encodeName(path).constData()), 0);
        QCOMPARE(value(r, "Width"), QByteArray("640"));
        // Compared as a number, because the text form of a floating-point value may differ from
        // the one that was set.
        QCOMPARE(value(r, "ExposureTime").toDouble(), 2500.5);
        QCOMPARE(value(r, "PixelFormat"), QByteArray("Mono12"));
        QCOMPARE(value(r, "DeviceUserID"), QByteArray("left cam"));
        // The device record follows the feature: the user name loaded from the file must appear in
        // it without reopening the camera.
        ZK_DEVICE_INFO info {};
        QCOMPARE(ZKDeviceGetInfo(d, &info), 0);
        QCOMPARE(QByteArray(info.userName), QByteArray("left cam"));
        // The text names the camera and holds no read-only values.
        const QByteArray text = ZkTestSupport::readFile(path);
        // The file starts with a format line and the model, which the load checks before it
        // accepts the values.
        QVERIFY(text.startsWith("#ZKSettings 1\n#Model=TestCam\n"));
        // The leading line break ties the match to the start of a line, so a longer feature name
        // that ends in Width cannot satisfy it.
        QVERIFY(text.contains("\nWidth=640\n"));
        QVERIFY(!text.contains("DeviceModelName="));
    }

    void settingsLoadRejects_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<missing>": no file at all
        QTest::addColumn<int>("expected");
        // A valid header, so that in the rows built on it the fault lies in the lines that follow.
        // A file that cannot be opened gives -1010; contents that cannot be applied give -1019,
        // whatever the reason.
        const QByteArray head = "#ZKSettings 1\n#Model=TestCam\n#Serial=S0001\n";
        QTest::newRow("missing file") << QByteArray("<missing>") << -1010;
        QTest::newRow("empty file") << QByteArray() << -1019;
        QTest::newRow("foreign text") << QByteArray("Width=100\nHeight=100\n") << -1019;
        // The length is passed explicitly because the data contains NUL bytes: 8 bytes of
        // signature and 2 NULs make 10. Without it the array would end at the first NUL.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << -1019;
        QTest::newRow("other model") << QByteArray("#ZKSettings 1\n#Model=OtherCam\nWidth=320\n") << -1019;
        QTest::newRow("no model") << QByteArray("#ZKSettings 1\nWidth=320\n") << -1019;
        QTest::newRow("malformed line") << QByteArray(head + "Width=320\nHeight 200\n") << -1019;
        // Here and in similar rows a valid Width=320 comes before the bad line. A load that
        // applied lines as it read them would already have changed the width when it met the
        // fault.
        QTest::newRow("unknown feature") << QByteArray(head + "Width=320\nFlux=3\n") << -1019;
        QTest::newRow("read-only feature") << QByteArray(head + "Width=320\nDeviceModelName=X\n") << -1019;
        QTest::newRow("out of range") << QByteArray(head + "Width=320\nGain=99\n") << -1019;
        QTest::newRow("off increment") << QByteArray(head + "Width=321\n") << -1019;
        QTest::newRow("unknown entry") << QByteArray(head + "Width=320\nPixelFormat=RGB8\n") << -1019;
        QTest::newRow("not a number") << QByteArray(head + "Width=wide\n") << -1019;
        // The NUL is appended as a separate array, since a plain literal would be cut off there. A
        // reader that treated the value as a C string would see just "ab" and accept the line.
        QTest::newRow("NUL in a value") << (head + "Width=320\nDeviceUserID=ab" + QByteArray(1, '\0') + "cd\n") << -1019;
        QTest::newRow("NUL line") << (head + "Width=320\n" + QByteArray(1, '\0') + "\n") << -1019;
    }

    // A file that cannot be applied in full changes nothing.
    void settingsLoadRejects()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        QVERIFY(start());
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        // 800 is neither the 320 nor the 321 of the rejected files, so a partly applied file shows
        // up in the width check at the end.
        QCOMPARE(ZKSimSetValue(r, "Width", "800"), 0);
        const QString path = m_dir.path() + "/bad.txt";
        // The folder is shared by the rows, so a file from an earlier one is removed; the row
        // "<missing>" depends on it.
        QFile::remove(path);
        if (content != "<missing>")
            QVERIFY(ZkTestSupport::writeFile(path, content));
        QCOMPARE(ZKDeviceLoadSettings(d, QFile::encodeName(path).constData()), expected);
        QCOMPARE(value(r, "Width"), QByteArray("800"));
        QCOMPARE(value(r, "Gain").toDouble(), 0.0);
        QCOMPARE(value(r, "PixelFormat"), QByteArray("Mono8"));
    }

    // Opens the same camera twice, with control and read-only. Saving needs read access alone,
    // while loading changes the camera and is refused on the read-only open. The file saved there
    // is an ordinary one and loads through the control open.
    void settingsAccess()
    {
        QVERIFY(start());
        ZK_HANDLE d = 0, r = 0, ro = 0, rr = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 2, &ro, &rr), 0);
        const QByteArray path = QFile::encodeName(m_dir.path() + "/ro.txt");
        QCOMPARE(ZKDeviceSaveSettings(ro, path.constData()), 0);
        QCOMPARE(ZKDeviceLoadSettings(ro, path.constData()), int(ZK_ERR_ACCESS_DENIED));
        QCOMPARE(ZKDeviceLoadSettings(d, path.constData()), 0);
        QCOMPARE(ZKDeviceSaveSettings(d, "/nonexistent/folder/x.txt"), int(ZK_ERR_IO));
        QCOMPARE(ZKDeviceSaveSettings(d, nullptr), int(ZK_ERR_INVALID_PARAMETER));
        // Settings calls take the device handle; the feature handle of the same open is refused.
        QCOMPARE(ZKDeviceSaveSettings(r, path.constData()), int(ZK_ERR_INVALID_HANDLE));
        // Both opens see the same camera values.
        QCOMPARE(ZKSimSetValue(r, "Height", "512"), 0);
        // The height was set through the control open and is read through the read-only one.
        QCOMPARE(value(rr, "Height"), QByteArray("512"));
    }

    // A fault comes either from the [Faults] section of the description or from a simulator call,
    // so each row fills one of the two groups of columns. The step names the call at which the
    // test expects the failure and stops, and "none" means that the whole sequence works.
    void openFaults_data()
    {
        QTest::addColumn<QByteArray>("faults");       // [Faults] of the description
        QTest::addColumn<QByteArray>("function");     // or a run-time fault
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("step");            // the call that fails
        QTest::addColumn<int>("expected");
        QTest::newRow("interface open") << QByteArray("interfaceOpenFails=IF0:-1005\n") << QByteArray() << QByteArray() << 0
                                        << "interface" << -1005;
        QTest::newRow("interface open, run-time") << QByteArray() << QByteArray("ZKSystemInterfaceOpen") << QByteArray("IF0")
                                                  << -1010 << "interface" << -1010;
        QTest::newRow("device open, code") << QByteArray("deviceOpenFails=DEV0:-1004\n") << QByteArray() << QByteArray() << 0
                                           << "device" << -1004;
        // A code without a device ID applies to every device of the producer, whereas "DEV0:-1004"
        // above names one.
        QTest::newRow("device open, all") << QByteArray("deviceOpenFails=-1005\n") << QByteArray() << QByteArray() << 0
                                          << "device" << -1005;
        // Code 0 is the awkward case: the open reports success but both handles are 0. Callers
        // have to check the handles as well as the return code.
        QTest::newRow("device open, null handles") << QByteArray("deviceOpenFails=DEV0:0\n") << QByteArray() << QByteArray()
                                                   << 0 << "device" << 0;
        QTest::newRow("device open, run-time null") << QByteArray() << QByteArray("ZKInterfaceDeviceOpen") << QByteArray("DEV0")
                                                    << 0 << "device" << 0;
        QTest::newRow("stream id") << QByteArray("streamIdFails=DEV0\n") << QByteArray() << QByteArray() << 0
                                   << "streamId" << -1001;
        QTest::newRow("stream open") << QByteArray("streamOpenFails=DEV0:-1004\n") << QByteArray() << QByteArray() << 0
                                     << "streamOpen" << -1004;
        // The empty key is passed on as a null pointer, so this fault is not tied to one ID.
        QTest::newRow("stream open, run-time") << QByteArray() << QByteArray("ZKDeviceStreamOpen") << QByteArray() << -1001
                                               << "streamOpen" << -1001;
        QTest::newRow("other device unaffected") << QByteArray("deviceOpenFails=DEV9:-1004\n") << QByteArray() << QByteArray()
                                                 << 0 << "none" << 0;
    }

    // The chosen step fails with its code (or gives null handles); the
    // steps before it work, and a failed open takes no slot.
    void openFaults()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QByteArray, function);
        QFETCH(QByteArray, key);
        QFETCH(int, code);
        QFETCH(QString, step);
        QFETCH(int, expected);
        // A run-time fault is set before the library is initialised and must still be in force
        // when the chosen call is made.
        if (!function.isEmpty())
            QCOMPARE(ZKSimSetFaultEx(function.constData(), key.isEmpty() ? nullptr : key.constData(), code, 0), 0);
        const QString folder = m_dir.path() + "/cti";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(ZkTestSupport::writeFile(folder + "/test.cti", ZkTestSupport::description({}, faults)));
        QCOMPARE(ZKLibInit(folder.toUtf8().constData(), "", "", ""), 0);
        // The calls are made one by one here, not through start(), which would turn a failing
        // interface open into a plain false and lose its code.
        ZK_HANDLE system = 0;
        QCOMPARE(ZKLibSystemOpen(0, &system), 0);
        QCOMPARE(ZKSystemUpdateInterfaceList(system, nullptr, 300), 0);
        ZK_HANDLE iface = 0;
        const int ifaceRc = ZKSystemInterfaceOpen(system, "IF0", &iface);
        // The later steps need an open interface, so the row ends here.
        if (step == "interface") {
            QCOMPARE(ifaceRc, expected);
            QCOMPARE(iface, ZK_HANDLE(0));
            return;
        }
        QCOMPARE(ifaceRc, 0);
        QCOMPARE(ZKInterfaceUpdateDeviceList(iface, nullptr, 300), 0);
        ZK_HANDLE d = 0, r = 0;
        const int devRc = ZKInterfaceDeviceOpen(iface, "DEV0", 3, &d, &r);
        if (step == "device") {
            QCOMPARE(devRc, expected);
            QVERIFY(d == 0 && r == 0);
            // This lifts the run-time faults. The retry is limited to rows without description
            // faults, because those are still in the loaded file. It shows that the failed open
            // did not leave the camera marked as taken.
            ZKSimClearFaults();
            if (faults.isEmpty())
                QCOMPARE(ZKInterfaceDeviceOpen(iface, "DEV0", 3, &d, &r), 0);
            return;
        }
        QCOMPARE(devRc, 0);
        char id[512];
        size_t size = sizeof id;
        const int idRc = ZKDeviceGetStreamId(d, 0, id, &size);
        if (step == "streamId") {
            QCOMPARE(idRc, expected);
            return;
        }
        QCOMPARE(idRc, 0);
        ZK_HANDLE s = 0;
        // Rows that reach this point expect either the stream fault or full success, and the
        // stream handle must agree with the code.
        QCOMPARE(ZKDeviceStreamOpen(d, id, &s), step == "streamOpen" ? expected : 0);
        QCOMPARE(s != 0, step != "streamOpen");
        // The camera stays usable without a stream.
        ZK_DEVICE_INFO info {};
        QCOMPARE(ZKDeviceGetInfo(d, &info), 0);
        QCOMPARE(ZKDeviceClose(d), 0);
    }

    // Fills the rows for the shipped cameras. With states there are 4 cameras x 2 rate settings x
    // 3 triggers x 2 streaming settings, that is 48 rows. Qt Test does not run it as a test,
    // although it stands among the slots, because it takes an argument.
    void shippedCameras(bool withStates)
    {
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<QByteArray>("interfaceId");
        QTest::addColumn<QByteArray>("deviceId");
        QTest::addColumn<bool>("rateLimit");
        QTest::addColumn<QByteArray>("trigger"); // "Off" or the trigger source
        QTest::addColumn<bool>("streaming");
        // The index is the position of the producer in the library's list, so it depends on which
        // producers the shipped folder holds and in what order they are found. The two GEV cameras
        // share a producer but sit on different interfaces.
        const struct { const char* row; uint32_t index; const char* iface; const char* id; } cameras[] = {
            {"CL", 0, "ZK_CL_PORT_0", "ZKC400M-23D0003"},
            {"GEV mono", 1, "ZK_GEV_IF_0", "ZKG130M-21A0011"},
            {"GEV colour", 1, "ZK_GEV_IF_1", "ZKG500C-21B0042"},
            {"U3V", 2, "ZK_U3V_IF_0", "ZKU230C-22C0007"},
        };
        for (const auto& c : cameras) {
            if (!withStates) {
                QTest::newRow(c.row) << c.index << QByteArray(c.iface) << QByteArray(c.id) << true
                                     << QByteArray("Off") << false;
                continue;
            }
            for (bool rateLimit : {false, true})
                for (const char* trigger : {"Off", "Software", "Line 1"})
                    for (bool streaming : {false, true})
                        QTest::addRow("%s, rate limit %s, trigger %s%s", c.row, rateLimit ? "on" : "off", trigger,
                                      streaming ? ", streaming" : "")
                            << c.index << QByteArray(c.iface) << QByteArray(c.id) << rateLimit
                            << QByteArray(trigger) << streaming;
        }
    }

    // Every shipped camera saves, in each frame-rate and trigger state (also
    // while its parameters are locked for streaming), a file that loads back
    // in that state from another one.
    void shippedCamerasReloadEveryState_data() { shippedCameras(true); }
    // Sets a state, saves it, moves the camera to the opposite state, loads the file and compares.
    // A second save must then reproduce the file.
    void shippedCamerasReloadEveryState()
    {
        QFETCH(uint32_t, index);
        QFETCH(QByteArray, interfaceId);
        QFETCH(QByteArray, deviceId);
        QFETCH(bool, rateLimit);
        QFETCH(QByteArray, trigger);
        QFETCH(bool, streaming);
        QCOMPARE(ZKLibInit(ZkTestSupport::shippedCtiDir().constData(), "", "", ""), 0);
        ZK_HANDLE system = 0;
        ZK_HANDLE iface = ZkTestSupport::openFirstInterface(&system, interfaceId.constData(), index);
        QVERIFY(iface != 0);
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(iface, deviceId.constData(), 3, &d, &r), 0);
        // The order matters. The rate is written after its enable switch and only when the limit
        // is on, since it is read-only otherwise. The source "Off" stands for trigger mode Off, in
        // which case no trigger source is written.
        const auto setState = [&](bool limit, const QByteArray& source) {
            QCOMPARE(ZKSimSetValue(r, "AcquisitionFrameRateEnable", limit ? "1" : "0"), 0);
            if (limit)
                QCOMPARE(ZKSimSetValue(r, "AcquisitionFrameRate", source == "Off" ? "25" : "12.5"), 0);
            QCOMPARE(ZKSimSetValue(r, "TriggerMode", source == "Off" ? "Off" : "On"), 0);
            if (source != "Off")
                QCOMPARE(ZKSimSetValue(r, "TriggerSource", source.constData()), 0);
        };
        setState(rateLimit, trigger);
        // The lock is set after the state and stays on for the rest of the row, so the change of
        // state, the load and the second save all have to work under it.
        if (streaming)
            QCOMPARE(ZKSimSetValue(r, "TLParamsLocked", "1"), 0);
        // The rate is kept as the camera reports it, to be compared in the same text form after
        // the load.
        const QByteArray rate = value(r, "AcquisitionFrameRate");
        const QByteArray path = QFile::encodeName(m_dir.path() + "/" + deviceId + ".txt");
        QCOMPARE(ZKDeviceSaveSettings(d, path.constData()), 0);
        // Nothing that is read-only in the saved state.
        QCOMPARE(ZkTestSupport::readFile(path).contains("\nAcquisitionFrameRate="), rateLimit);

        setState(!rateLimit, trigger == "Off" ? QByteArray("Line 2") : QByteArray("Off"));
        QCOMPARE(ZKDeviceLoadSettings(d, path.constData()), 0);
        QCOMPARE(value(r, "AcquisitionFrameRateEnable"), QByteArray(rateLimit ? "1" : "0"));
        // With the limit off the file carries no rate, so there is nothing saved to compare and
        // the current value stands in for it.
        QCOMPARE(value(r, "AcquisitionFrameRate"), rateLimit ? rate : value(r, "AcquisitionFrameRate"));
        QCOMPARE(value(r, "TriggerMode"), QByteArray(trigger == "Off" ? "Off" : "On"));
        if (trigger != "Off")
            QCOMPARE(value(r, "TriggerSource"), trigger);
        // Saved again, the same text.
        const QByteArray first = ZkTestSupport::readFile(path);
        QCOMPARE(ZKDeviceSaveSettings(d, path.constData()), 0);
        QCOMPARE(ZkTestSupport::readFile(path), first);
        QCOMPARE(ZKDeviceClose(d), 0);
    }

    // A save that fails midway (here: the process may write no more than 64
    // bytes per file, as on a full disk) leaves the earlier file as it was,
    // and no partial file beside it.
    void failedSaveKeepsTheEarlierFile()
    {
        QVERIFY(start());
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        // A folder of its own, since the listing below must contain nothing but this test's file.
        QTemporaryDir folder;
        const QString path = folder.filePath("cam.txt");
        QCOMPARE(ZKDeviceSaveSettings(d, QFile::encodeName(path).constData()), 0);
        const QByteArray earlier = ZkTestSupport::readFile(path);
        // The limit of 64 bytes must fall inside the file, otherwise the save would succeed and
        // the test would prove nothing.
        QVERIFY(earlier.size() > 64);
        // The new width makes the next save differ from the earlier file, so an overwritten file
        // could not pass as the old one.
        QCOMPARE(ZKSimSetValue(r, "Width", "640"), 0);

        rlimit before {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        // Only the soft limit is lowered. The hard limit keeps its value, which lets the process
        // raise the soft one again afterwards.
        small.rlim_cur = 64;
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with an error that the library can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is stored and checked later. A failed QCOMPARE here would return with the
        // limit still in force, and it applies to the files of the whole process, the test log
        // included.
        const int saved = ZKDeviceSaveSettings(d, QFile::encodeName(path).constData());
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(saved, int(ZK_ERR_IO));
        QCOMPARE(ZkTestSupport::readFile(path), earlier);
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cam.txt"});
        // A save that works replaces it.
        QCOMPARE(ZKDeviceSaveSettings(d, QFile::encodeName(path).constData()), 0);
        QVERIFY(ZkTestSupport::readFile(path).contains("\nWidth=640\n"));
    }

    // A MAC address of a description is six pairs of hexadecimal digits;
    // anything else is refused with the description's warning line.
    void macAddressOfADescription_data()
    {
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<qint64>("value");
        QTest::newRow("dashes") << QByteArray("00-11-22-33-44-5f") << qint64(0x00112233445F);
        QTest::newRow("colons") << QByteArray("A0:B1:C2:D3:E4:F5") << qint64(0xA0B1C2D3E4F5);
        QTest::newRow("nine parts") << QByteArray("ff-ff-ff-ff-ff-ff-ff-ff-ff") << qint64(-1);
        QTest::newRow("seven parts") << QByteArray("80-11-22-33-44-55-66") << qint64(-1);
        QTest::newRow("five parts") << QByteArray("00-11-22-33-44") << qint64(-1);
        QTest::newRow("single digits") << QByteArray("0-1-2-3-4-5") << qint64(-1);
        QTest::newRow("not hex") << QByteArray("0g-11-22-33-44-55") << qint64(-1);
        QTest::newRow("mixed separators") << QByteArray("00-11:22-33-44-55") << qint64(-1);
        // This text has the 17 characters of a valid address, with "-1" in place of the first
        // pair. A number parser that accepts a sign would take it.
        QTest::newRow("sign") << QByteArray("-1-11-22-33-44-55") << qint64(-1);
    }

    void macAddressOfADescription()
    {
        QFETCH(QByteArray, mac);
        QFETCH(qint64, value);
        const QString folder = m_dir.path() + "/cti";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QByteArray text = ZkTestSupport::description();
        // The text replaced must match the line in ZkTestSupport::description() exactly; if that
        // line changes, the replacement does nothing and the default address is tested instead.
        text.replace("mac=00-11-22-33-44-55", "mac=" + mac);
        QVERIFY(ZkTestSupport::writeFile(folder + "/test.cti", text));
        const QString log = m_dir.filePath("sdk.log");
        QFile::remove(log);
        // Logging is switched on before the library is initialised because the warning is written
        // while the description is read. It is switched off right after, so the file holds the
        // messages of that step.
        QCOMPARE(ZKLogSetGlobalDebugLevel(0x6), 0);
        QCOMPARE(ZKLogEnableFileLogging(true, QFile::encodeName(log).constData()), 0);
        QCOMPARE(ZKLibInit(folder.toUtf8().constData(), "", "", ""), 0);
        ZKLogEnableFileLogging(false, nullptr);
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        QVERIFY(m_iface != 0);
        ZK_HANDLE d = 0, r = 0, feature = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        QCOMPARE(ZKFeatureGetByName(r, "GevMACAddress", &feature), 0);
        // The start value -2 is neither an address nor the 0 of a refused one, so a call that
        // wrote nothing would be noticed.
        int64_t read = -2;
        QCOMPARE(ZKFeatureGetValueInt64(r, feature, &read, false, true), 0);
        // A bad address does not make the camera unusable: it still opens and reports the address
        // 0.
        QCOMPARE(qint64(read), value < 0 ? qint64(0) : value);
        const bool warned = ZkTestSupport::readFile(log).contains("bad MAC address");
        // The warning must appear for refused addresses and must be absent for valid ones.
        QCOMPARE(warned, value < 0);
    }

    void shippedCamerasOpenWithStreams_data()
    {
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<QByteArray>("interfaceId");
        QTest::addColumn<QByteArray>("deviceId");
        QTest::newRow("CL") << 0u << QByteArray("ZK_CL_PORT_0") << QByteArray("ZKC400M-23D0003");
        QTest::newRow("GEV mono") << 1u << QByteArray("ZK_GEV_IF_0") << QByteArray("ZKG130M-21A0011");
        QTest::newRow("GEV colour") << 1u << QByteArray("ZK_GEV_IF_1") << QByteArray("ZKG500C-21B0042");
        QTest::newRow("U3V") << 2u << QByteArray("ZK_U3V_IF_0") << QByteArray("ZKU230C-22C0007");
    }

    // Opens each shipped camera with control, then saves and loads its settings while the stream
    // is open, and closes the stream before the device.
    void shippedCamerasOpenWithStreams()
    {
        QFETCH(uint32_t, index);
        QFETCH(QByteArray, interfaceId);
        QFETCH(QByteArray, deviceId);
        QCOMPARE(ZKLibInit(ZkTestSupport::shippedCtiDir().constData(), "", "", ""), 0);
        ZK_HANDLE system = 0;
        ZK_HANDLE iface = ZkTestSupport::openFirstInterface(&system, interfaceId.constData(), index);
        QVERIFY(iface != 0);
        ZK_HANDLE d = 0, r = 0, s = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(iface, deviceId.constData(), 3, &d, &r), 0);
        QCOMPARE(ZKDeviceStreamOpen(d, "Stream0", &s), 0);
        // The file is named after the device ID, so the cameras do not overwrite each other's
        // settings.
        const QByteArray path = QFile::encodeName(m_dir.path() + "/" + deviceId + ".txt");
        QCOMPARE(ZKDeviceSaveSettings(d, path.constData()), 0);
        QCOMPARE(ZKDeviceLoadSettings(d, path.constData()), 0);
        QCOMPARE(ZKStreamClose(s), 0);
        QCOMPARE(ZKDeviceClose(d), 0);
    }
};

// Runs the tests with a core application object and without a window system, so no display is
// needed.
QTEST_GUILESS_MAIN(tst_ZkDevice)
#include "tst_ZkDevice.moc"
