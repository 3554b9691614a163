// Node maps of all modules: enumeration, records, typed access, selectors,
// dependent limits, locks, enumerations, commands, invalidation callbacks,
// settings, faults and concurrent use.

#include "ZkTestSupport.h"

#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Invalidations seen by a callback: names and the threads they came on.
struct Recorder {
    // Guards names and threads, which callbacks may fill from another thread. The two counters are
    // atomic, so tests can poll them without the lock.
    std::mutex mutex;
    std::vector<std::string> names;
    std::set<std::thread::id> threads;
    std::atomic<int> count {0};
    // Leave it 0 to record only. To test re-entry it has to be set before the callback is
    // registered, because the callback reads it without a lock.
    ZK_HANDLE module = 0;         // for re-entrant calls
    std::atomic<int> reentrant {0};

    static void callback(void* context, const char* name)
    {
        auto* r = static_cast<Recorder*>(context);
        {
            // The lock covers only the two containers and is released before the SDK is called
            // below. Holding it across those calls could block another callback, or a test thread
            // in saw(), behind the SDK's own work.
            std::lock_guard<std::mutex> lock(r->mutex);
            r->names.push_back(name);
            r->threads.insert(std::this_thread::get_id());
        }
        if (r->module != 0) {
            // Re-enters the SDK as the viewer does.
            ZK_HANDLE f = 0;
            ZK_FEATURE_INFO info {};
            int64_t v = 0;
            // Counts a re-entry only when lookup and record both succeed and, for an integer
            // feature, the value can be read too. Other types skip the value read, since the
            // integer getter does not suit them.
            if (ZKFeatureGetByName(r->module, name, &f) == 0 && ZKFeatureGetInfo(r->module, f, &info) == 0
                && (info.type != ZK_FEATURE_INTEGER || ZKFeatureGetValueInt64(r->module, f, &v, false, true) == 0))
                ++r->reentrant;
        }
        // Raised last, so a test that sees the expected count also sees the names, threads and
        // re-entries of those callbacks.
        ++r->count;
    }
    // Tells whether a callback came for exactly this feature name. With callbacks on the calling
    // thread it may be asked right after a write; in the other modes the test first has to wait
    // for delivery.
    bool saw(const std::string& n)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(names.begin(), names.end(), n) != names.end();
    }
    // Forgets what was seen so far, so that later checks concern only the next step. The module
    // and the re-entry counter keep their values.
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        names.clear();
        threads.clear();
        count = 0;
    }
};

} // namespace

// Fixture for the feature tests. A test calls open() itself, because many need their own [Device]
// lines, and then works mostly through the small static helpers, which look a feature up by name
// on each call. init() and cleanup() frame a test with a simulation reset, so faults, pinned line
// levels and the callback mode do not carry over.
class tst_ZkFeatures : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so it also holds the settings files that some tests save;
    // open() replaces only its "cti" subfolder.
    QTemporaryDir m_dir;
    ZK_HANDLE m_system = 0, m_iface = 0, m_device = 0, m_remote = 0, m_stream = 0;

    // The test camera DEV0 (GEV, 1280 x 1024), opened with its stream.
    bool open(const QByteArray& deviceExtra = QByteArray(), const QByteArray& type = "GEV")
    {
        const QString folder = m_dir.path() + "/cti";
        // Removes the description of the previous test. The library is given the whole folder, so
        // an old file could otherwise be found beside the new one.
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder)
            || !ZkTestSupport::writeFile(folder + "/test.cti", ZkTestSupport::description(deviceExtra, QByteArray(), type)))
            return false;
        if (ZKLibInit(folder.toUtf8().constData(), "", "", "") != 0)
            return false;
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        // Access mode 3 allows writes; readOnlyOpenRefusesWrites opens the same camera with 2 and
        // has its writes refused. One call yields both the local device handle and the remote one
        // that carries the camera's features.
        return m_iface != 0 && ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &m_device, &m_remote) == 0
            && ZKDeviceStreamOpen(m_device, "Stream0", &m_stream) == 0;
    }

    // Turns the module name of a data row into a handle. It must be called after open(), and a
    // name that matches none of the four gives the remote device.
    ZK_HANDLE moduleOf(const QByteArray& which) const
    {
        if (which == "system")
            return m_system;
        if (which == "interface")
            return m_iface;
        if (which == "device")
            return m_device;
        if (which == "stream")
            return m_stream;
        return m_remote;
    }

    // Gives 0 when the module has no such feature, which shippedProfiles uses to test for
    // presence. A feature that exists but is unavailable still has a handle.
    static ZK_HANDLE feature(ZK_HANDLE module, const char* name)
    {
        ZK_HANDLE f = 0;
        return ZKFeatureGetByName(module, name, &f) == 0 ? f : 0;
    }

    static ZK_FEATURE_INFO info(ZK_HANDLE module, const char* name)
    {
        // Zeroed first, so that fields a failed call leaves alone read as 0 and not as stack
        // garbage.
        ZK_FEATURE_INFO i {};
        ZKFeatureGetInfo(module, feature(module, name), &i);
        return i;
    }

    static int64_t intValue(ZK_HANDLE module, const char* name)
    {
        // A value no test expects, so a read that fails and writes nothing shows up in the
        // comparison.
        int64_t v = -12345;
        ZKFeatureGetValueInt64(module, feature(module, name), &v, false, true);
        return v;
    }

    // Returns the SDK's code and checks nothing itself, so the same helper serves accepted and
    // refused writes.
    static int setInt(ZK_HANDLE module, const char* name, int64_t v)
    {
        return ZKFeatureSetValueInt64(module, feature(module, name), v, true);
    }

    static int setEnum(ZK_HANDLE module, const char* name, const char* entry)
    {
        return ZKFeatureSetValueEnum(module, feature(module, name), entry, true);
    }

    static QByteArray enumValue(ZK_HANDLE module, const char* name)
    {
        char buf[512] = {};
        // The marker text is not the name of an entry the tests expect, so a failed read cannot
        // pass for a value and is easy to spot in a failed comparison.
        return ZKFeatureGetValueEnum(module, feature(module, name), buf, sizeof buf, true, true) == 0 ? QByteArray(buf)
                                                                                                     : QByteArray("<error>");
    }

    static double floatValue(ZK_HANDLE module, const char* name)
    {
        // Starts at -1, which no test expects from a float feature, so a failed read does not look
        // like a real 0.0.
        double v = -1;
        ZKFeatureGetValueFloat(module, feature(module, name), &v, false, true);
        return v;
    }

    // One enumerated feature. The texts are copied out of the record into byte arrays, so rows
    // stay valid after the record and the loop are gone.
    struct Row {
        QByteArray name;
        int type, depth, visibility;
        QByteArray tree;
        bool available;
    };

    // Walks the indices from 0 until the SDK returns an error and hands that code back through
    // end. A complete walk ends with ZK_ERR_NO_DATA. If reading a record fails instead, end is
    // still 0, so a caller that checks the code notices the short list.
    static QVector<Row> enumerate(ZK_HANDLE module, int* end)
    {
        QVector<Row> rows;
        for (uint32_t i = 0;; ++i) {
            ZK_HANDLE f = 0;
            *end = ZKFeatureGetByIndex(module, i, &f);
            if (*end != 0)
                break;
            ZK_FEATURE_INFO r {};
            if (ZKFeatureGetInfo(module, f, &r) != 0)
                break;
            rows.push_back({r.name, r.type, r.depth, r.visibility, r.treeName, r.isAvailable != 0});
        }
        return rows;
    }

