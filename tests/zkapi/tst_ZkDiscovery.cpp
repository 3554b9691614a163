// Producers on the search path, systems, interfaces, devices and their records.

#include "ZkTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

// Exercises the ZK library's discovery calls from ZKLibInit down to the device record, with no
// hardware visible in the tests: producers are .cti description files, either the shipped folder
// or ones written into temporary folders. The flow is the same throughout: initialise with a
// search path, pick a system by index, update its interface list, open an interface by ID, update
// its device list, then read records. Lists stay empty until their update call has run, so that
// order matters. Library state and injected faults are process-wide, so init() and cleanup() reset
// them around the tests. Table-driven tests take their rows from the _data slot of the same name.
class tst_ZkDiscovery : public QObject
{
    Q_OBJECT

private:
    // Folder of the shipped descriptions, set once when the test object is built and not modified
    // afterwards. Paths are compared as this value plus "/" plus the file name, so it must not end
    // in a slash.
    QByteArray m_cti = ZkTestSupport::shippedCtiDir();

    // Returns the library's status, where 0 is success. Just the search path varies between tests;
    // the other three arguments stay empty.
    static int initPath(const QByteArray& path) { return ZKLibInit(path.constData(), "", "", ""); }

    // One row per device, with the record of its interface repeated in it. An interface without
    // devices still gives a row, with an empty deviceId and a zeroed device record.
    struct Listing {
        QByteArray interfaceId;
        QByteArray deviceId;
        ZK_INTERFACE_INFO iface;
        ZK_DEVICE_INFO device;
    };

    // Every interface and device of system `index`, through fresh handles.
    static QList<Listing> listSystem(uint32_t index)
    {
        // Failures are not reported from here: a system that cannot be opened or updated gives an
        // empty list, and an entry that fails is left out. Callers therefore check the size or
        // contents of the result.
        QList<Listing> out;
        ZK_HANDLE system = 0;
        if (ZKLibSystemOpen(index, &system) != 0 || ZKSystemUpdateInterfaceList(system, nullptr, 300) != 0)
            return out;
        uint32_t n = 0;
        ZKSystemGetNumInterfaces(system, &n);
        for (uint32_t i = 0; i < n; ++i) {
            char id[512];
            // The size is both input and output: the call replaces the capacity with the length of
            // the ID. It has to be set again for each index, or the next call would be offered a
            // buffer of the previous ID's length.
            size_t size = sizeof id;
            if (ZKSystemGetInterfaceId(system, i, id, &size) != 0)
                continue;
            Listing l {};
            l.interfaceId = id;
            ZKSystemInterfaceGetInfo(system, id, &l.iface);
            ZK_HANDLE iface = 0;
            if (ZKSystemInterfaceOpen(system, id, &iface) != 0 || ZKInterfaceUpdateDeviceList(iface, nullptr, 300) != 0)
                continue;
            uint32_t d = 0;
            ZKInterfaceGetNumDevices(iface, &d);
            // Keeps empty interfaces visible, so that shippedCameras() can count interfaces and
            // not just those with a camera.
            if (d == 0)
                out << l;
            for (uint32_t j = 0; j < d; ++j) {
                char dev[512];
                size_t dsize = sizeof dev;
                if (ZKInterfaceGetDeviceId(iface, j, dev, &dsize) != 0)
                    continue;
                // Copies the interface part, so that each device row stands alone and l stays
                // clean for the next device.
                Listing dl = l;
                dl.deviceId = dev;
                ZKInterfaceDeviceGetInfo(iface, dev, &dl.device);
                out << dl;
            }
        }
        ZKSystemClose(system);
        return out;
    }

private slots:
    // Qt Test calls this before every test function and every data row, so no simulated fault
    // carries over from one row to the next.
    void init() { ZKSimReset(); }
    // Runs after a failed test too. The check macros return early from a test, so closing the
    // library here and not at the end of each test is what lets the next ZKLibInit start afresh.
    void cleanup()
    {
        ZKLibClose();
        ZKSimReset();
    }