private slots:
    void init()
    {
        ZKSimReset();
        // Callbacks run on the writing thread, inside the write itself. Most tests rely on this
        // when they ask a Recorder right after a write without waiting; tests about other threads
        // change the mode after open().
        ZKSimSetCallbackThread(ZKSIM_CALLBACKS_CALLING);
    }
    void cleanup()
    {
        // Closing first ends the handles and their registrations; the reset then clears the
        // simulation for the next test.
        ZKLibClose();
        ZKSimReset();
        m_system = m_iface = m_device = m_remote = m_stream = 0;
    }

    void enumeration_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("member"); // a feature of that module's Root tree
        QTest::newRow("system") << QByteArray("system") << QByteArray("TLVendorName");
        QTest::newRow("interface") << QByteArray("interface") << QByteArray("InterfaceID");
        QTest::newRow("device") << QByteArray("device") << QByteArray("DeviceAccessStatus");
        QTest::newRow("remote device") << QByteArray("remote") << QByteArray("ExposureTime");
        QTest::newRow("stream") << QByteArray("stream") << QByteArray("StreamLostFrameCount");
    }

    // Index 0 the root, a pre-order walk (a depth grows by at most one per
    // step and children follow their category), then the other trees, then -1008.
    void enumeration()
    {
        QFETCH(QByteArray, module);
        QFETCH(QByteArray, member);
        QVERIFY(open());
        const ZK_HANDLE m = moduleOf(module);
        int end = 0;
        const QVector<Row> rows = enumerate(m, &end);
        // The walk has to end because the list is exhausted. Any other code would mean a failure
        // part-way, and the checks below would judge an incomplete list.
        QCOMPARE(end, int(ZK_ERR_NO_DATA));
        QVERIFY(rows.size() > 3);
        QCOMPARE(rows[0].name, QByteArray("Root"));
        QCOMPARE(rows[0].type, int(ZK_FEATURE_CATEGORY));
        QCOMPARE(rows[0].depth, 0);
        // Turns true at the first node of another tree and stays so; a Root node met after that
        // breaks the order and fails the check in the loop.
        bool outside = false;
        bool memberSeen = false;
        for (int i = 1; i < rows.size(); ++i) {
            if (rows[i].tree != "Root") {
                outside = true; // the other trees come after the whole Root tree
                continue;
            }
            QVERIFY2(!outside, rows[i].name.constData());
            // After a node at depth 1 the next may be at 1 or 2 but not at 3, while a step back
            // from 3 to 1 is fine.
            QVERIFY2(rows[i].depth >= 1 && rows[i].depth <= rows[i - 1].depth + 1, rows[i].name.constData());
            // Going one level deeper means that the previous node is the parent, so it has to be a
            // category.
            if (rows[i].depth > rows[i - 1].depth)
                QCOMPARE(rows[i - 1].type, int(ZK_FEATURE_CATEGORY));
            memberSeen = memberSeen || rows[i].name == member;
        }
        QVERIFY(outside);
        QVERIFY(memberSeen);
        // Every enumerated handle is the one its name gives.
        ZK_HANDLE byIndex = 0;
        // The last row is a node outside the Root tree, so the comparison also shows that lookup
        // by name reaches the other trees.
        QCOMPARE(ZKFeatureGetByIndex(m, uint32_t(rows.size() - 1), &byIndex), 0);
        QCOMPARE(byIndex, feature(m, rows.last().name.constData()));
    }

    // The remote tree holds features at all four levels, and every category
    // is visible at least as widely as its features.
    void remoteVisibilityLevels()
    {
        QVERIFY(open());
        int end = 0;
        const QVector<Row> rows = enumerate(m_remote, &end);
        // Counts plain features at visibilities 0 to 3; categories are left out, since they only
        // group the others.
        int perLevel[4] = {0, 0, 0, 0};
        // Holds the visibility of the latest category at each depth. In a pre-order walk the
        // latest category at depth 2 is the parent of a feature at depth 3, so no parent links are
        // needed. The tree has to stay less than 16 levels deep.
        QVector<int> categoryVisibility(16, 0);
        for (const Row& r : rows) {
            if (r.tree != "Root" || r.depth == 0)
                continue;
            QVERIFY(r.visibility >= 0 && r.visibility <= 3);
            if (r.type != ZK_FEATURE_CATEGORY)
                ++perLevel[r.visibility];
            if (r.type == ZK_FEATURE_CATEGORY)
                categoryVisibility[r.depth] = r.visibility;
            else if (r.depth > 1)
                QVERIFY2(categoryVisibility[r.depth - 1] <= r.visibility || r.visibility == 3, r.name.constData());
        }
        for (int level = 0; level < 4; ++level)
            QVERIFY2(perLevel[level] >= 1, QByteArray::number(level).constData());
        // Lower bounds and not exact counts, so features can be added to the camera without
        // touching the test.
        QVERIFY(perLevel[0] >= 10 && perLevel[1] >= 20 && perLevel[2] >= 10);
    }

    // The record at the offsets the viewer reads.
    void recordOffsets()
    {
        QVERIFY(open());
        ZK_FEATURE_INFO r = info(m_remote, "ExposureTime");
        // The record is read as raw bytes on purpose: comparing through the struct's members would
        // still pass if a member moved, while code that uses fixed offsets would break.
        const char* raw = reinterpret_cast<const char*>(&r);
        QCOMPARE(int(uint8_t(raw[0])), int(ZK_FEATURE_FLOAT));
        // The texts start at 1, 513 and 1025, that is 512 bytes apart, directly behind the
        // one-byte type at offset 0.
        QCOMPARE(ZkTestSupport::textAt(r, 1), QByteArray("ExposureTime"));
        QCOMPARE(ZkTestSupport::textAt(r, 513), QByteArray("Root"));
        QCOMPARE(ZkTestSupport::textAt(r, 1025), QByteArray("Exposure Time"));
        QCOMPARE(int(uint8_t(raw[2049])), 2);
        QCOMPARE(int(uint8_t(raw[2051])), 1);
        QCOMPARE(int(uint8_t(raw[2052])), 1);
        QCOMPARE(int(uint8_t(raw[2053])), 0);
        double fmin;
        // Copied out byte by byte, because reading a double through a cast char pointer would
        // break the aliasing and alignment rules.
        memcpy(&fmin, raw + 2080, 8);
        QCOMPARE(fmin, 10.0);
        QCOMPARE(int(uint8_t(raw[2105])), 1);
        QCOMPARE(ZkTestSupport::int32At(r, 2112), 2);
        QCOMPARE(ZkTestSupport::textAt(r, 2152), QByteArray("us"));

        r = info(m_remote, "Width");
        raw = reinterpret_cast<const char*>(&r);
        int64_t inc, max;
        // The increment lies 8 bytes behind the maximum. For Width they are 16 and 1280, the
        // numbers that typedSet and dependentLimits build on.
        memcpy(&inc, raw + 2072, 8);
        memcpy(&max, raw + 2064, 8);
        QCOMPARE(inc, int64_t(16));
        QCOMPARE(max, int64_t(1280));
        QCOMPARE(ZkTestSupport::int32At(info(m_remote, "DeviceUserID"), 2120), 16);

        QCOMPARE(setEnum(m_remote, "PixelFormat", "Mono12"), 0);
        QCOMPARE(ZkTestSupport::int32At(info(m_remote, "PixelFormat"), 2128), 2);
        // An empty description falls back to the tool tip, which some features have.
        char desc[512] = "x";
        QCOMPARE(ZKFeatureGetDescription(m_remote, feature(m_remote, "OffsetX"), desc, sizeof desc), 0);
        QCOMPARE(QByteArray(desc), QByteArray());
        QVERIFY(!ZkTestSupport::textAt(info(m_remote, "OffsetX"), 1537).isEmpty());
        QCOMPARE(ZKFeatureGetDescription(m_remote, feature(m_remote, "Width"), desc, sizeof desc), 0);
        QVERIFY(QByteArray(desc).contains("Width"));
    }

    void representations_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("representation");
        QTest::addColumn<bool>("isVolatile");
        QTest::newRow("IP") << QByteArray("GevCurrentIPAddress") << 5 << false;
        QTest::newRow("mask") << QByteArray("GevCurrentSubnetMask") << 5 << false;
        QTest::newRow("gateway") << QByteArray("GevPersistentDefaultGateway") << 5 << false;
        QTest::newRow("MAC") << QByteArray("GevMACAddress") << 6 << false;
        QTest::newRow("line status") << QByteArray("LineStatusAll") << 4 << true;
        QTest::newRow("user outputs") << QByteArray("UserOutputValueAll") << 4 << false;
        QTest::newRow("string") << QByteArray("DeviceModelName") << 7 << false;
        QTest::newRow("temperature") << QByteArray("DeviceTemperature") << 0 << true;
        QTest::newRow("latch") << QByteArray("TimestampLatchValue") << 0 << true;
    }

    void representations()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, representation);
        QFETCH(bool, isVolatile);
        QVERIFY(open());
        const ZK_FEATURE_INFO r = info(m_remote, name.constData());
        // The name is compared first: a failed lookup would leave a zeroed record, and 0 is a
        // valid representation in two of the rows.
        QCOMPARE(ZkTestSupport::textAt(r, 1), name);
        QCOMPARE(int(r.representation), representation);
        QCOMPARE(r.isVolatile != 0, isVolatile);
    }

    void addressesFromDescription()
    {
        QVERIFY(open());
        // The address bytes are packed into one integer with the first byte highest, so a mask of
        // three full bytes and a zero byte reads 0xFFFFFF00. The MAC address fills the low 48 bits
        // the same way.
        QCOMPARE(intValue(m_remote, "GevCurrentIPAddress"), int64_t(0x0A000002));
        QCOMPARE(intValue(m_remote, "GevCurrentSubnetMask"), int64_t(0xFFFFFF00));
        QCOMPARE(intValue(m_remote, "GevMACAddress"), int64_t(0x001122334455));
    }

    // The type column picks the setter in typedSet: 2 integer, 3 boolean, 5 float, 6 string. It
    // need not be the feature's own type, which is how the wrong-type row works.
    void typedSet_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("int") << QByteArray("Width") << 2 << "640" << 0;
        // 650 is 40 * 16 + 10, inside the range but between two steps, so only the increment can
        // refuse it.
        QTest::newRow("int off increment") << QByteArray("Width") << 2 << "650" << -1019;
        // 1296 is 81 * 16, a valid step, so the refusal comes from the maximum of 1280 alone.
        QTest::newRow("int above max") << QByteArray("Width") << 2 << "1296" << -1009;
        QTest::newRow("int below min") << QByteArray("Height") << 2 << "0" << -1009;
        QTest::newRow("height increment 2") << QByteArray("Height") << 2 << "511" << -1019;
        QTest::newRow("float") << QByteArray("ExposureTime") << 5 << "2500.5" << 0;
        QTest::newRow("float below min") << QByteArray("ExposureTime") << 5 << "5" << -1009;
        QTest::newRow("float increment") << QByteArray("Gain") << 5 << "2.5" << 0;
        QTest::newRow("float off increment") << QByteArray("Gain") << 5 << "2.55" << -1019;
        QTest::newRow("bool") << QByteArray("ReverseX") << 3 << "1" << 0;
        QTest::newRow("string") << QByteArray("DeviceUserID") << 6 << "left" << 0;
        // Seventeen characters, one more than the maximum length of 16 that recordOffsets reads
        // for this feature.
        QTest::newRow("string too long") << QByteArray("DeviceUserID") << 6 << "0123456789abcdefg" << -1019;
        QTest::newRow("read-only string") << QByteArray("DeviceModelName") << 6 << "X" << -1005;
        QTest::newRow("read-only int") << QByteArray("PayloadSize") << 2 << "5" << -1005;
        // Accepted, because the enabling feature is on after opening; frameRateFollowsEnable
        // covers the refusal once it is off.
        QTest::newRow("locked by enable") << QByteArray("AcquisitionFrameRate") << 5 << "10" << 0;
        // Writing an integer to a float feature gives the same code as a value out of range.
        QTest::newRow("wrong type") << QByteArray("ExposureTime") << 2 << "100" << -1009;
        QTest::newRow("unavailable") << QByteArray("BalanceRatio") << 5 << "1" << -1014;
    }

    // A refused write leaves the value as it was.
    void typedSet()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(int, expected);
        QVERIFY(open());
        const ZK_HANDLE f = feature(m_remote, name.constData());
        QVERIFY(f != 0);
        // ZKSimGetValue gives the value as text for any type, so one comparison covers all the
        // refused rows.
        char before[512] = {}, after[512] = {};
        ZKSimGetValue(m_remote, name.constData(), before, sizeof before);
        // Not a code that any row expects, so a type the switch does not handle fails the
        // comparison.
        int rc = -1;
        switch (type) {
        case 2: rc = ZKFeatureSetValueInt64(m_remote, f, value.toLongLong(), true); break;
        case 3: rc = ZKFeatureSetValueBool(m_remote, f, value == "1", true); break;
        case 5: rc = ZKFeatureSetValueFloat(m_remote, f, value.toDouble(), true); break;
        case 6: rc = ZKFeatureSetValueString(m_remote, f, value.toUtf8().constData(), true); break;
        }
        QCOMPARE(rc, expected);
        ZKSimGetValue(m_remote, name.constData(), after, sizeof after);
        if (expected != 0) {
            // A refused row ends here; reading the value back through its type makes sense only
            // after a successful write.
            QCOMPARE(QByteArray(after), QByteArray(before));
            return;
        }
        switch (type) {
        case 2: QCOMPARE(intValue(m_remote, name.constData()), value.toLongLong()); break;
        case 3: {
            bool b = false;
            QCOMPARE(ZKFeatureGetValueBool(m_remote, f, &b, false, true), 0);
            QCOMPARE(b, value == "1");
            break;
        }
        // An exact comparison of doubles works because 2500.5, 2.5 and 10 have exact binary forms,
        // and both sides come from the same number.
        case 5: QCOMPARE(floatValue(m_remote, name.constData()), value.toDouble()); break;
        case 6: {
            char buf[512] = {};
            QCOMPARE(ZKFeatureGetValueString(m_remote, f, buf, sizeof buf, false, true), 0);
            QCOMPARE(QString::fromUtf8(buf), value);
            break;
        }
        }
    }

    void readOnlyOpenRefusesWrites()
    {
        QVERIFY(open());
        ZK_HANDLE d = 0, r = 0;
        // DEV0 is already open for writing, and this second handle is opened beside it with access
        // mode 2. Access belongs to the handle and not to the camera: the same Width is read-only
        // through r and writable through m_remote.
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 2, &d, &r), 0);
        QCOMPARE(setInt(r, "Width", 640), int(ZK_ERR_ACCESS_DENIED));
        QCOMPARE(int(info(r, "Width").isReadOnly), 1);
        QCOMPARE(int(info(m_remote, "Width").isReadOnly), 0);
        // Refusing writes does not stop reads, and the refused 640 has not reached the camera.
        QCOMPARE(intValue(r, "Width"), int64_t(1280));
    }

    void frameRateFollowsEnable()
    {
        QVERIFY(open());
        // Switching the enable off has to turn the dependent feature read-only in its record and
        // also refuse an actual write; the two are checked separately because callers may rely on
        // either.
        QCOMPARE(ZKFeatureSetValueBool(m_remote, feature(m_remote, "AcquisitionFrameRateEnable"), false, true), 0);
        QCOMPARE(int(info(m_remote, "AcquisitionFrameRate").isReadOnly), 1);
        QCOMPARE(ZKFeatureSetValueFloat(m_remote, feature(m_remote, "AcquisitionFrameRate"), 10.0, true),
                 int(ZK_ERR_ACCESS_DENIED));
    }

    // Each row names a selector, two of its entries, a feature behind it and the value to write
    // for entry a. The value must differ from what entry b shows at the start.
    void selectors_data()
    {
        QTest::addColumn<QByteArray>("selector");
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("gain") << QByteArray("GainSelector") << QByteArray("Red") << QByteArray("Blue") << QByteArray("Gain")
                              << QByteArray("3.5");
        QTest::newRow("balance") << QByteArray("BalanceRatioSelector") << QByteArray("Red") << QByteArray("Green")
                                 << QByteArray("BalanceRatio") << QByteArray("2.25");
        QTest::newRow("trigger mode") << QByteArray("TriggerSelector") << QByteArray("FrameStart")
                                      << QByteArray("AcquisitionStart") << QByteArray("TriggerMode") << QByteArray("On");
        QTest::newRow("line inverter") << QByteArray("LineSelector") << QByteArray("Sequencer Start") << QByteArray("Camera Trigger")
                                       << QByteArray("LineInverter") << QByteArray("1");
        QTest::newRow("line source") << QByteArray("LineSelector") << QByteArray("Output 2") << QByteArray("Output 3")
                                     << QByteArray("LineSource") << QByteArray("User Output 0");
        QTest::newRow("user output") << QByteArray("UserOutputSelector") << QByteArray("UserOutput2")
                                     << QByteArray("UserOutput0") << QByteArray("UserOutputValue") << QByteArray("1");
        QTest::newRow("strobe") << QByteArray("StrobeSelector") << QByteArray("Strobe1") << QByteArray("Strobe0")
                                << QByteArray("StrobePolarity") << QByteArray("negative");
        QTest::newRow("LUT enable") << QByteArray("LUTSelector") << QByteArray("Blue") << QByteArray("Red")
                                    << QByteArray("LUTEnable") << QByteArray("1");
        QTest::newRow("colour enable") << QByteArray("ColorTransformationSelector") << QByteArray("RGBtoYUV")
                                       << QByteArray("RGBtoRGB") << QByteArray("ColorTransformationEnable")
                                       << QByteArray("1");
        QTest::newRow("colour value selector") << QByteArray("ColorTransformationSelector") << QByteArray("RGBtoHSV")
                                               << QByteArray("RGBtoRGB")
                                               << QByteArray("ColorTransformationValueSelector") << QByteArray("Offset1");
        QTest::newRow("event") << QByteArray("EventSelector") << QByteArray("ExposureEnd") << QByteArray("FrameStart")
                               << QByteArray("EventNotification") << QByteArray("On");
    }

    // The value belongs to the selected entry: another entry shows its own,
    // and switching back shows the written one again.
    void selectors()
    {
        QFETCH(QByteArray, selector);
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        // The colour profile is needed by the balance and colour transformation rows; on the
        // default camera BalanceRatio, for one, is refused as unavailable.
        QVERIFY(open("profile=colour\n"));
        char buf[512] = {};
        QCOMPARE(ZKSimSetValue(m_remote, selector.constData(), b.constData()), 0);
        QCOMPARE(ZKSimGetValue(m_remote, name.constData(), buf, sizeof buf), 0);
        const QByteArray other = buf;
        // If entry b already showed the value, the later check could not tell a separate value
        // from a shared one.
        QVERIFY(other != value);
        // The write goes to entry a, because a selected feature is read and written for the
        // current entry. From here on the test switches to b, which must show its old value, and
        // then back to a.
        QCOMPARE(ZKSimSetValue(m_remote, selector.constData(), a.constData()), 0);
        QCOMPARE(ZKSimSetValue(m_remote, name.constData(), value.constData()), 0);
        QCOMPARE(ZKSimSetValue(m_remote, selector.constData(), b.constData()), 0);
        QCOMPARE(ZKSimGetValue(m_remote, name.constData(), buf, sizeof buf), 0);
        QCOMPARE(QByteArray(buf), other);
        QCOMPARE(ZKSimSetValue(m_remote, selector.constData(), a.constData()), 0);
        QCOMPARE(ZKSimGetValue(m_remote, name.constData(), buf, sizeof buf), 0);
        QCOMPARE(QByteArray(buf).toDouble() == value.toDouble() || QByteArray(buf) == value, true);
    }

    void colourMatrixStartsAsIdentity()
    {
        QVERIFY(open("profile=colour\n"));
        // Gain11 lies on the matrix diagonal and Gain01 beside it, so an identity matrix gives 1.0
        // for the first and 0.0 for the second.
        QCOMPARE(setEnum(m_remote, "ColorTransformationValueSelector", "Gain11"), 0);
        QCOMPARE(floatValue(m_remote, "ColorTransformationValue"), 1.0);
        QCOMPARE(setEnum(m_remote, "ColorTransformationValueSelector", "Gain01"), 0);
        QCOMPARE(floatValue(m_remote, "ColorTransformationValue"), 0.0);
        QCOMPARE(int(info(m_remote, "ColorTransformationValue").notation), 2);
    }

    void lutValueFollowsSelectorAndIndex()
    {
        QVERIFY(open("profile=colour\n"));
        QCOMPARE(setInt(m_remote, "LUTIndex", 100), 0);
        QCOMPARE(intValue(m_remote, "LUTValue"), int64_t(100)); // identity until written
        // Changes the single entry 100 of the Luminance table, which is selected after opening.
        // Entry 101 must keep its identity value 101, and so must entry 100 of the Red table.
        QCOMPARE(setInt(m_remote, "LUTValue", 7), 0);
        QCOMPARE(setInt(m_remote, "LUTIndex", 101), 0);
        QCOMPARE(intValue(m_remote, "LUTValue"), int64_t(101));
        QCOMPARE(setEnum(m_remote, "LUTSelector", "Red"), 0);
        QCOMPARE(setInt(m_remote, "LUTIndex", 100), 0);
        QCOMPARE(intValue(m_remote, "LUTValue"), int64_t(100));
        QCOMPARE(setEnum(m_remote, "LUTSelector", "Luminance"), 0);
        QCOMPARE(intValue(m_remote, "LUTIndex"), int64_t(101)); // the index belongs to its LUT
        // The index was left at 101 before the switch to Red, so it has to be moved back to 100 to
        // find the 7 written earlier.
        QCOMPARE(setInt(m_remote, "LUTIndex", 100), 0);
        QCOMPARE(intValue(m_remote, "LUTValue"), int64_t(7));
    }

    // The [Device] keys shape the table: size, output maximum and index step.
    void lutShapeFollowsDeviceKeys_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int64_t>("indexMax");
        QTest::addColumn<int64_t>("increment");
        QTest::addColumn<int64_t>("valueMax");
        QTest::addColumn<int64_t>("index");
        QTest::addColumn<int64_t>("value");
        QTest::newRow("default") << QByteArray() << int64_t(4095) << int64_t(1) << int64_t(4095) << int64_t(1234)
                                 << int64_t(1234);
        QTest::newRow("8-bit output") << QByteArray("lutValueMax = 255\n") << int64_t(4095) << int64_t(1)
                                      << int64_t(255) << int64_t(4095) << int64_t(255);
        QTest::newRow("8-bit output, index 17") << QByteArray("lutValueMax = 255\n") << int64_t(4095) << int64_t(1)
                                                << int64_t(255) << int64_t(17) << int64_t(1);
        QTest::newRow("step 2") << QByteArray("lutIndexIncrement = 2\n") << int64_t(4095) << int64_t(2)
                                << int64_t(4095) << int64_t(2048) << int64_t(2048);
        QTest::newRow("256 entries") << QByteArray("lutSize = 256\nlutValueMax = 255\n") << int64_t(255)
                                     << int64_t(1) << int64_t(255) << int64_t(200) << int64_t(200);
    }

    void lutShapeFollowsDeviceKeys()
    {
        QFETCH(QByteArray, extra);
        QFETCH(int64_t, indexMax);
        QFETCH(int64_t, increment);
        QFETCH(int64_t, valueMax);
        QFETCH(int64_t, index);
        QFETCH(int64_t, value);
        // The row's keys are placed in front of the line that switches the table on. Without the
        // "lut" feature there would be no table to shape.
        QVERIFY(open(extra + "features = lut\n"));
        const ZK_FEATURE_INFO indexInfo = info(m_remote, "LUTIndex");
        QCOMPARE(indexInfo.intMin, int64_t(0));
        QCOMPARE(indexInfo.intMax, indexMax);
        QCOMPARE(indexInfo.intIncrement, increment);
        QCOMPARE(info(m_remote, "LUTValue").intMax, valueMax);
        // The chosen index has to lie on the row's step: with an increment of 2 the row uses the
        // even index 2048.
        QCOMPARE(setInt(m_remote, "LUTIndex", index), 0);
        QCOMPARE(intValue(m_remote, "LUTValue"), value);
        QCOMPARE(setInt(m_remote, "LUTValue", valueMax), 0);
        QCOMPARE(intValue(m_remote, "LUTValue"), valueMax);
        // One above the maximum has to fail, while the maximum itself was accepted just before.
        // Together they pin the limit exactly.
        QVERIFY(setInt(m_remote, "LUTValue", valueMax + 1) != 0);
    }

    // Mode, sources and the starting source follow the line's name.
    void linesFollowTheirNames_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArrayList>("sources"); // empty: LineSource unavailable
        QTest::addColumn<QByteArray>("source");
        const QByteArrayList sequencer {"Off", "Input 1", "Input 2", "Software"};
        const QByteArrayList trigger {"Off", "Input 1", "Input 2", "SeqPulse A", "SeqPulse B"};
        const QByteArrayList output {"Off", "PWM 0", "PWM 1", "PWM 2", "PWM 3", "SeqPulse A", "SeqPulse B",
                                     "Exposure Active", "User Output 0", "Strobe 0"};
        QTest::newRow("input") << QByteArray() << QByteArray("Input 1") << QByteArray("Input") << QByteArrayList()
                               << QByteArray();
        QTest::newRow("sequencer") << QByteArray() << QByteArray("Sequencer Start") << QByteArray("Input") << sequencer
                                   << QByteArray("Off");
        QTest::newRow("trigger") << QByteArray() << QByteArray("Camera Trigger") << QByteArray("Input") << trigger
                                 << QByteArray("Input 1");
        QTest::newRow("output 1") << QByteArray() << QByteArray("Output 1") << QByteArray("Output") << output
                                  << QByteArray("Exposure Active");
        QTest::newRow("output 4") << QByteArray() << QByteArray("Output 4") << QByteArray("Output") << output
                                  << QByteArray("Off");
        const QByteArray three("lines = Input 1, Output 0, Sequencer Trigger\n");
        QTest::newRow("output 0") << three << QByteArray("Output 0") << QByteArray("Output") << output
                                  << QByteArray("Off");
        QTest::newRow("sequencer before trigger") << three << QByteArray("Sequencer Trigger") << QByteArray("Input")
                                                  << sequencer << QByteArray("Off");
        QTest::newRow("lower-case trigger") << QByteArray("lines = ext trigger\n") << QByteArray("ext trigger")
                                            << QByteArray("Input") << trigger << QByteArray("Input 1");
    }

    void linesFollowTheirNames()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, mode);
        QFETCH(QByteArrayList, sources);
        QFETCH(QByteArray, source);
        QVERIFY(open(extra));
        // Mode, source and source list are read for the selected line, so the selection has to
        // come first.
        QCOMPARE(setEnum(m_remote, "LineSelector", line.constData()), 0);
        char buf[512] = {};
        QCOMPARE(ZKSimGetValue(m_remote, "LineMode", buf, sizeof buf), 0);
        QCOMPARE(QByteArray(buf), mode);
        // This local record hides the helper info(), which is why the SDK is called directly here.
        ZK_FEATURE_INFO info;
        QCOMPARE(ZKFeatureGetInfo(m_remote, feature(m_remote, "LineSource"), &info), 0);
        QCOMPARE(bool(info.isAvailable), !sources.isEmpty());
        // A plain input has no source to choose. The row ends here, since the feature is
        // unavailable and has no list to compare.
        if (sources.isEmpty())
            return;
        QByteArrayList names;
        char name[256] = {};
        int64_t value = 0;
        // Goes on until the first index without an entry. The entry's value has to equal its
        // index, since these entries are numbered from 0 without gaps.
        for (uint32_t k = 0; ZKFeatureEnumSubFeatures(m_remote, feature(m_remote, "LineSource"), k, name, sizeof name,
                                                      &value) == 0;
             ++k) {
            QCOMPARE(value, int64_t(k));
            names << name;
        }
        QCOMPARE(names, sources);
        QCOMPARE(ZKSimGetValue(m_remote, "LineSource", buf, sizeof buf), 0);
        QCOMPARE(QByteArray(buf), source);
        // A source the line does not offer is refused.
        QVERIFY(setEnum(m_remote, "LineSource", "No Such Source") != 0);
    }

    void lineSetFromTheDescription()
    {
        QVERIFY(open("lines = Input 1, Output 0, Sequencer Trigger\n"));
        QByteArrayList names;
        char name[256] = {};
        int64_t value = 0;
        for (uint32_t k = 0;
             ZKFeatureEnumSubFeatures(m_remote, feature(m_remote, "LineSelector"), k, name, sizeof name, &value) == 0; ++k) {
            QCOMPARE(value, int64_t(k));
            names << name;
        }
        // The lines appear in the order of the description, and that order fixes their numbers and
        // so their bits in LineStatusAll.
        QCOMPARE(names, (QByteArrayList {"Input 1", "Output 0", "Sequencer Trigger"}));
        ZK_FEATURE_INFO info;
        QCOMPARE(ZKFeatureGetInfo(m_remote, feature(m_remote, "LineStatusAll"), &info), 0);
        // One bit for each line: three lines give 2^3 - 1 = 7.
        QCOMPARE(info.intMax, int64_t(7));
    }

    // A line routed from "Input 1" reads as that input reads, inverted or not.
    void routedLineFollowsItsInput()
    {
        QVERIFY(open());
        QCOMPARE(setEnum(m_remote, "LineSelector", "Input 1"), 0);
        // Inverts "Input 1", so the comparison below also shows that the routed line takes the
        // input's level after inversion.
        QCOMPARE(ZKFeatureSetValueBool(m_remote, feature(m_remote, "LineInverter"), true, true), 0);
        bool seenHigh = false;
        bool seenLow = false;
        bool agreed = true;
        // The simulated input changes with time, so the test polls until it has seen both levels,
        // for at most 30 seconds. Without both, agreement could come from a line that never moves.
        const bool both = QTest::qWaitFor([&] {
            // Both levels are taken from one read. Two separate reads could fall on either side of
            // a change and disagree though the routing is right.
            const int64_t all = intValue(m_remote, "LineStatusAll");
            agreed = agreed && bool(all & 8) == bool(all & 1); // "Camera Trigger" (line 3) starts on "Input 1"
            (all & 1 ? seenHigh : seenLow) = true;
            return seenHigh && seenLow;
        }, 30000);
        QVERIFY(agreed);
        QVERIFY(both);
    }

    // Tests pin the line levels; a negative value and ZKSimReset free them.
    void pinnedLineLevels()
    {
        QVERIFY(open("lines = Input 1, Output 1, Output 2\n"));
        // Bit 0 is "Input 1" and bit 2 "Output 2", so 0b101 sets the first and third line high and
        // leaves "Output 1" low.
        QCOMPARE(ZKSimSetLineLevels(m_remote, 0b101), 0);
        // Reads several times, because a pinned level has to stay put where a simulated one might
        // change between reads.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(intValue(m_remote, "LineStatusAll"), int64_t(0b101));
        QCOMPARE(setEnum(m_remote, "LineSelector", "Output 1"), 0);
        bool b = true;
        // The single-line status has to agree with the pinned mask too: "Output 1" is bit 1, which
        // is clear in 0b101.
        QCOMPARE(ZKFeatureGetValueBool(m_remote, feature(m_remote, "LineStatus"), &b, false, false), 0);
        QVERIFY(!b);
        QCOMPARE(setEnum(m_remote, "LineSelector", "Output 2"), 0);
        QCOMPARE(ZKFeatureGetValueBool(m_remote, feature(m_remote, "LineStatus"), &b, false, false), 0);
        QVERIFY(b);
        // Bits past the last line are not there.
        QCOMPARE(ZKSimSetLineLevels(m_remote, 0xFF), 0);
        // Eight bits were pinned but only three lines exist, so 0xFF is cut to 7.
        QCOMPARE(intValue(m_remote, "LineStatusAll"), int64_t(7));
        // Back to the simulated levels: Output 1 follows Exposure Active, low while not acquiring.
        QCOMPARE(ZKSimSetLineLevels(m_remote, -1), 0);
        QVERIFY(!(intValue(m_remote, "LineStatusAll") & 2));
        // Pins "Output 1" high, so that the low level read after the reset shows that the pin is
        // gone. The remote handle stays usable across ZKSimReset.
        QCOMPARE(ZKSimSetLineLevels(m_remote, 2), 0);
        QCOMPARE(ZKSimReset(), 0);
        QVERIFY(!(intValue(m_remote, "LineStatusAll") & 2));
        QCOMPARE(ZKSimSetLineLevels(0, 1), ZK_ERR_INVALID_HANDLE);
    }

    // The rows vary only the capacity; the two starting segments are expected either way.
    void sequencerStartsWithTwoSegments_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int64_t>("capacity");
        QTest::newRow("default") << QByteArray() << int64_t(16);
        QTest::newRow("capacity 8") << QByteArray("sequencerCapacity = 8\n") << int64_t(8);
    }

    void sequencerStartsWithTwoSegments()
    {
        QFETCH(QByteArray, extra);
        QFETCH(int64_t, capacity);
        QVERIFY(open(extra + "features = sequencer\n"));
        ZK_FEATURE_INFO info;
        QCOMPARE(ZKFeatureGetInfo(m_remote, feature(m_remote, "SeqCount"), &info), 0);
        QCOMPARE(info.intMin, int64_t(0));
        QCOMPARE(info.intMax, capacity);
        QCOMPARE(intValue(m_remote, "SeqCount"), int64_t(2));
        QCOMPARE(ZKFeatureGetInfo(m_remote, feature(m_remote, "SeqSelector"), &info), 0);
        // The selector counts from 0, so two segments allow 0 and 1.
        QCOMPARE(info.intMax, int64_t(1));
        // Selects the second segment; the values compared below belong to it and not to the first.
        QCOMPARE(setInt(m_remote, "SeqSelector", 1), 0);
        // The PWM change points are quarters of the interval, rounded down: 66666 / 4 = 16666.5
        // gives 16666, two quarters are 33333, three are 49999.5 and give 49999, and four are the
        // whole 66666.
        const QList<QPair<QByteArray, int64_t>> expected {
            {"SeqInterval", 66666}, {"SeqPulseAStart", 0},  {"SeqPulseAStop", 33333}, {"SeqPulseBStart", 0},
            {"SeqPulseBStop", 66666}, {"PWMMax", 66666},    {"PWMChange0", 16666},    {"PWMChange1", 33333},
            {"PWMChange2", 49999},    {"PWMChange3", 66666}};
        for (const auto& e : expected)
            QCOMPARE(intValue(m_remote, e.first.constData()), e.second);
        // The count has to grow first, because it limits the selector. With two segments,
        // selecting capacity - 1 would be out of range.
        QCOMPARE(setInt(m_remote, "SeqCount", capacity), 0);
        QCOMPARE(setInt(m_remote, "SeqSelector", capacity - 1), 0);
        QVERIFY(setInt(m_remote, "SeqCount", capacity + 1) != 0);
    }

    void userOutputsAllMirrorsValues()
    {
        QVERIFY(open());
        // 5 is 0b101, so user outputs 0 and 2 are on and 1 is off. The test uses both: output 2
        // through the selector, output 0 as the source of a line.
        QCOMPARE(setInt(m_remote, "UserOutputValueAll", 5), 0);
        QCOMPARE(setEnum(m_remote, "UserOutputSelector", "UserOutput2"), 0);
        bool b = false;
        QCOMPARE(ZKFeatureGetValueBool(m_remote, feature(m_remote, "UserOutputValue"), &b, false, false), 0);
        QVERIFY(b);
        // An output line driven by a user output shows it in the line status
        // ("Output 3" is line 6 of the default set).
        QCOMPARE(setEnum(m_remote, "LineSelector", "Output 3"), 0);
        QCOMPARE(setEnum(m_remote, "LineSource", "User Output 0"), 0);
        QCOMPARE(ZKFeatureGetValueBool(m_remote, feature(m_remote, "LineStatus"), &b, false, false), 0);
        QVERIFY(b);
        QVERIFY(intValue(m_remote, "LineStatusAll") & 64);
        QCOMPARE(ZKFeatureSetValueBool(m_remote, feature(m_remote, "LineInverter"), true, true), 0);
        // The user output is still on, so the bit can only have cleared through the inverter.
        QVERIFY(!(intValue(m_remote, "LineStatusAll") & 64));
    }

    void dependentLimits()
    {
        QVERIFY(open());
        QCOMPARE(setInt(m_remote, "Width", 1024), 0);
        // Width and offset share the 1280 pixels of the sensor: a width of 1024 leaves 1280 - 1024
        // = 256 for the offset.
        QCOMPARE(info(m_remote, "OffsetX").intMax, int64_t(256));
        QCOMPARE(setInt(m_remote, "OffsetX", 256), 0);
        // The limit works the other way as well. With an offset of 256, the width may not grow
        // beyond 1024.
        QCOMPARE(info(m_remote, "Width").intMax, int64_t(1024));
        QCOMPARE(intValue(m_remote, "WidthMax"), int64_t(1024));
        // 1040 and 272 are each one step of 16 above their limit. They fit the increment, so only
        // the dependent maximum can refuse them.
        QCOMPARE(setInt(m_remote, "Width", 1040), int(ZK_ERR_INVALID_PARAMETER));
        QCOMPARE(setInt(m_remote, "OffsetX", 272), int(ZK_ERR_INVALID_PARAMETER));
        // The offset has to go back to 0 first; while it is 256, a width of 1280 would be refused.
        QCOMPARE(setInt(m_remote, "OffsetX", 0), 0);
        QCOMPARE(setInt(m_remote, "Width", 1280), 0);
        // PayloadSize follows the format, on the camera and on the stream.
        QCOMPARE(setInt(m_remote, "Height", 100), 0);
        QCOMPARE(setEnum(m_remote, "PixelFormat", "Mono16"), 0);
        // Mono16 takes two bytes a pixel: 1280 * 100 * 2 = 256000.
        QCOMPARE(intValue(m_remote, "PayloadSize"), int64_t(1280 * 100 * 2));
        QCOMPARE(intValue(m_stream, "PayloadSize"), int64_t(1280 * 100 * 2));
        QCOMPARE(setEnum(m_remote, "PixelFormat", "Mono12Packed"), 0);
        // A packed 12-bit pixel takes one and a half bytes: 1280 * 100 * 3 / 2 = 192000.
        QCOMPARE(intValue(m_remote, "PayloadSize"), int64_t(1280 * 100 * 3 / 2));
        QCOMPARE(enumValue(m_remote, "PixelSize"), QByteArray("Bpp12"));
    }

    // Image size, format and map selection are locked while exposure and gain stay writable, so
    // the rows cover both outcomes.
    void tlParamsLocked_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("locked");
        QTest::newRow("Width") << QByteArray("Width") << true;
        QTest::newRow("Height") << QByteArray("Height") << true;
        QTest::newRow("OffsetY") << QByteArray("OffsetY") << true;
        QTest::newRow("PixelFormat") << QByteArray("PixelFormat") << true;
        QTest::newRow("Shading_MapSelect") << QByteArray("Shading_MapSelect") << true;
        QTest::newRow("LUTSelector") << QByteArray("LUTSelector") << true;
        QTest::newRow("ExposureTime") << QByteArray("ExposureTime") << false;
        QTest::newRow("Gain") << QByteArray("Gain") << false;
    }

    void tlParamsLocked()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, locked);
        // Both extra features are switched on because the rows for Shading_MapSelect and
        // LUTSelector need them.
        QVERIFY(open("features=blockShading, lut\n"));
        Recorder rec;
        const ZK_HANDLE f = feature(m_remote, name.constData());
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, f, &rec, &Recorder::callback), 0);
        QCOMPARE(setInt(m_remote, "TLParamsLocked", 1), 0);
        QCOMPARE(int(info(m_remote, name.constData()).isReadOnly), locked ? 1 : 0);
        // A callback is expected only where the lock changes the feature; a feature that stays
        // writable must not be reported.
        QCOMPARE(rec.saw(name.toStdString()), locked);
        QCOMPARE(setInt(m_remote, "TLParamsLocked", 0), 0);
        // Releasing the lock makes all the rows' features writable again, whether or not the lock
        // had touched them.
        QCOMPARE(int(info(m_remote, name.constData()).isReadOnly), 0);
        QCOMPARE(ZKFeatureUnRegisterInvalidateCB(m_remote, f), 0);
    }

    void lockedWriteRefused()
    {
        QVERIFY(open());
        QCOMPARE(setInt(m_remote, "TLParamsLocked", 1), 0);
        QCOMPARE(setInt(m_remote, "Width", 640), int(ZK_ERR_ACCESS_DENIED));
        QCOMPARE(setEnum(m_remote, "PixelFormat", "Mono16"), int(ZK_ERR_ACCESS_DENIED));
        // Loading a user set writes Width, among others, as userSets shows, so the lock has to
        // refuse the command as well as direct writes.
        QCOMPARE(ZKFeatureCommandExecute(m_remote, feature(m_remote, "UserSetLoad"), 2000, false),
                 int(ZK_ERR_ACCESS_DENIED));
        // The stream has its own lock.
        QCOMPARE(setInt(m_stream, "TLParamsLocked", 1), 0);
        QCOMPARE(intValue(m_stream, "TLParamsLocked"), int64_t(1));
        QCOMPARE(intValue(m_remote, "TLParamsLocked"), int64_t(1));
        QCOMPARE(int(info(m_remote, "TLParamsLocked").visibility), 3);
    }

    // PixelFormat entry values are PFNC codes; by name, by value and by index.
    void enumerations()
    {
        // The list is deliberately not in the order of the codes: Mono10Packed stands last
        // although its code is lower than the one before Mono16. Entry indices therefore follow
        // the description and not the value.
        QVERIFY(open("pixelFormats=Mono8, Mono10, Mono12, Mono12Packed, Mono16, Mono10Packed\n"));
        const ZK_HANDLE f = feature(m_remote, "PixelFormat");
        const struct {
            const char* name;
            int64_t value;
        } expected[] = {{"Mono8", 0x01080001}, {"Mono10", 0x01100003}, {"Mono12", 0x01100005},
                        {"Mono12Packed", 0x010C0006}, {"Mono16", 0x01100007}, {"Mono10Packed", 0x010C0004}};
        for (uint32_t i = 0; i < 6; ++i) {
            char name[256] = {};
            int64_t value = 0;
            QCOMPARE(ZKFeatureEnumSubFeatures(m_remote, f, i, name, 256, &value), 0);
            QCOMPARE(QByteArray(name), QByteArray(expected[i].name));
            QCOMPARE(value, expected[i].value);
            // The call is made with a 512-byte and a 256-byte buffer, and once without a value
            // pointer, which may be left null when only the name is wanted.
            char name512[512] = {};
            QCOMPARE(ZKFeatureEnumSubFeatures(m_remote, f, i, name512, 512, nullptr), 0);
            QCOMPARE(QByteArray(name512), QByteArray(expected[i].name));
        }
        char name[256] = {};
        // Six entries have the indices 0 to 5, so 6 is the first one past the end.
        QCOMPARE(ZKFeatureEnumSubFeatures(m_remote, f, 6, name, 256, nullptr), int(ZK_ERR_NO_DATA));
        QCOMPARE(ZkTestSupport::int32At(info(m_remote, "PixelFormat"), 2124), 6);

        QCOMPARE(ZKFeatureSetValueEnum(m_remote, f, "Mono12Packed", true), 0);
        int64_t v = 0;
        QCOMPARE(ZKFeatureGetValueInt64Enum(m_remote, f, &v, true, false), 0);
        QCOMPARE(v, int64_t(0x010C0006));
        // enumIndex is the entry's position, here the fourth, and not its PFNC code. Code that
        // wants the code has to use the value getter.
        QCOMPARE(info(m_remote, "PixelFormat").enumIndex, 3);
        QCOMPARE(ZKFeatureSetValueInt64Enum(m_remote, f, 0x01100003, true), 0);
        QCOMPARE(enumValue(m_remote, "PixelFormat"), QByteArray("Mono10"));
        QCOMPARE(info(m_remote, "PixelFormat").enumIndex, 1);
        // RGB8 is a known format elsewhere but not in this camera's list, and 1 is an index and
        // not a PFNC code. Both are refused, and Mono10 stays selected.
        QCOMPARE(ZKFeatureSetValueEnum(m_remote, f, "RGB8", true), int(ZK_ERR_INVALID_VALUE));
        QCOMPARE(ZKFeatureSetValueInt64Enum(m_remote, f, 1, true), int(ZK_ERR_INVALID_VALUE));
        QCOMPARE(enumValue(m_remote, "PixelFormat"), QByteArray("Mono10"));
        // Other enumerations: values are the indices (the viewer writes indices).
        const ZK_HANDLE us = feature(m_remote, "UserSetSelector");
        QCOMPARE(ZKFeatureEnumSubFeatures(m_remote, us, 2, name, 256, &v), 0);
        QCOMPARE(QByteArray(name), QByteArray("UserSet2"));
        QCOMPARE(v, int64_t(2));
        // A name that does not fit.
        char tiny[4] = {};
        // Entry 3 is "Mono12Packed", which needs 12 characters and a terminator, so four bytes
        // have to be refused.
        QCOMPARE(ZKFeatureEnumSubFeatures(m_remote, f, 3, tiny, sizeof tiny, nullptr), int(ZK_ERR_BUFFER_TOO_SMALL));
    }

    // Entries the tool windows pick by their exact text.
    void entriesPickedByText_data()
    {
        QTest::addColumn<QByteArray>("feature");
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("exposure mode") << QByteArray("ExposureMode") << 1u << QByteArray("Trigger Width");
        QTest::newRow("trigger mode") << QByteArray("TriggerMode") << 1u << QByteArray("On");
        QTest::newRow("trigger source") << QByteArray("TriggerSource") << 2u << QByteArray("Line 1");
        QTest::newRow("sequencer trigger mode") << QByteArray("SeqTriggermode") << 0u
                                                << QByteArray("Trigger on high level");
        QTest::newRow("strobe active high") << QByteArray("StrobePolarity") << 0u << QByteArray("positive");
        QTest::newRow("strobe active low") << QByteArray("StrobePolarity") << 1u << QByteArray("negative");
    }

    void entriesPickedByText()
    {
        QFETCH(QByteArray, feature);
        QFETCH(uint32_t, index);
        QFETCH(QByteArray, entry);
        QVERIFY(open());
        char name[256] = {};
        int64_t value = -1;
        // The class name is needed because the fetched column "feature" hides the helper of the
        // same name.
        QCOMPARE(ZKFeatureEnumSubFeatures(m_remote, tst_ZkFeatures::feature(m_remote, feature.constData()), index, name, 256,
                                          &value),
                 0);
        QCOMPARE(QByteArray(name), entry);
        QCOMPARE(value, int64_t(index));
    }

    void pixelSizeFollowsFormat_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QByteArray>("filter");
        QTest::newRow("BayerRG8") << QByteArray("BayerRG8") << QByteArray("Bpp8") << QByteArray("BayerRG");
        QTest::newRow("BayerRG10") << QByteArray("BayerRG10") << QByteArray("Bpp10") << QByteArray("BayerRG");
        QTest::newRow("BayerRG12Packed") << QByteArray("BayerRG12Packed") << QByteArray("Bpp12") << QByteArray("BayerRG");
        QTest::newRow("BayerRG16") << QByteArray("BayerRG16") << QByteArray("Bpp16") << QByteArray("BayerRG");
        QTest::newRow("Mono8") << QByteArray("Mono8") << QByteArray("Bpp8") << QByteArray("None");
    }

    void pixelSizeFollowsFormat()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, size);
        QFETCH(QByteArray, filter);
        // The description lists the formats of all rows; a format missing from this line would be
        // refused by the write below.
        QVERIFY(open("profile=colour\npixelFormats=BayerRG8, BayerRG10, BayerRG12Packed, BayerRG16, Mono8\n"));
        Recorder rec;
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, feature(m_remote, "PixelSize"), &rec, &Recorder::callback), 0);
        QCOMPARE(setEnum(m_remote, "PixelFormat", format.constData()), 0);
        QCOMPARE(enumValue(m_remote, "PixelSize"), size);
        QCOMPARE(enumValue(m_remote, "PixelColorFilter"), filter);
        // PixelSize is never written here. Its callback has to come from the write to PixelFormat,
        // on which it depends.
        QVERIFY(rec.saw("PixelSize"));
    }

    void commands()
    {
        QVERIFY(open());
        const ZK_HANDLE latch = feature(m_remote, "TimestampLatch");
        QCOMPARE(ZKFeatureCommandExecute(m_remote, latch, 2000, false), 0);
        const int64_t first = intValue(m_remote, "TimestampLatchValue");
        // The latched time has to be larger than 32 bits can hold, so a reader that cuts the value
        // to 32 bits would be noticed.
        QVERIFY(first > (int64_t(1) << 32));
        QCOMPARE(ZKFeatureCommandExecute(m_remote, latch, 2000, false), 0);
        // Equal values are allowed, since two latches may fall on the same tick of the clock; only
        // a step back is wrong.
        QVERIFY(intValue(m_remote, "TimestampLatchValue") >= first);
        // TriggerSoftware exists only while the trigger source is Software.
        const ZK_HANDLE sw = feature(m_remote, "TriggerSoftware");
        QCOMPARE(int(info(m_remote, "TriggerSoftware").isAvailable), 0);
        // The handle was fetched while the command was unavailable and is used again after the
        // source changes, so availability does not alter the handle.
        QCOMPARE(ZKFeatureCommandExecute(m_remote, sw, 2000, false), int(ZK_ERR_NOT_AVAILABLE));
        QCOMPARE(setEnum(m_remote, "TriggerSource", "Software"), 0);
        QCOMPARE(int(info(m_remote, "TriggerSoftware").isAvailable), 1);
        QCOMPARE(ZKFeatureCommandExecute(m_remote, sw, 2000, false), 0);
        QCOMPARE(ZKFeatureCommandExecute(m_remote, feature(m_remote, "AcquisitionStart"), 2000, false), 0);
        // Starting twice in a row is accepted, and one stop follows.
        QCOMPARE(ZKFeatureCommandExecute(m_remote, feature(m_remote, "AcquisitionStart"), 2000, false), 0);
        QCOMPARE(ZKFeatureCommandExecute(m_remote, feature(m_remote, "AcquisitionStop"), 2000, false), 0);
        QCOMPARE(ZKFeatureCommandExecute(m_remote, feature(m_remote, "DeviceReset"), 2000, false), 0);
        // A command is not a value.
        int64_t v = 0;
        QCOMPARE(ZKFeatureGetValueInt64(m_remote, latch, &v, false, false), int(ZK_ERR_INVALID_PARAMETER));
    }

    void commandTimeout()
    {
        QVERIFY(open());
        // The simulated command takes far longer than the limit of 5 passed below, so the time-out
        // does not depend on how fast the machine is.
        QCOMPARE(ZKSimSetCommandDuration(m_remote, "UserSetSave", 60000), 0);
        // A set other than Default has to be selected, because saving to Default is refused and
        // would hide the time-out.
        QCOMPARE(setEnum(m_remote, "UserSetSelector", "UserSet1"), 0);
        QCOMPARE(ZKFeatureCommandExecute(m_remote, feature(m_remote, "UserSetSave"), 5, false), int(ZK_ERR_TIMEOUT));
        // With the delay removed the same call and limit succeed, so the earlier time-out leaves
        // the command usable.
        QCOMPARE(ZKSimSetCommandDuration(m_remote, "UserSetSave", 0), 0);
        QCOMPARE(ZKFeatureCommandExecute(m_remote, feature(m_remote, "UserSetSave"), 5, false), 0);
    }

    void userSets()
    {
        QVERIFY(open());
        Recorder rec;
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, feature(m_remote, "Width"), &rec, &Recorder::callback), 0);
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, feature(m_remote, "Gain"), &rec, &Recorder::callback), 0);
        const ZK_HANDLE save = feature(m_remote, "UserSetSave"), load = feature(m_remote, "UserSetLoad");
        QCOMPARE(ZKFeatureCommandExecute(m_remote, save, 2000, false), int(ZK_ERR_ACCESS_DENIED)); // Default
        QCOMPARE(setEnum(m_remote, "UserSetSelector", "UserSet1"), 0);
        QCOMPARE(setInt(m_remote, "Width", 640), 0);
        QCOMPARE(ZKFeatureSetValueFloat(m_remote, feature(m_remote, "ExposureTime"), 777.0, true), 0);
        QCOMPARE(ZKFeatureCommandExecute(m_remote, save, 2000, false), 0);
        // Moves both values away from what was saved. Otherwise the load would have nothing to
        // change and would prove nothing.
        QCOMPARE(setInt(m_remote, "Width", 320), 0);
        QCOMPARE(ZKFeatureSetValueFloat(m_remote, feature(m_remote, "ExposureTime"), 50.0, true), 0);
        // Drops the callbacks of the writes above, so that what is seen next comes from the load
        // alone.
        rec.clear();
        QCOMPARE(ZKFeatureCommandExecute(m_remote, load, 2000, false), 0);
        QCOMPARE(intValue(m_remote, "Width"), int64_t(640));
        QCOMPARE(floatValue(m_remote, "ExposureTime"), 777.0);
        QVERIFY(rec.saw("Width"));
        QVERIFY(!rec.saw("Gain")); // unchanged
        // The load restores the camera's values but leaves the chosen set selected.
        QCOMPARE(enumValue(m_remote, "UserSetSelector"), QByteArray("UserSet1"));
        // The factory set.
        QCOMPARE(setEnum(m_remote, "UserSetSelector", "Default"), 0);
        QCOMPARE(ZKFeatureCommandExecute(m_remote, load, 2000, false), 0);
        // 1280 and 10000 are the values the camera starts with, so loading Default undoes the
        // changes made above.
        QCOMPARE(intValue(m_remote, "Width"), int64_t(1280));
        QCOMPARE(floatValue(m_remote, "ExposureTime"), 10000.0);
    }

    // A write invalidates the feature and what depends on it.
    void invalidationDependents_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArrayList>("invalidated");
        QTest::addColumn<QByteArrayList>("untouched");
        QTest::newRow("Width") << QByteArray("Width") << QByteArray("640")
                               << QByteArrayList {"Width", "PayloadSize", "OffsetX", "AcquisitionResultingFrameRate"}
                               << QByteArrayList {"Height", "Gain"};
        QTest::newRow("OffsetX") << QByteArray("OffsetX") << QByteArray("16")
                                 << QByteArrayList {"OffsetX", "WidthMax", "Width"} << QByteArrayList {"Height", "OffsetY"};
        QTest::newRow("PixelFormat") << QByteArray("PixelFormat") << QByteArray("Mono16")
                                     << QByteArrayList {"PayloadSize", "PixelSize"} << QByteArrayList {"Width"};
        QTest::newRow("TriggerSelector") << QByteArray("TriggerSelector") << QByteArray("AcquisitionStart")
                                         << QByteArrayList {"TriggerMode", "TriggerSource", "TriggerSoftware"}
                                         << QByteArrayList {"ExposureTime"};
        // LineStatusAll covers all lines at once, so choosing another line does not change it,
        // while the per-line features do change.
        QTest::newRow("LineSelector") << QByteArray("LineSelector") << QByteArray("Input 2")
                                      << QByteArrayList {"LineMode", "LineInverter", "LineStatus", "LineSource"}
                                      << QByteArrayList {"LineStatusAll"};
        QTest::newRow("frame-rate enable") << QByteArray("AcquisitionFrameRateEnable") << QByteArray("0")
                                           << QByteArrayList {"AcquisitionFrameRate"} << QByteArrayList {"Width"};
        // The resulting frame rate follows exposure, frame rate and image size.
        QTest::newRow("ExposureTime") << QByteArray("ExposureTime") << QByteArray("50000")
                                      << QByteArrayList {"ExposureTime", "AcquisitionResultingFrameRate"}
                                      << QByteArrayList {"Width", "PayloadSize"};
        QTest::newRow("AcquisitionFrameRate") << QByteArray("AcquisitionFrameRate") << QByteArray("12.5")
                                              << QByteArrayList {"AcquisitionResultingFrameRate"}
                                              << QByteArrayList {"ExposureTime"};
        QTest::newRow("Height") << QByteArray("Height") << QByteArray("512")
                                << QByteArrayList {"AcquisitionResultingFrameRate", "PayloadSize"}
                                << QByteArrayList {"ExposureTime"};
        QTest::newRow("TLParamsLocked") << QByteArray("TLParamsLocked") << QByteArray("1")
                                        << QByteArrayList {"Width", "Height", "PixelFormat", "OffsetX"}
                                        << QByteArrayList {"Gain"};
    }

    void invalidationDependents()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, value);
        QFETCH(QByteArrayList, invalidated);
        QFETCH(QByteArrayList, untouched);
        QVERIFY(open());
        // At the full width of 1280 the offset could only be 0, and the row that writes 16 would
        // be refused. It is done before the callbacks are registered, so this write is not
        // recorded.
        QCOMPARE(setInt(m_remote, "Width", 1024), 0); // room for OffsetX
        Recorder rec;
        // One recorder serves all the features; it tells them apart by the name passed to the
        // callback.
        for (const QByteArray& n : invalidated + untouched)
            QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, feature(m_remote, n.constData()), &rec, &Recorder::callback), 0);
        QCOMPARE(ZKSimSetValue(m_remote, written.constData(), value.constData()), 0);
        // No waiting is needed, because init() put callbacks on the calling thread, so they have
        // finished when the write returns.
        for (const QByteArray& n : invalidated)
            QVERIFY2(rec.saw(n.toStdString()), n.constData());
        for (const QByteArray& n : untouched)
            QVERIFY2(!rec.saw(n.toStdString()), n.constData());
    }

    void callbackThread_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("notifier") << int(ZKSIM_CALLBACKS_NOTIFIER);
        QTest::newRow("calling") << int(ZKSIM_CALLBACKS_CALLING);
        QTest::newRow("foreign") << int(ZKSIM_CALLBACKS_FOREIGN);
    }

    // Callbacks re-enter the SDK without deadlock, on the chosen thread.
    void callbackThread()
    {
        QFETCH(int, mode);
        QVERIFY(open());
        QCOMPARE(ZKSimSetCallbackThread(mode), 0);
        Recorder rec;
        // Switches on the re-entrant calls. An SDK that held a lock during a callback could hang
        // here.
        rec.module = m_remote;
        const ZK_HANDLE w = feature(m_remote, "Width"), p = feature(m_remote, "PayloadSize");
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, w, &rec, &Recorder::callback), 0);
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, p, &rec, &Recorder::callback), 0);
        QCOMPARE(setInt(m_remote, "Width", 640), 0);
        if (mode == ZKSIM_CALLBACKS_CALLING) {
            // In this mode both callbacks have to be done when the write returns, so there is no
            // polling; the other modes deliver later from another thread.
            QCOMPARE(rec.count.load(), 2);
        } else {
            QTRY_COMPARE(rec.count.load(), 2);
        }
        // Both features are integers, so each callback also has to read its value successfully to
        // be counted.
        QCOMPARE(rec.reentrant.load(), 2);
        std::lock_guard<std::mutex> lock(rec.mutex);
        QCOMPARE(rec.threads.size(), size_t(1));
        // Compares two truth values: the callback thread is the test's own exactly when the mode
        // says so. A notifier that ran on this thread would fail as much as the reverse.
        QCOMPARE(*rec.threads.begin() == std::this_thread::get_id(), mode == ZKSIM_CALLBACKS_CALLING);
        QCOMPARE(ZKFeatureUnRegisterInvalidateCB(m_remote, w), 0);
        QCOMPARE(ZKFeatureUnRegisterInvalidateCB(m_remote, p), 0);
    }

    void registrationRules()
    {
        QVERIFY(open());
        Recorder a, b;
        const ZK_HANDLE w = feature(m_remote, "Width");
        // Never registered: harmless.
        QCOMPARE(ZKFeatureUnRegisterInvalidateCB(m_remote, w), 0);
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, w, &a, &Recorder::callback), 0);
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, w, &b, &Recorder::callback), 0); // replaces
        QCOMPARE(setInt(m_remote, "Width", 640), 0);
        // One feature holds one registration on a handle. The second call replaces the first, so
        // only b sees the write.
        QCOMPARE(a.count.load(), 0);
        QCOMPARE(b.count.load(), 1);
        QCOMPARE(ZKFeatureUnRegisterInvalidateCB(m_remote, w), 0);
        QCOMPARE(setInt(m_remote, "Width", 320), 0);
        // The count stays at 1 although Width was written again, since the registration has been
        // taken off.
        QCOMPARE(b.count.load(), 1);
        // Registrations end with the handle they were made on.
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, w, &a, &Recorder::callback), 0);
        // Closing the local device also ends the remote handle and the registrations made on it.
        // The camera is reopened below, and a write through the new handle must not reach the old
        // recorder.
        QCOMPARE(ZKDeviceClose(m_device), 0);
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", 3, &d, &r), 0);
        QCOMPARE(setInt(r, "Width", 640), 0);
        QCOMPARE(a.count.load(), 0);
        // The closed handle is reported although the record pointer is null too, so the handle
        // check decides.
        QCOMPARE(ZKFeatureGetInfo(m_remote, w, nullptr), int(ZK_ERR_INVALID_HANDLE));
        // A feature handle of another module is refused.
        ZK_FEATURE_INFO i {};
        // Feature handles belong to one module. This one is valid on r, yet using it with the
        // system handle is refused.
        QCOMPARE(ZKFeatureGetInfo(m_system, feature(r, "Width"), &i), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(ZKFeatureGetInfo(r, 0, &i), int(ZK_ERR_INVALID_HANDLE));
    }

    // No callback runs after unregistering returns, even while one is in flight.
    void unregisterWaitsForCallback()
    {
        QVERIFY(open());
        // The callback below blocks until it is released, so it has to run on the notifier. On the
        // calling thread the write would never return, since the release comes later.
        QCOMPARE(ZKSimSetCallbackThread(ZKSIM_CALLBACKS_NOTIFIER), 0);
        // A callback that reports when it has begun, spins until released and marks its end, which
        // lets the test hold it in flight for as long as it likes.
        struct Slow {
            std::atomic<bool> entered {false}, release {false}, done {false};
            static void callback(void* c, const char*)
            {
                auto* s = static_cast<Slow*>(c);
                s->entered = true;
                while (!s->release)
                    std::this_thread::yield();
                s->done = true;
            }
        } slow;
        const ZK_HANDLE w = feature(m_remote, "Width");
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, w, &slow, &Slow::callback), 0);
        QCOMPARE(setInt(m_remote, "Width", 640), 0);
        // Unregistering before the callback has begun would not test the case of one in flight.
        QTRY_VERIFY(slow.entered.load());
        // The release has to come from another thread, because this one is about to block in the
        // unregister call. The pause gives that call time to start waiting.
        std::thread releaser([&slow] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            slow.release = true;
        });
        QCOMPARE(ZKFeatureUnRegisterInvalidateCB(m_remote, w), 0);
        // Taken before the join: the callback could finish while the thread is joined, which would
        // hide an unregister that returned too early.
        const bool doneAtReturn = slow.done;
        releaser.join();
        QVERIFY(doneAtReturn);
    }

    void invalidationStorm()
    {
        QVERIFY(open());
        QCOMPARE(ZKSimSetCallbackThread(ZKSIM_CALLBACKS_NOTIFIER), 0);
        Recorder rec;
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, feature(m_remote, "PayloadSize"), &rec, &Recorder::callback), 0);
        QCOMPARE(ZKSimInvalidateFeature(m_remote, "Width", 500), 0); // PayloadSize depends on Width
        // The callbacks come from the notifier thread, so the count is final only once its queue
        // is empty.
        QCOMPARE(ZKSimWaitCallbacks(), 0);
        // All 500 have to arrive singly; merging repeated invalidations of one feature would
        // change the count.
        QCOMPARE(rec.count.load(), 500);
    }

    // Volatile features are read afresh; others come from the cache until invalidated.
    void cache()
    {
        QVERIFY(open());
        QCOMPARE(int(info(m_stream, "StreamLostFrameCount").isVolatile), 1);
        int64_t v = -1;
        QCOMPARE(ZKFeatureGetValueInt64(m_stream, feature(m_stream, "StreamLostFrameCount"), &v, false, false), 0);
        QCOMPARE(v, int64_t(0));
        QCOMPARE(ZKFeatureGetValueInt64(m_remote, feature(m_remote, "Width"), &v, false, false), 0);
        QCOMPARE(v, int64_t(1280));
        // The read before this write may have cached 1280. The write has to invalidate it, so that
        // the next plain read gives 640.
        QCOMPARE(setInt(m_remote, "Width", 640), 0);
        QCOMPARE(ZKFeatureGetValueInt64(m_remote, feature(m_remote, "Width"), &v, false, false), 0);
        QCOMPARE(v, int64_t(640));
    }

    // The key limits the fault to one target: an index for ZKFeatureGetByIndex and a feature name
    // for the others. The code is what the faulted call has to return.
    void faults_data()
    {
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("GetByIndex mid-list") << QByteArray("ZKFeatureGetByIndex") << QByteArray("7") << -1010;
        QTest::newRow("GetInfo of one node") << QByteArray("ZKFeatureGetInfo") << QByteArray("Gain") << -1001;
        QTest::newRow("description") << QByteArray("ZKFeatureGetDescription") << QByteArray("Gain") << -1001;
        QTest::newRow("float get") << QByteArray("ZKFeatureGetValueFloat") << QByteArray("Gain") << -1010;
        QTest::newRow("int get access denied") << QByteArray("ZKFeatureGetValueInt64") << QByteArray("Width") << -1005;
        QTest::newRow("enum entries") << QByteArray("ZKFeatureEnumSubFeatures") << QByteArray("PixelFormat") << -1001;
        QTest::newRow("set rejected") << QByteArray("ZKFeatureSetValueFloat") << QByteArray("Gain") << -1019;
        QTest::newRow("command failure") << QByteArray("ZKFeatureCommandExecute") << QByteArray("AcquisitionStart") << -1001;
        QTest::newRow("command time-out") << QByteArray("ZKFeatureCommandExecute") << QByteArray("AcquisitionStart") << -1011;
    }

    void faults()
    {
        QFETCH(QByteArray, function);
        QFETCH(QByteArray, key);
        QFETCH(int, code);
        QVERIFY(open());
        QCOMPARE(ZKSimSetFaultEx(function.constData(), key.constData(), code, 0), 0);
        ZK_HANDLE f = 0;
        if (function == "ZKFeatureGetByIndex") {
            // The neighbours 6 and 8 still work, so an enumeration can meet an error at one index
            // and carry on behind it. The failed call also sets the handle to 0.
            QCOMPARE(ZKFeatureGetByIndex(m_remote, 6, &f), 0);
            QCOMPARE(ZKFeatureGetByIndex(m_remote, 7, &f), code);
            QCOMPARE(f, ZK_HANDLE(0));
            QCOMPARE(ZKFeatureGetByIndex(m_remote, 8, &f), 0);
            return;
        }
        // The lookup itself is not faulted, so the handle is real and the error below comes from
        // the function under test.
        f = feature(m_remote, key.constData());
        QVERIFY(f != 0);
        ZK_FEATURE_INFO i {};
        char buf[512];
        double d = 0;
        int64_t v = 0;
        if (function == "ZKFeatureGetInfo") {
            QCOMPARE(ZKFeatureGetInfo(m_remote, f, &i), code);
            // Another feature is read to show that the fault stays with the one named in the key.
            QCOMPARE(ZKFeatureGetInfo(m_remote, feature(m_remote, "Width"), &i), 0);
        } else if (function == "ZKFeatureGetDescription") {
            QCOMPARE(ZKFeatureGetDescription(m_remote, f, buf, sizeof buf), code);
        } else if (function == "ZKFeatureGetValueFloat") {
            QCOMPARE(ZKFeatureGetValueFloat(m_remote, f, &d, false, false), code);
            QCOMPARE(ZKFeatureGetValueFloat(m_remote, feature(m_remote, "ExposureTime"), &d, false, false), 0);
        } else if (function == "ZKFeatureGetValueInt64") {
            // -1005 still delivers the value (the viewer accepts it as success).
            QCOMPARE(ZKFeatureGetValueInt64(m_remote, f, &v, false, false), code);
            QCOMPARE(v, int64_t(1280));
        } else if (function == "ZKFeatureEnumSubFeatures") {
            QCOMPARE(ZKFeatureEnumSubFeatures(m_remote, f, 0, buf, 512, nullptr), code);
        } else if (function == "ZKFeatureSetValueFloat") {
            QCOMPARE(ZKFeatureSetValueFloat(m_remote, f, 1.0, true), code);
            // Gain still has its starting value, so the rejected write of 1.0 changed nothing.
            QCOMPARE(floatValue(m_remote, "Gain"), 0.0);
        } else {
            QCOMPARE(ZKFeatureCommandExecute(m_remote, f, 2000, false), code);
        }
        ZKSimClearFaults();
        int64_t plain = 0;
        // Shows that clearing the faults makes ordinary reads work again; for the Width row this
        // is the very call that failed before.
        QCOMPARE(ZKFeatureGetValueInt64(m_remote, feature(m_remote, "Width"), &plain, false, false), 0);
    }

    // Real features survive a save and load, also behind selectors' current entries.
    void settingsRoundTrip()
    {
        QVERIFY(open());
        const QByteArray path = QFile::encodeName(m_dir.path() + "/settings.txt");
        // The width has to shrink first, because at 1280 the offset could not leave 0.
        QCOMPARE(setInt(m_remote, "Width", 1024), 0);
        QCOMPARE(setInt(m_remote, "OffsetX", 256), 0);
        QCOMPARE(setEnum(m_remote, "TriggerMode", "On"), 0);
        QCOMPARE(setEnum(m_remote, "LineSelector", "Sequencer Start"), 0);
        QCOMPARE(ZKFeatureSetValueBool(m_remote, feature(m_remote, "LineInverter"), true, true), 0);
        QCOMPARE(setInt(m_remote, "GevSCPSPacketSize", 8000), 0);
        QCOMPARE(ZKDeviceSaveSettings(m_device, path.constData()), 0);
        const QByteArray text = ZkTestSupport::readFile(QString::fromUtf8(path));
        QVERIFY(text.contains("\nTriggerMode=On\n"));
        QVERIFY(!text.contains("TLParamsLocked"));
        QVERIFY(!text.contains("PayloadSize"));
        // The selector has to stand before the value behind it. A loader that reads from top to
        // bottom would otherwise write LineInverter to whichever line was selected.
        QVERIFY(text.indexOf("LineSelector=") < text.indexOf("LineInverter="));
        // Back to full width first: the load must resolve the order itself.
        QCOMPARE(setInt(m_remote, "OffsetX", 0), 0);
        // At this width OffsetX can only be 0, so the saved 256 fits only after the saved width of
        // 1024 has been applied.
        QCOMPARE(setInt(m_remote, "Width", 1280), 0);
        QCOMPARE(setEnum(m_remote, "TriggerMode", "Off"), 0);
        QCOMPARE(ZKFeatureSetValueBool(m_remote, feature(m_remote, "LineInverter"), false, true), 0);
        // All the saved features now hold other values, so the comparisons after the load cannot
        // pass by leftovers.
        QCOMPARE(setInt(m_remote, "GevSCPSPacketSize", 1500), 0);
        Recorder rec;
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, feature(m_remote, "Width"), &rec, &Recorder::callback), 0);
        QCOMPARE(ZKDeviceLoadSettings(m_device, path.constData()), 0);
        // A load has to report its changes through callbacks just as single writes do.
        QVERIFY(rec.saw("Width"));
        QCOMPARE(intValue(m_remote, "Width"), int64_t(1024));
        QCOMPARE(intValue(m_remote, "OffsetX"), int64_t(256));
        QCOMPARE(enumValue(m_remote, "TriggerMode"), QByteArray("On"));
        bool b = false;
        QCOMPARE(ZKFeatureGetValueBool(m_remote, feature(m_remote, "LineInverter"), &b, false, true), 0);
        QVERIFY(b);
        QCOMPARE(intValue(m_remote, "GevSCPSPacketSize"), int64_t(8000));
        // Locked parameters refuse a load and keep everything.
        QCOMPARE(setInt(m_remote, "Width", 640), 0);
        QCOMPARE(setInt(m_remote, "TLParamsLocked", 1), 0);
        QCOMPARE(ZKDeviceLoadSettings(m_device, path.constData()), int(ZK_ERR_INVALID_VALUE));
        QCOMPARE(intValue(m_remote, "Width"), int64_t(640));
        QCOMPARE(enumValue(m_remote, "TriggerMode"), QByteArray("On"));
    }

    // One row for each shipped camera. A revision of -1 means that the feature must not exist at
    // all, which differs from a feature that exists but is unavailable.
    void shippedProfiles_data()
    {
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<QByteArray>("interfaceId");
        QTest::addColumn<QByteArray>("deviceId");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("defectPixelRevision"); // -1: absent
        QTest::addColumn<int>("shadingRevision");     // -1: absent
        QTest::addColumn<bool>("fileAccess");
        QTest::addColumn<bool>("gev");
        QTest::newRow("CL") << 0u << QByteArray("ZK_CL_PORT_0") << QByteArray("ZKC400M-23D0003") << false << 2 << -1
                            << false << false;
        QTest::newRow("GEV mono") << 1u << QByteArray("ZK_GEV_IF_0") << QByteArray("ZKG130M-21A0011") << false << 3 << 5
                                  << true << true;
        QTest::newRow("GEV colour") << 1u << QByteArray("ZK_GEV_IF_1") << QByteArray("ZKG500C-21B0042") << true << -1 << 4
                                    << true << true;
        QTest::newRow("U3V") << 2u << QByteArray("ZK_U3V_IF_0") << QByteArray("ZKU230C-22C0007") << true << 4 << -1 << true
                             << false;
    }

    void shippedProfiles()
    {
        QFETCH(uint32_t, index);
        QFETCH(QByteArray, interfaceId);
        QFETCH(QByteArray, deviceId);
        QFETCH(bool, colour);
        QFETCH(int, defectPixelRevision);
        QFETCH(int, shadingRevision);
        QFETCH(bool, fileAccess);
        QFETCH(bool, gev);
        // Uses the shipped descriptions and not open(), so the fixture's own handles stay 0 and
        // the test works with local ones.
        QCOMPARE(ZKLibInit(ZkTestSupport::shippedCtiDir().constData(), "", "", ""), 0);
        ZK_HANDLE system = 0;
        ZK_HANDLE iface = ZkTestSupport::openFirstInterface(&system, interfaceId.constData(), index);
        QVERIFY(iface != 0);
        ZK_HANDLE d = 0, r = 0;
        QCOMPARE(ZKInterfaceDeviceOpen(iface, deviceId.constData(), 3, &d, &r), 0);
        char buf[512] = {};
        QCOMPARE(ZKFeatureGetValueString(r, feature(r, "DeviceVendorName"), buf, sizeof buf, false, false), 0);
        QCOMPARE(QByteArray(buf), QByteArray("Korvane"));
        QCOMPARE(ZKFeatureGetValueString(r, feature(r, "DeviceManufacturerInfo"), buf, sizeof buf, false, false), 0);
        QVERIFY(!QByteArray(buf).toUpper().contains("RDMA"));
        const ZK_HANDLE ct = feature(r, "ColorTransformationControl");
        QVERIFY(ct != 0);
        // The colour category exists on mono cameras too, where it is marked unavailable; callers
        // must look at the flag and not only at the handle.
        QCOMPARE(int(info(r, "ColorTransformationControl").isAvailable), colour ? 1 : 0);
        QCOMPARE(int(info(r, "ColorTransformationValue").isAvailable), colour ? 1 : 0);
        // Compares presence with expectation, so a revision that appears on a camera that should
        // lack it fails just as a missing one does.
        QCOMPARE(feature(r, "DefectPixelCorrection_Revision") != 0, defectPixelRevision >= 0);
        if (defectPixelRevision >= 0)
            QCOMPARE(intValue(r, "DefectPixelCorrection_Revision"), int64_t(defectPixelRevision));
        QCOMPARE(feature(r, "Shading_Revision") != 0, shadingRevision >= 0);
        if (shadingRevision >= 0) {
            QCOMPARE(intValue(r, "Shading_Revision"), int64_t(shadingRevision));
            QCOMPARE(int(info(r, "Shading_MapSelect").isReadable), 1);
        }
        QCOMPARE(feature(r, "FilesystemFreeSize") != 0, fileAccess);
        QCOMPARE(int(info(r, "GevHeartbeatTimeout").isAvailable), gev ? 1 : 0);
        // The write has to agree with the flag above: accepted on GigE cameras, refused as not
        // available elsewhere.
        QCOMPARE(setInt(r, "GevHeartbeatTimeout", 30000), gev ? 0 : int(ZK_ERR_NOT_AVAILABLE));
        // The camera's settings round-trip whatever its profile.
        const QByteArray path = QFile::encodeName(m_dir.path() + "/" + deviceId + ".txt");
        QCOMPARE(ZKDeviceSaveSettings(d, path.constData()), 0);
        QCOMPARE(ZKDeviceLoadSettings(d, path.constData()), 0);
    }

    // Several threads read, write, describe and watch at once.
    void concurrentUse()
    {
        QVERIFY(open());
        QCOMPARE(ZKSimSetCallbackThread(ZKSIM_CALLBACKS_NOTIFIER), 0);
        // The worker threads only set this flag, and the test's thread checks it at the end,
        // because the Qt check macros just return from the function they stand in.
        std::atomic<bool> failed {false};
        Recorder rec;
        rec.module = m_remote;
        auto writer = [&](const char* name, int64_t a, int64_t b) {
            const ZK_HANDLE f = feature(m_remote, name);
            for (int k = 0; k < 400; ++k) {
                int rc = ZKFeatureSetValueInt64(m_remote, f, k % 2 ? a : b, true);
                // One refusal is normal here. The camera starts with a width of 1280, so the first
                // offset of 256 is out of range if it comes before the width has been written. Any
                // other error counts as a failure.
                if (rc != 0 && rc != ZK_ERR_INVALID_PARAMETER)
                    failed = true;
            }
        };
        auto reader = [&] {
            for (int k = 0; k < 400; ++k) {
                ZK_FEATURE_INFO i {};
                int64_t w = 0, x = 0;
                if (ZKFeatureGetInfo(m_remote, feature(m_remote, "Width"), &i) != 0
                    || ZKFeatureGetValueInt64(m_remote, feature(m_remote, "Width"), &w, false, k % 2) != 0
                    || ZKFeatureGetValueInt64(m_remote, feature(m_remote, "OffsetX"), &x, false, true) != 0
                    || ZKFeatureGetValueInt64(m_stream, feature(m_stream, "StreamLostFrameCount"), &x, false, true) != 0)
                    failed = true;
            }
        };
        // Registers and unregisters while the writers keep invalidating PayloadSize, which depends
        // on Width. It exercises the hand-over between the notifier thread and a registration that
        // is about to vanish.
        auto watcher = [&] {
            const ZK_HANDLE f = feature(m_remote, "PayloadSize");
            for (int k = 0; k < 200; ++k) {
                ZKFeatureRegisterInvalidateCB(m_remote, f, &rec, &Recorder::callback);
                ZKFeatureUnRegisterInvalidateCB(m_remote, f);
            }
        };
        std::vector<std::thread> threads;
        // The thread gets its own copy of the lambda, but the captured references still point at
        // this function's locals, so all threads are joined before it can return.
        threads.emplace_back(writer, "Width", 640, 1024);
        threads.emplace_back(writer, "OffsetX", 0, 256);
        threads.emplace_back(reader);
        threads.emplace_back(reader);
        threads.emplace_back(watcher);
        for (std::thread& t : threads)
            t.join();
        QVERIFY(!failed);
        // The two writers may end in any combination, 1024 + 256 = 1280 being the largest. The
        // rule that offset and width fit the sensor has to hold after the race.
        QVERIFY(intValue(m_remote, "Width") + intValue(m_remote, "OffsetX") <= 1280);
        // Waits until the notifier has delivered everything, since the recorder is a local
        // variable that ends with this function.
        QCOMPARE(ZKSimWaitCallbacks(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ZkFeatures)
#include "tst_ZkFeatures.moc"