    void producerDiscovery_data()
    {
        QTest::addColumn<QStringList>("filesA"); // name, or name=content kind
        QTest::addColumn<QStringList>("filesB");
        QTest::addColumn<QString>("searchPath"); // <A> and <B> stand for the two folders
        QTest::addColumn<QStringList>("expected"); // full paths
        // Of six entries two count. A binary, an INI file of another kind, a .txt file and a
        // folder named like a producer are dropped. b.cti is written first but listed second, so
        // the order is by name and not by creation.
        QTest::newRow("descriptions only") << QStringList {"b.cti", "a.cti", "foreign.cti=elf", "notes.cti=ini",
                                                           "c.txt", "sub.cti=dir"}
                                           << QStringList {} << "<A>" << QStringList {"<A>/a.cti", "<A>/b.cti"};
        // The suffix matches without regard to case but must match whole: z.ctix is out. The names
        // keep their spelling in the reported path.
        QTest::newRow("suffix in any case") << QStringList {"y.Cti", "x.CTI", "z.ctix"} << QStringList {} << "<A>"
                                            << QStringList {"<A>/x.CTI", "<A>/y.Cti"};
        // The order of the folders in the path wins over file names: with <B> first, b.cti comes
        // before a.cti.
        QTest::newRow("semicolon") << QStringList {"a.cti"} << QStringList {"b.cti"} << "<B>;<A>"
                                   << QStringList {"<B>/b.cti", "<A>/a.cti"};
        QTest::newRow("colon") << QStringList {"a.cti"} << QStringList {"b.cti"} << "<A>:<B>"
                               << QStringList {"<A>/a.cti", "<B>/b.cti"};
        // Empty parts and a folder that does not exist are skipped without making ZKLibInit fail.
        QTest::newRow("empty and missing parts") << QStringList {"a.cti"} << QStringList {} << ";<A>;;/nonexistent/zk:"
                                                 << QStringList {"<A>/a.cti"};
        // The folder text is used as given and "/" is added to it, so "<A>/" and a.cti give
        // "<A>//a.cti". The path is not normalised.
        QTest::newRow("trailing slash kept") << QStringList {"a.cti"} << QStringList {} << "<A>/"
                                             << QStringList {"<A>//a.cti"};
        // A producer reached twice by the same path is listed once, so a repeated folder does not
        // shift the indices after it.
        QTest::newRow("same folder twice") << QStringList {"a.cti"} << QStringList {} << "<A>;<A>"
                                           << QStringList {"<A>/a.cti"};
        // Finding no producer is not an error: initialisation still returns 0 and the count is 0.
        QTest::newRow("none") << QStringList {"foreign.cti=elf"} << QStringList {} << "<A>" << QStringList {};
    }

    void producerDiscovery()
    {
        QFETCH(QStringList, filesA);
        QFETCH(QStringList, filesB);
        QFETCH(QString, searchPath);
        QFETCH(QStringList, expected);
        QTemporaryDir a;
        QTemporaryDir b;
        // The lambda must return void, because QVERIFY leaves the enclosing function with a bare
        // return.
        auto fill = [](const QTemporaryDir& dir, const QStringList& files) {
            for (const QString& entry : files) {
                // Splits "foreign.cti=elf" into the name foreign.cti and the kind elf. For a plain
                // "a.cti" the kind is empty, which falls through to the last branch and writes a
                // valid description.
                const QString name = entry.section('=', 0, 0);
                const QString kind = entry.section('=', 1);
                const QString path = dir.path() + "/" + name;
                // The ELF literal is split after \x7f because E is a hex digit and would otherwise
                // become part of the escape. Its length is given as 7, and 64 zero bytes follow.
                // The valid description starts with a comment line, so recognition cannot depend
                // on the first line being a section.
                if (kind == "dir")
                    QVERIFY(QDir().mkpath(path));
                else if (kind == "elf")
                    QVERIFY(ZkTestSupport::writeFile(path, QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0')));
                else if (kind == "ini")
                    QVERIFY(ZkTestSupport::writeFile(path, "[Interface.0]\nid=X\n[TransportLayer]\ntype=GEV\n"));
                else
                    QVERIFY(ZkTestSupport::writeFile(path, "# comment first\n" + ZkTestSupport::description()));
            }
        };
        fill(a, filesA);
        fill(b, filesB);
        // Temporary folder names differ on every run, so the table holds placeholders. The same
        // function expands the search path and the expected paths, which keeps them comparable.
        // The string is taken by value because replace() edits it in place.
        auto expand = [&](QString s) {
            s.replace("<A>", a.path());
            s.replace("<B>", b.path());
            return s;
        };
        QCOMPARE(initPath(expand(searchPath).toUtf8()), 0);
        // A start value no row expects, so a call that returned 0 without writing the count would
        // be noticed, even in the row that expects no producer.
        uint32_t count = 99;
        QCOMPARE(ZKLibSystemGetCount(&count), 0);
        QStringList paths;
        for (uint32_t i = 0; i < count; ++i) {
            ZK_TL_INFO info {};
            QCOMPARE(ZKLibSystemGetInfo(i, &info), 0);
            paths << QString::fromUtf8(ZkTestSupport::textAt(info, 3072));
            // The record holds the file name apart from the full path, and the two must agree.
            // Taking the part after the last slash also works for "<A>//a.cti".
            QCOMPARE(QString::fromUtf8(ZkTestSupport::textAt(info, 2560)), paths.last().section('/', -1));
        }
        QStringList want;
        for (const QString& e : expected)
            want << expand(e);
        // Comparing whole lists checks order, duplicates and missing entries at once.
        QCOMPARE(paths, want);
        ZK_TL_INFO info {};
        // Valid indices run from 0 to count - 1, so count itself is the first bad one. With no
        // producers that is index 0.
        QCOMPARE(ZKLibSystemGetInfo(count, &info), int(ZK_ERR_INVALID_INDEX));
    }

    void shippedProducers_data()
    {
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("tlType");
        // The indices follow the sorted file names: zk_cl_tl, zk_gev_tl, zk_u3v_tl. A shipped file
        // whose name sorts between them would shift these rows and the index column of
        // shippedCameras_data().
        QTest::newRow("Camera Link") << 0u << QByteArray("zk_cl_tl.cti") << QByteArray("CL");
        QTest::newRow("GigE Vision") << 1u << QByteArray("zk_gev_tl.cti") << QByteArray("GEV");
        QTest::newRow("USB3 Vision") << 2u << QByteArray("zk_u3v_tl.cti") << QByteArray("U3V");
    }

    // The TL record at the offsets the viewer reads, from both calls.
    void shippedProducers()
    {
        QFETCH(uint32_t, index);
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, tlType);
        QCOMPARE(initPath(m_cti), 0);
        // Zeroed so that the memcmp at the end is meaningful: it also covers the bytes after each
        // string's terminator, which a call may leave untouched.
        ZK_TL_INFO lib {};
        QCOMPARE(ZKLibSystemGetInfo(index, &lib), 0);
        // Raw offsets are used in place of field names, so a changed struct layout fails here even
        // though code using the names would still compile. The text fields start 512 bytes apart,
        // from 0 to 3584.
        QVERIFY(!ZkTestSupport::textAt(lib, 0).isEmpty());
        QVERIFY(ZkTestSupport::textAt(lib, 512).contains("Korvane"));
        QVERIFY(!ZkTestSupport::textAt(lib, 1024).isEmpty());
        QVERIFY(!ZkTestSupport::textAt(lib, 1536).isEmpty());
        QCOMPARE(ZkTestSupport::textAt(lib, 2048), tlType);
        QCOMPARE(ZkTestSupport::textAt(lib, 2560), fileName);
        QCOMPARE(ZkTestSupport::textAt(lib, 3072), m_cti + "/" + fileName);
        QVERIFY(!ZkTestSupport::textAt(lib, 3584).isEmpty());
        ZK_HANDLE system = 0;
        QCOMPARE(ZKLibSystemOpen(index, &system), 0);
        ZK_TL_INFO sys {};
        QCOMPARE(ZKSystemGetInfo(system, &sys), 0);
        QCOMPARE(memcmp(&lib, &sys, sizeof lib), 0);
    }

    void shippedCameras_data()
    {
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<int>("interfaces");
        QTest::addColumn<QByteArray>("cameraInterface");
        QTest::addColumn<QByteArray>("interfaceName");
        QTest::addColumn<QByteArray>("deviceId");
        QTest::addColumn<QByteArray>("tlType");
        QTest::addColumn<bool>("network");
        // The second number is the count of interfaces in the system, not of cameras. An empty
        // interface name means the name is not checked, and the last column turns on the address
        // checks.
        QTest::newRow("CL port") << 0u << 3 << QByteArray("ZK_CL_PORT_0") << QByteArray("Port 0")
                                 << QByteArray("ZKC400M-23D0003") << QByteArray("CL") << false;
        QTest::newRow("GEV mono") << 1u << 2 << QByteArray("ZK_GEV_IF_0") << QByteArray()
                                  << QByteArray("ZKG130M-21A0011") << QByteArray("GEV") << true;
        QTest::newRow("GEV colour") << 1u << 2 << QByteArray("ZK_GEV_IF_1") << QByteArray()
                                    << QByteArray("ZKG500C-21B0042") << QByteArray("GEV") << true;
        QTest::newRow("U3V") << 2u << 1 << QByteArray("ZK_U3V_IF_0") << QByteArray()
                             << QByteArray("ZKU230C-22C0007") << QByteArray("U3V") << false;
    }

    void shippedCameras()
    {
        QFETCH(uint32_t, index);
        QFETCH(int, interfaces);
        QFETCH(QByteArray, cameraInterface);
        QFETCH(QByteArray, interfaceName);
        QFETCH(QByteArray, deviceId);
        QFETCH(QByteArray, tlType);
        QFETCH(bool, network);
        QCOMPARE(initPath(m_cti), 0);
        const QList<Listing> all = listSystem(index);
        // A set, because listSystem() returns a row per device and an interface with several
        // cameras would otherwise be counted more than once.
        QSet<QByteArray> ifaceIds;
        // Points into the list, which is const and outlives the pointer, so no reallocation can
        // leave it dangling.
        const Listing* cam = nullptr;
        for (const Listing& l : all) {
            ifaceIds << l.interfaceId;
            QCOMPARE(ZkTestSupport::textAt(l.iface, 8), l.interfaceId);
            QCOMPARE(ZkTestSupport::textAt(l.iface, 1032), tlType);
            if (l.deviceId == deviceId)
                cam = &l;
        }
        QCOMPARE(ifaceIds.size(), interfaces);
        // Must come before the first use of cam: on failure QVERIFY returns from the test, so the
        // null pointer is not followed.
        QVERIFY(cam != nullptr);
        QCOMPARE(cam->interfaceId, cameraInterface);
        if (!interfaceName.isEmpty())
            QCOMPARE(ZkTestSupport::textAt(cam->iface, 520), interfaceName);
        const ZK_DEVICE_INFO& d = cam->device;
        QCOMPARE(ZkTestSupport::textAt(d, 8), deviceId);
        QCOMPARE(ZkTestSupport::textAt(d, 520), QByteArray("Korvane"));
        QVERIFY(!ZkTestSupport::textAt(d, 1032).isEmpty());
        QCOMPARE(ZkTestSupport::textAt(d, 2056), tlType);
        // This 32-bit number takes four bytes between the text fields, so the next offsets are no
        // longer 8 plus a multiple of 512: 3084 is 2568 + 4 + 512.
        QCOMPARE(ZkTestSupport::int32At(d, 2568), 1);
        QVERIFY(!ZkTestSupport::textAt(d, 3084).isEmpty());
        QVERIFY(!ZkTestSupport::textAt(d, 3596).isEmpty());
        QVERIFY(ZkTestSupport::textAt(d, 3596) != "1.0.0");
        if (network) {
            // The camera's text here must equal the one at 2056 in its interface record. Two empty
            // strings would also be equal, so the next check is needed as well.
            QCOMPARE(ZkTestSupport::textAt(d, 4632), ZkTestSupport::textAt(cam->iface, 2056));
            QVERIFY(!ZkTestSupport::textAt(d, 4632).isEmpty());
            QVERIFY(!ZkTestSupport::textAt(d, 4108).isEmpty());
            QVERIFY(!ZkTestSupport::textAt(d, 5144).isEmpty());
        }
    }

    void descriptionFields_data()
    {
        QTest::addColumn<QByteArray>("deviceExtra");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("vendor");
        QTest::addColumn<QByteArray>("userName");
        QTest::newRow("defaults") << QByteArray() << 1 << QByteArray("Korvane") << QByteArray();
        QTest::newRow("read-only") << QByteArray("accessStatus=2\n") << 2 << QByteArray("Korvane") << QByteArray();
        QTest::newRow("no access") << QByteArray("accessStatus=3\n") << 3 << QByteArray("Korvane") << QByteArray();
        // A status beyond the named ones is passed through as the number 4, neither rejected nor
        // mapped to another value.
        QTest::newRow("unknown status") << QByteArray("accessStatus=4\n") << 4 << QByteArray("Korvane") << QByteArray();
        // A key that is present with no value gives an empty vendor; the default applies when the
        // key is absent.
        QTest::newRow("other vendor") << QByteArray("vendor=\nuserName=Left\n") << 1 << QByteArray() << QByteArray("Left");
    }

    void descriptionFields()
    {
        QFETCH(QByteArray, deviceExtra);
        QFETCH(int, status);
        QFETCH(QByteArray, vendor);
        QFETCH(QByteArray, userName);
        QTemporaryDir dir;
        QVERIFY(ZkTestSupport::writeFile(dir.path() + "/t.cti", ZkTestSupport::description(deviceExtra)));
        QCOMPARE(initPath(dir.path().toUtf8()), 0);
        const QList<Listing> all = listSystem(0);
        // The generated description holds one interface with one device, so first() is the device
        // under test. This check also guards first() against an empty list.
        QCOMPARE(all.size(), 1);
        const ZK_DEVICE_INFO& d = all.first().device;
        QCOMPARE(d.accessStatus, status);
        QCOMPARE(QByteArray(d.vendor), vendor);
        QCOMPARE(QByteArray(d.userName), userName);
        QCOMPARE(QByteArray(d.model), QByteArray("TestCam"));
        QCOMPARE(QByteArray(d.serial), QByteArray("S0001"));
        QCOMPARE(QByteArray(d.version), QByteArray("4.5.6"));
        QCOMPARE(QByteArray(d.macAddress), QByteArray("00-11-22-33-44-55"));
        QCOMPARE(QByteArray(all.first().iface.displayName), QByteArray("Test Port"));
    }

    void idSizeInOut()
    {
        QCOMPARE(initPath(m_cti), 0);
        ZK_HANDLE system = 0;
        QCOMPARE(ZKLibSystemOpen(1, &system), 0);
        QCOMPARE(ZKSystemUpdateInterfaceList(system, nullptr, 300), 0);
        // The length includes the terminator: 11 characters plus 1 is 12.
        const size_t needed = strlen("ZK_GEV_IF_0") + 1;
        size_t size = 0;
        // A null buffer turns the call into a size query, which succeeds and stores 12.
        QCOMPARE(ZKSystemGetInterfaceId(system, 0, nullptr, &size), 0);
        QCOMPARE(size, needed);
        char small[4] = {'x', 'x', 'x', 'x'};
        // With 4 bytes offered the call fails, yet it still stores the needed 12, so a caller can
        // allocate and retry without a separate query.
        size = sizeof small;
        QCOMPARE(ZKSystemGetInterfaceId(system, 0, small, &size), int(ZK_ERR_BUFFER_TOO_SMALL));
        QCOMPARE(size, needed);
        char exact[32];
        size = needed;
        QCOMPARE(ZKSystemGetInterfaceId(system, 0, exact, &size), 0);
        QCOMPARE(QByteArray(exact), QByteArray("ZK_GEV_IF_0"));
        // Restores the full capacity, so that the next call is refused for its index and not for
        // lack of room. This system has two interfaces, which makes 2 the first index out of
        // range.
        size = sizeof exact;
        QCOMPARE(ZKSystemGetInterfaceId(system, 2, exact, &size), int(ZK_ERR_INVALID_INDEX));
        QCOMPARE(ZKSystemGetInterfaceId(system, 0, exact, nullptr), int(ZK_ERR_INVALID_PARAMETER));
        ZK_INTERFACE_INFO info {};
        QCOMPARE(ZKSystemInterfaceGetInfo(system, "NO_SUCH_IF", &info), int(ZK_ERR_INVALID_ID));
        ZK_HANDLE iface = 0;
        QCOMPARE(ZKSystemInterfaceOpen(system, "NO_SUCH_IF", &iface), int(ZK_ERR_INVALID_ID));
    }

    // Lists exist only after an update; the changed flag reports the first
    // pass and a NULL flag is accepted; IDs are stable across passes.
    void updatesAndStableIds()
    {
        QCOMPARE(initPath(m_cti), 0);
        ZK_HANDLE system = 0;
        QCOMPARE(ZKLibSystemOpen(1, &system), 0);
        uint32_t n = 99;
        // Asking for the count before any update is allowed and gives 0, not an error. The 99
        // shows that the call wrote it.
        QCOMPARE(ZKSystemGetNumInterfaces(system, &n), 0);
        QCOMPARE(n, 0u);
        bool changed = false;
        QCOMPARE(ZKSystemUpdateInterfaceList(system, &changed, 300), 0);
        QVERIFY(changed);
        QCOMPARE(ZKSystemUpdateInterfaceList(system, &changed, 300), 0);
        // The flag still holds true from the first pass, so this also shows that the call writes
        // false and does not merely leave the flag alone.
        QVERIFY(!changed);
        QCOMPARE(ZKSystemUpdateInterfaceList(system, nullptr, 300), 0);
        ZK_HANDLE iface = 0;
        QCOMPARE(ZKSystemInterfaceOpen(system, "ZK_GEV_IF_1", &iface), 0);
        ZK_HANDLE again = 0;
        QCOMPARE(ZKSystemInterfaceOpen(system, "ZK_GEV_IF_1", &again), 0);
        // Opening the same interface twice on one system yields the same handle, not a second one.
        QCOMPARE(again, iface);
        // Updating the interface list does not fill the device lists: each interface needs its own
        // update.
        QCOMPARE(ZKInterfaceGetNumDevices(iface, &n), 0);
        QCOMPARE(n, 0u);
        QCOMPARE(ZKInterfaceUpdateDeviceList(iface, &changed, 300), 0);
        QVERIFY(changed);
        QCOMPARE(ZKInterfaceUpdateDeviceList(iface, &changed, 300), 0);
        QVERIFY(!changed);
        const QList<Listing> first = listSystem(1);
        const QList<Listing> second = listSystem(1);
        // Compared first because the loop indexes both lists by the size of the first one.
        QCOMPARE(first.size(), second.size());
        for (int i = 0; i < first.size(); ++i) {
            QCOMPARE(first[i].interfaceId, second[i].interfaceId);
            QCOMPARE(first[i].deviceId, second[i].deviceId);
        }
    }

    void openDevicesStayListed()
    {
        QCOMPARE(initPath(m_cti), 0);
        ZK_HANDLE system = 0;
        ZK_HANDLE iface = ZkTestSupport::openFirstInterface(&system, "ZK_U3V_IF_0", 2);
        ZK_HANDLE device = 0;
        ZK_HANDLE remote = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(iface, "ZKU230C-22C0007", ZK_ACCESS_CONTROL, &device, &remote), 0);
        // The update comes after the open on purpose: a new discovery pass must neither drop a
        // device that is in use nor change its access status from 1.
        QCOMPARE(ZKInterfaceUpdateDeviceList(iface, nullptr, 300), 0);
        uint32_t n = 0;
        QCOMPARE(ZKInterfaceGetNumDevices(iface, &n), 0);
        QCOMPARE(n, 1u);
        ZK_DEVICE_INFO info {};
        QCOMPARE(ZKInterfaceDeviceGetInfo(iface, "ZKU230C-22C0007", &info), 0);
        QCOMPARE(info.accessStatus, 1);
    }

    void updateLatencyHonoursTimeout()
    {
        QTemporaryDir dir;
        // The simulated update takes 50 ms. The first call allows 5 ms and must time out, the
        // later one allows 3000 ms and has ample margin on a slow machine.
        QVERIFY(ZkTestSupport::writeFile(dir.path() + "/slow.cti", ZkTestSupport::description({}, "updateLatencyMs=50\n")));
        QCOMPARE(initPath(dir.path().toUtf8()), 0);
        ZK_HANDLE system = 0;
        QCOMPARE(ZKLibSystemOpen(0, &system), 0);
        QCOMPARE(ZKSystemUpdateInterfaceList(system, nullptr, 5), int(ZK_ERR_TIMEOUT));
        uint32_t n = 99;
        // A timed-out update leaves the list empty but readable, and the system handle stays
        // usable for the retry below.
        QCOMPARE(ZKSystemGetNumInterfaces(system, &n), 0);
        QCOMPARE(n, 0u);
        QCOMPARE(ZKSystemUpdateInterfaceList(system, nullptr, 3000), 0);
        QCOMPARE(ZKSystemGetNumInterfaces(system, &n), 0);
        QCOMPARE(n, 1u);
    }

    void systemInfoFaults_data()
    {
        QTest::addColumn<QByteArray>("faults");     // [Faults] of the second of three producers
        QTest::addColumn<QByteArray>("runtimeKey"); // or a run-time fault for this index
        QTest::addColumn<int>("expected");
        QTest::newRow("description, code") << QByteArray("systemGetInfoFails=-1010\n") << QByteArray() << -1010;
        // A plain true selects the default code -1001, while a number, as in the row above, is
        // returned as it is.
        QTest::newRow("description, flag") << QByteArray("systemGetInfoFails=true\n") << QByteArray() << -1001;
        QTest::newRow("run-time, index") << QByteArray() << QByteArray("1") << -1001;
    }

    // Only the chosen index fails; its neighbours and the count are intact.
    void systemInfoFaults()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QByteArray, runtimeKey);
        QFETCH(int, expected);
        QTemporaryDir dir;
        QVERIFY(ZkTestSupport::writeFile(dir.path() + "/a.cti", ZkTestSupport::description()));
        QVERIFY(ZkTestSupport::writeFile(dir.path() + "/b.cti", ZkTestSupport::description({}, faults)));
        QVERIFY(ZkTestSupport::writeFile(dir.path() + "/c.cti", ZkTestSupport::description()));
        // Set before ZKLibInit, so the fault must survive initialisation. The key is the system
        // index as text, and "1" hits b.cti because the files are listed by name.
        if (!runtimeKey.isEmpty())
            QCOMPARE(ZKSimSetFaultEx("ZKLibSystemGetInfo", runtimeKey.constData(), expected, 0), 0);
        QCOMPARE(initPath(dir.path().toUtf8()), 0);
        uint32_t count = 0;
        QCOMPARE(ZKLibSystemGetCount(&count), 0);
        QCOMPARE(count, 3u);
        ZK_TL_INFO info {};
        QCOMPARE(ZKLibSystemGetInfo(0, &info), 0);
        QCOMPARE(QByteArray(info.fileName), QByteArray("a.cti"));
        QCOMPARE(ZKLibSystemGetInfo(1, &info), expected);
        QCOMPARE(ZKLibSystemGetInfo(2, &info), 0);
        QCOMPARE(QByteArray(info.fileName), QByteArray("c.cti"));
        ZK_HANDLE system = 0;
        // The fault is tied to the info call alone: the same producer can still be opened.
        QCOMPARE(ZKLibSystemOpen(1, &system), 0);
    }

    // Discovery threads enumerate the same handles while others open,
    // close and list: every call succeeds and sees the same IDs.
    void concurrentEnumeration()
    {
        QCOMPARE(initPath(m_cti), 0);
        ZK_HANDLE shared = 0;
        QCOMPARE(ZKLibSystemOpen(1, &shared), 0);
        // Worker threads count failures here instead of using the check macros, which would return
        // from the lambda and not from the test. The total is compared once, on the main thread.
        std::atomic<int> failures {0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            // t is captured by value because the loop goes on changing it. The references to
            // shared and failures stay valid because the threads are joined before this function
            // returns.
            threads.emplace_back([&, t] {
                for (int i = 0; i < 200; ++i) {
                    ZK_HANDLE system = shared;
                    // Even-numbered threads use the shared handle and odd ones open their own in
                    // every round, so four threads do each.
                    if (t % 2 == 1 && ZKLibSystemOpen(1, &system) != 0) {
                        ++failures;
                        continue;
                    }
                    if (ZKSystemUpdateInterfaceList(system, nullptr, 300) != 0) {
                        ++failures;
                        continue;
                    }
                    uint32_t n = 0;
                    ZKSystemGetNumInterfaces(system, &n);
                    // Both interfaces must be visible even while another thread updates the same
                    // handle; a list that is emptied and refilled in view of others would show up
                    // here.
                    if (n != 2)
                        ++failures;
                    for (uint32_t k = 0; k < n; ++k) {
                        char id[512];
                        size_t size = sizeof id;
                        ZK_HANDLE iface = 0;
                        if (ZKSystemGetInterfaceId(system, k, id, &size) != 0
                            || ZKSystemInterfaceOpen(system, id, &iface) != 0
                            || ZKInterfaceUpdateDeviceList(iface, nullptr, 300) != 0) {
                            ++failures;
                            continue;
                        }
                        char dev[512];
                        size_t dsize = sizeof dev;
                        ZK_DEVICE_INFO info {};
                        // The order of the conditions matters: dev is read only after the first
                        // call has filled it. The last one checks that the record belongs to the
                        // device asked for.
                        if (ZKInterfaceGetDeviceId(iface, 0, dev, &dsize) != 0
                            || ZKInterfaceDeviceGetInfo(iface, dev, &info) != 0
                            || QByteArray(info.id) != QByteArray(dev))
                            ++failures;
                        if (t == 0 && k == 0) {
                            // Read-only opens coexist with each other.
                            ZK_HANDLE d = 0;
                            ZK_HANDLE r = 0;
                            if (ZKInterfaceDeviceOpen(iface, dev, ZK_ACCESS_READONLY, &d, &r) != 0 || ZKDeviceClose(d) != 0)
                                ++failures;
                        }
                    }
                    // Closes just the handle opened in this round. Closing the shared one would
                    // take it away from the other threads still using it.
                    if (system != shared)
                        ZKSystemClose(system);
                }
            });
        }
        // Joining comes before the total is read, and before cleanup() closes the library under
        // running threads.
        for (auto& t : threads)
            t.join();
        QCOMPARE(failures.load(), 0);
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ZkDiscovery)
#include "tst_ZkDiscovery.moc"
