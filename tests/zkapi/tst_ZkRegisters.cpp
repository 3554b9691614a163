// Register spaces of the device modules: the access rules, byte order,
// features mirrored in registers, the defect-pixel map memory, faults by
// address, the call log and the raw test access.

#include "ZkTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <set>

namespace {

// Bit 0 switches the correction on and mirrors DefectPixelCorrectionEnable_Control. Other bits are
// dropped on writing and read back as 0.
constexpr uint64_t kControl = 0x10004000;
// Chooses the map that kSize and kMap show: 0 is the factory map, 1 the custom map. Other features
// and registers of the map follow this choice.
constexpr uint64_t kSelect = 0x10004014;
// Write-only. The value written names the map to clear, whichever map is selected; 1 clears the
// custom map and 0 is refused.
constexpr uint64_t kClear = 0x10004018;
// Number of entries in the selected map. ZKDeviceWrite may not change it; it follows from the
// length of the last map write.
constexpr uint64_t kSize = 0x1000401C;
constexpr uint64_t kMaxSize = 0x10004020;
constexpr uint64_t kSupport = 0x10004040;
// Start of the selected map, one 4-byte word per entry. Reads may run up to the capacity, with
// unused entries reading 0xFFFFFFFF, but a write has to begin exactly here.
constexpr uint64_t kMap = 0x10025000;
// Must match defectPixelCapacity in the default description of open().
constexpr uint32_t kCapacity = 16;

// Builds the four bytes by shifting, so the result does not depend on the host. 0x00050003 becomes
// 00 05 00 03 in big-endian order and 03 00 05 00 otherwise.
QByteArray wordBytes(uint32_t v, bool bigEndian)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[bigEndian ? 3 - i : i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Reverses wordBytes() for the word at byte offset at, which needs four bytes from there on. The
// cast to uint8_t prevents a byte such as 0xFF from being sign-extended into the higher bits.
uint32_t wordOf(const QByteArray& b, int at, bool bigEndian)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[at + (bigEndian ? 3 - i : i)])) << (8 * i);
    return v;
}

// A global, since the callback is a plain function registered with a null context. The test that
// uses it sets it back to 0 first.
std::atomic<int> g_invalidations {0};
void countInvalidation(void*, const char*)
{
    ++g_invalidations;
}

} // namespace

// Tests register access on a simulated camera that open() builds from a text description. The
// handles and the byte order it stores are what the small helpers below work with, so a test opens
// the camera first and then calls read(), writeWord(), intValue() and the like. Most tests look at
// the same data from two sides, for example as a register and as a feature, and check that both
// agree.
class tst_ZkRegisters : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Valid only after a successful open(). They are not cleared between tests, so after cleanup()
    // they hold stale values until the next open().
    ZK_HANDLE m_system = 0, m_iface = 0, m_device = 0, m_remote = 0;
    bool m_big = true;

    // DEV0 with the defect-pixel features (a small map) unless extra says otherwise.
    bool open(const QByteArray& extra = "features=defectPixel\ndefectPixelCapacity=16\nfactoryDefects=5\n",
              int accessMode = ZK_ACCESS_CONTROL, const QByteArray& type = "GEV")
    {
        // Taken from the description text itself, so a test chooses the byte order only there and
        // readWord() and writeWord() follow.
        m_big = !extra.contains("byteOrder=native");
        const QString folder = m_dir.path() + "/cti";
        // Removes the description left by an earlier open(), since the folder is shared by all
        // tests and must hold just the new one.
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder)
            || !ZkTestSupport::writeFile(folder + "/test.cti", ZkTestSupport::description(extra, QByteArray(), type)))
            return false;
        // The library must be closed at this point, because a second init is refused. On a failure
        // here or below nothing is undone; cleanup() closes the library.
        if (ZKLibInit(folder.toUtf8().constData(), "", "", "") != 0)
            return false;
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        return m_iface != 0 && ZKInterfaceDeviceOpen(m_iface, "DEV0", accessMode, &m_device, &m_remote) == 0;
    }

    int read(uint64_t address, QByteArray* out, uint64_t length)
    {
        // This also resizes the array, so the pointer passed below has room for length bytes. Old
        // content is replaced by zeros.
        out->fill('\0', int(length));
        uint64_t n = length;
        return ZKDeviceRead(m_device, address, out->data(), &n);
    }
    int write(uint64_t address, const QByteArray& bytes)
    {
        uint64_t n = uint64_t(bytes.size());
        return ZKDeviceWrite(m_device, address, bytes.constData(), &n);
    }
    uint32_t readWord(uint64_t address)
    {
        QByteArray b;
        // 0xDEADBEEF stands for a failed read, which lets a test compare the result directly; the
        // fault test expects exactly this value.
        return read(address, &b, 4) == 0 ? wordOf(b, 0, m_big) : 0xDEADBEEF;
    }
    int writeWord(uint64_t address, uint32_t v) { return write(address, wordBytes(v, m_big)); }

    ZK_HANDLE feature(const char* name)
    {
        ZK_HANDLE f = 0;
        // A missing feature gives handle 0, which tests use to check that a camera lacks a
        // feature.
        return ZKFeatureGetByName(m_remote, name, &f) == 0 ? f : 0;
    }
    int64_t intValue(const char* name)
    {
        // The return code is ignored. If the call fails without writing, -12345 remains, a value
        // that no test expects.
        int64_t v = -12345;
        ZKFeatureGetValueInt64(m_remote, feature(name), &v, false, false);
        return v;
    }
    int setInt(const char* name, int64_t v) { return ZKFeatureSetValueInt64(m_remote, feature(name), v, true); }

    // A 100 x 100 NU-shading camera: maps of 20000 bytes.
    bool openNuShading(const QByteArray& extra = QByteArray(), int accessMode = ZK_ACCESS_CONTROL)
    {
        // A map of 20000 bytes means two bytes for each of the 100 x 100 pixels. The additional
        // text goes last, as further lines of the description.
        return open("features=nuShading\nsensorWidth=100\nsensorHeight=100\n" + extra, accessMode);
    }
    // The module may be the device or the remote device handle. The offset counts bytes from the
    // start of the register feature.
    int registerWrite(ZK_HANDLE module, ZK_HANDLE f, uint64_t offset, const QByteArray& bytes)
    {
        uint64_t n = uint64_t(bytes.size());
        return ZKRegisterDeviceWrite(module, f, bytes.constData(), &n, true, offset);
    }
    QByteArray mapBuffer()
    {
        // Filled with 0x55 so that bytes the call leaves alone do not pass for zeros of an empty
        // map. A failed read gives an empty array, which no comparison with map content accepts.
        QByteArray bytes(20000, '\x55');
        uint64_t n = uint64_t(bytes.size());
        if (ZKFeatureGetRegister(m_remote, feature("Shading_MapBuffer"), bytes.data(), &n, false, false) != 0)
            return QByteArray();
        bytes.resize(int(n));
        return bytes;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        qunsetenv("ZKSIM_CALL_LOG");
        ZKSimReset();
    }

    void cleanup()
    {
        // Closes the library before the simulator is reset, also when a check ended the test
        // early.
        ZKLibClose();
        qunsetenv("ZKSIM_CALL_LOG");
        ZKSimReset();
    }

    // One access each; "custom": the custom map is selected first.
    void accessRules_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<bool>("isWrite");
        QTest::addColumn<quint64>("address");
        QTest::addColumn<int>("length");
        QTest::addColumn<uint>("value"); // the word written (first word for longer writes)
        QTest::addColumn<int>("result");
        QTest::newRow("read control") << false << false << quint64(kControl) << 4 << 0u << 0;
        // Two bytes at offset 2 stay inside the control word, so the read is allowed.
        QTest::newRow("read a part of a word") << false << false << quint64(kControl + 2) << 2 << 0u << 0;
        // Four bytes from offset 2 would run over the end of the control word into the gap behind
        // it.
        QTest::newRow("read across two words") << false << false << quint64(kControl + 2) << 4 << 0u << -1015;
        QTest::newRow("read a gap") << false << false << quint64(0x10004004) << 4 << 0u << -1015;
        QTest::newRow("read nowhere") << false << false << quint64(0) << 4 << 0u << -1015;
        QTest::newRow("read write-only clear") << false << false << quint64(kClear) << 4 << 0u << -1005;
        // Reads 4 * 16 = 64 bytes although only five entries are in use: the capacity is the
        // limit, not the map size. The next row asks for 68 bytes.
        QTest::newRow("read the whole map") << false << false << quint64(kMap) << int(4 * kCapacity) << 0u << 0;
        QTest::newRow("read past the map") << false << false << quint64(kMap) << int(4 * kCapacity + 4) << 0u << -1015;
        QTest::newRow("write map size") << false << true << quint64(kSize) << 4 << 7u << -1005;
        QTest::newRow("write capacity") << false << true << quint64(kMaxSize) << 4 << 7u << -1005;
        QTest::newRow("write support") << false << true << quint64(kSupport) << 4 << 7u << -1005;
        QTest::newRow("clear factory map") << false << true << quint64(kClear) << 4 << 0u << -1005;
        QTest::newRow("clear map 2") << false << true << quint64(kClear) << 4 << 2u << -1019;
        // The clear succeeds with the factory map selected, since the written value picks the map.
        QTest::newRow("clear custom map") << false << true << quint64(kClear) << 4 << 1u << 0;
        // An unknown map number gives -1009 here but -1019 in the clear register, so the two cases
        // cannot share an expected code.
        QTest::newRow("select 2") << false << true << quint64(kSelect) << 4 << 2u << -1009;
        QTest::newRow("map write, factory selected") << false << true << quint64(kMap) << 8 << 0x00050003u << -1005;
        QTest::newRow("map write, custom selected") << true << true << quint64(kMap) << 8 << 0x00050003u << 0;
        QTest::newRow("map write not at the start") << true << true << quint64(kMap + 4) << 4 << 0x00050003u << -1015;
        // Six bytes are one and a half words. The start is right, so the refusal is about the
        // length and has a different code from the row above.
        QTest::newRow("map write of a part word") << true << true << quint64(kMap) << 6 << 0x00050003u << -1009;
    }

    void accessRules()
    {
        QFETCH(bool, custom);
        QFETCH(bool, isWrite);
        QFETCH(quint64, address);
        QFETCH(int, length);
        QFETCH(uint, value);
        QFETCH(int, result);
        QVERIFY(open());
        if (custom)
            QCOMPARE(setInt("DefectPixelCorrection_MapSelect", 1), 0);
        // Read after the map has been selected, because the size belongs to the selected map.
        const int64_t sizeBefore = intValue("DefectPixelCorrection_MapSize");
        QByteArray bytes;
        if (isWrite) {
            // The value forms the first word and zeros fill the rest: a length of 8 adds four zero
            // bytes, a length of 6 adds two.
            bytes = wordBytes(value, m_big);
            bytes += QByteArray(length - 4 > 0 ? length - 4 : 0, '\0');
            bytes.truncate(length);
            QCOMPARE(write(address, bytes), result);
        } else {
            QCOMPARE(read(address, &bytes, uint64_t(length)), result);
        }
        // A refusal moves nothing.
        if (result != 0)
            QCOMPARE(intValue("DefectPixelCorrection_MapSize"), sizeBefore);
    }

    void lengthAndBufferChecks()
    {
        QVERIFY(open());
        uint64_t n = 0;
        // With a length of 0 a null buffer is accepted, and the write below is accepted even at an
        // address without a register.
        QCOMPARE(ZKDeviceRead(m_device, kControl, nullptr, &n), 0);
        QCOMPARE(ZKDeviceWrite(m_device, 0x12345678, nullptr, &n), 0); // nothing to move
        n = 4;
        QCOMPARE(ZKDeviceRead(m_device, kControl, nullptr, &n), int(ZK_ERR_INVALID_PARAMETER));
        QCOMPARE(ZKDeviceWrite(m_device, kControl, nullptr, &n), int(ZK_ERR_INVALID_PARAMETER));
        uint32_t word = 0;
        QCOMPARE(ZKDeviceRead(m_device, kControl, &word, nullptr), int(ZK_ERR_INVALID_PARAMETER));
        QCOMPARE(ZKDeviceRead(0, kControl, &word, &n), int(ZK_ERR_INVALID_HANDLE));
        // Register access by address needs the device handle; the remote device handle is refused,
        // unlike in ZKRegisterDeviceWrite.
        QCOMPARE(ZKDeviceRead(m_remote, kControl, &word, &n), int(ZK_ERR_INVALID_HANDLE));
    }

    void byteOrderFollowsTheCamera_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QByteArray>("enabled"); // control register bytes when on
        // The explicit length of 4 is needed because the literal starts with a zero byte, where a
        // plain C string would end.
        QTest::newRow("big-endian") << QByteArray("features=defectPixel\n") << QByteArray("\x00\x00\x00\x01", 4);
        QTest::newRow("native") << QByteArray("features=defectPixel\nbyteOrder=native\n")
                                << QByteArray("\x01\x00\x00\x00", 4);
    }

    void byteOrderFollowsTheCamera()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QByteArray, enabled);
        QVERIFY(open(extra));
        QCOMPARE(ZKFeatureSetValueBool(m_remote, feature("DefectPixelCorrectionEnable_Control"), true, true), 0);
        QByteArray bytes;
        QCOMPARE(read(kControl, &bytes, 4), 0);
        QCOMPARE(bytes, enabled);
        // The capacity is 4096 when the description does not set one.
        QCOMPARE(readWord(kMaxSize), 4096u);
        QCOMPARE(readWord(kSupport), 3u);
        // Map words travel in the same order.
        QCOMPARE(setInt("DefectPixelCorrection_MapSelect", 1), 0);
        const QByteArray words = wordBytes(0x00050003, m_big) + wordBytes(0x70014003, m_big);
        QCOMPARE(write(kMap, words), 0);
        // Reads one word more than was written, to show that the entry behind the map reads as
        // unused.
        QCOMPARE(read(kMap, &bytes, 12), 0);
        QCOMPARE(bytes, words + wordBytes(0xFFFFFFFF, m_big));
    }

    void registersMirrorFeatures()
    {
        QVERIFY(open());
        // Has callbacks run on the calling thread, so they have arrived when the register write
        // returns and the counter can be checked without waiting.
        QCOMPARE(ZKSimSetCallbackThread(ZKSIM_CALLBACKS_CALLING), 0);
        g_invalidations = 0;
        QCOMPARE(ZKFeatureRegisterInvalidateCB(m_remote, feature("DefectPixelCorrectionEnable_Control"), nullptr,
                                               countInvalidation),
                 0);
        // Register to feature: other bits are ignored and read 0.
        QCOMPARE(writeWord(kControl, 0x00000101), 0);
        bool on = false;
        QCOMPARE(ZKFeatureGetValueBool(m_remote, feature("DefectPixelCorrectionEnable_Control"), &on, false, false), 0);
        QVERIFY(on);
        QCOMPARE(readWord(kControl), 1u);
        QVERIFY(g_invalidations.load() >= 1);
        // Feature to register.
        QCOMPARE(ZKFeatureSetValueBool(m_remote, feature("DefectPixelCorrectionEnable_Control"), false, true), 0);
        QCOMPARE(readWord(kControl), 0u);
        QCOMPARE(writeWord(kSelect, 1), 0);
        QCOMPARE(intValue("DefectPixelCorrection_MapSelect"), int64_t(1));
        // The custom map is still empty, while the factory map has the five entries that the
        // description asks for.
        QCOMPARE(intValue("DefectPixelCorrection_MapSize"), int64_t(0));
        QCOMPARE(setInt("DefectPixelCorrection_MapSelect", 0), 0);
        QCOMPARE(readWord(kSelect), 0u);
        QCOMPARE(readWord(kSize), 5u);
        QCOMPARE(intValue("DefectPixelCorrection_MapSize"), int64_t(5));
        QCOMPARE(intValue("DefectPixelCorrection_MapMaxSize"), int64_t(kCapacity));
        QCOMPARE(readWord(kMaxSize), kCapacity);
        // Locked like the feature while the stream parameters are locked.
        QCOMPARE(setInt("TLParamsLocked", 1), 0);
        // A register write must not get round the lock that protects the matching feature, and the
        // selection has to stay at 0.
        QCOMPARE(writeWord(kSelect, 1), int(ZK_ERR_ACCESS_DENIED));
        QCOMPARE(readWord(kSelect), 0u);
    }

    void customMapWriteAndClear()
    {
        QVERIFY(open());
        QCOMPARE(writeWord(kSelect, 1), 0);
        const QByteArray words = wordBytes(0x00050003, m_big) + wordBytes(0x00070001, m_big) + wordBytes(9, m_big);
        // Twelve bytes are three words, so the write also sets the map size to 3.
        QCOMPARE(write(kMap, words), 0);
        QCOMPARE(intValue("DefectPixelCorrection_MapSize"), int64_t(3));
        QCOMPARE(readWord(kSize), 3u);
        QByteArray bytes;
        QCOMPARE(read(kMap, &bytes, 4 * kCapacity), 0);
        QCOMPARE(bytes.left(12), words);
        for (uint32_t i = 3; i < kCapacity; ++i)
            QCOMPARE(wordOf(bytes, int(4 * i), m_big), 0xFFFFFFFFu);
        // A shorter map replaces the longer one entirely.
        QCOMPARE(write(kMap, wordBytes(0x00020001, m_big)), 0);
        QCOMPARE(read(kMap, &bytes, 8), 0);
        QCOMPARE(bytes, wordBytes(0x00020001, m_big) + wordBytes(0xFFFFFFFF, m_big));
        // The factory map stays as it was.
        QCOMPARE(writeWord(kSelect, 0), 0);
        QCOMPARE(readWord(kSize), 5u);
        // Clears the custom map while the factory map is selected, so the size still reads 5. The
        // effect shows only after selecting map 1.
        QCOMPARE(writeWord(kClear, 1), 0);
        QCOMPARE(readWord(kSize), 5u);
        QCOMPARE(writeWord(kSelect, 1), 0);
        QCOMPARE(readWord(kSize), 0u);
        QCOMPARE(readWord(kMap), 0xFFFFFFFFu);
    }

    // Distinct positions on the sensor in the revision's layout.
    void factoryMap_data()
    {
        QTest::addColumn<int>("revision");
        QTest::newRow("revision 3") << 3;
        QTest::newRow("revision 4") << 4;
    }

    void factoryMap()
    {
        QFETCH(int, revision);
        QVERIFY(open("features=defectPixel\ndefectPixelRevision=" + QByteArray::number(revision)
                     + "\nsensorWidth=640\nsensorHeight=480\n"));
        QCOMPARE(intValue("DefectPixelCorrection_Revision"), int64_t(revision));
        // The description gives no number of factory defects, so the default of 128 applies.
        QCOMPARE(intValue("DefectPixelCorrection_MapSize"), int64_t(128));
        QCOMPARE(readWord(kSize), 128u);
        QByteArray bytes;
        // Reads 128 entries and one more, which has to be an unused word.
        QCOMPARE(read(kMap, &bytes, 4 * 129), 0);
        std::set<std::pair<uint32_t, uint32_t>> positions;
        for (int i = 0; i < 128; ++i) {
            const uint32_t w = wordOf(bytes, 4 * i, m_big);
            // Revision 3 keeps x in the low and y in the high 16 bits. Revision 4 uses 14 bits
            // each, with y from bit 14 and a further value in the top four bits: 0x70014003 holds
            // x = 3, y = 5 and 7 on top.
            const uint32_t x = revision == 4 ? w & 0x3FFF : w & 0xFFFF;
            const uint32_t y = revision == 4 ? (w >> 14) & 0x3FFF : w >> 16;
            QVERIFY2(x < 640 && y < 480, qPrintable(QString::number(w, 16)));
            if (revision == 4)
                QCOMPARE(w >> 28, 11u);
            positions.insert({x, y});
        }
        // The set drops duplicates, so 128 members mean that no position occurs twice.
        QCOMPARE(int(positions.size()), 128);
        QCOMPARE(wordOf(bytes, 4 * 128, m_big), 0xFFFFFFFFu);
    }

    void readOnlyOpenRefusesWrites()
    {
        QVERIFY(open("features=defectPixel\n", ZK_ACCESS_READONLY));
        // Read-only access still allows reading; just the two writes below are refused.
        QCOMPARE(readWord(kSelect), 0u);
        QCOMPARE(writeWord(kSelect, 1), int(ZK_ERR_ACCESS_DENIED));
        QCOMPARE(writeWord(kClear, 1), int(ZK_ERR_ACCESS_DENIED));
    }

    void cameraWithoutDefectPixelsHasNoSuchRegisters()
    {
        QVERIFY(open("features=userSets\n"));
        QByteArray bytes;
        // Without the feature the addresses are unknown, so the code is that of an invalid address
        // and not of denied access.
        QCOMPARE(read(kControl, &bytes, 4), int(ZK_ERR_INVALID_ADDRESS));
        QCOMPARE(read(kSupport, &bytes, 4), int(ZK_ERR_INVALID_ADDRESS));
        QCOMPARE(write(kMap, wordBytes(1, true)), int(ZK_ERR_INVALID_ADDRESS));
    }

    void faultsAreKeyedByTheStartAddress()
    {
        QVERIFY(open());
        QCOMPARE(writeWord(kSelect, 1), 0);
        // The second map write fails once; other addresses are not counted.
        QCOMPARE(ZKSimSetFaultAfter("ZKDeviceWrite", "0x10025000", -1010, 1, 1), 0);
        QCOMPARE(writeWord(kClear, 1), 0);
        QCOMPARE(write(kMap, wordBytes(1, m_big)), 0);
        QCOMPARE(write(kMap, wordBytes(2, m_big)), -1010);
        QCOMPARE(readWord(kMap), 1u); // nothing moved
        QCOMPARE(write(kMap, wordBytes(3, m_big)), 0);
        // Uses the address of the selection register as key, so reading the control register below
        // still works.
        QCOMPARE(ZKSimSetFaultEx("ZKDeviceRead", "0x10004014", -1005, 0), 0);
        QCOMPARE(readWord(kSelect), 0xDEADBEEFu);
        QCOMPARE(readWord(kControl), 0u);
    }

    void faultSwitchOfTheProducer()
    {
        const QString folder = m_dir.path() + "/cti";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        // Writes the description directly instead of calling open(), which leaves the second
        // argument empty. That argument carries the fault, keyed by function name and start
        // address.
        QVERIFY(ZkTestSupport::writeFile(folder + "/test.cti",
                                         ZkTestSupport::description("features=defectPixel\n",
                                                                    "ZKDeviceWrite@0x10004018=-1005\n")));
        QCOMPARE(ZKLibInit(folder.toUtf8().constData(), "", "", ""), 0);
        m_iface = ZkTestSupport::openFirstInterface(&m_system);
        QCOMPARE(ZKInterfaceDeviceOpen(m_iface, "DEV0", ZK_ACCESS_CONTROL, &m_device, &m_remote), 0);
        QCOMPARE(writeWord(kClear, 1), int(ZK_ERR_ACCESS_DENIED));
        // Another address of the same function is not affected by the fault.
        QCOMPARE(writeWord(kSelect, 1), 0);
    }

    void callLogNamesAddressAndLength()
    {
        const QString log = m_dir.filePath("calls.log");
        QFile::remove(log);
        // Set before open(), because the path of the call log is taken from the environment at
        // init.
        qputenv("ZKSIM_CALL_LOG", log.toUtf8());
        QVERIFY(open());
        QCOMPARE(writeWord(kSelect, 1), 0);
        QCOMPARE(write(kMap, QByteArray(12, '\0')), 0);
        QByteArray bytes;
        QCOMPARE(read(kSize, &bytes, 4), 0);
        // Raw access leaves no line.
        QCOMPARE(ZKSimReadRegisters("DEV0", kMap, bytes.data(), 4), 0);
        const QString device = QString::asprintf("device=0x%llx", static_cast<unsigned long long>(m_device));
        // Keeps the lines that mention ZKDevice; the expression below then narrows them to reads
        // and writes. The space in it keeps out longer function names.
        const QStringList lines = QString::fromUtf8(ZkTestSupport::readFile(log)).split('\n').filter("ZKDevice");
        QStringList registerLines = lines.filter(QRegularExpression("ZKDevice(Read|Write) "));
        // The complete list is compared, so a line from the raw read above would fail the test.
        // Addresses are logged in lower-case hex.
        QCOMPARE(registerLines, QStringList({"ZKDeviceWrite address=0x10004014 length=4 " + device,
                                             "ZKDeviceWrite address=0x10025000 length=12 " + device,
                                             "ZKDeviceRead address=0x1000401c length=4 " + device}));
    }

    void rawAccessPlantsMapsAndSizes()
    {
        QVERIFY(open("features=defectPixel\nbyteOrder=native\n"));
        // Makes ordinary register reads fail, to show that the raw read below does not pass
        // through the fault switches.
        QCOMPARE(ZKSimSetFault("ZKDeviceRead", -1010), 0);
        QByteArray bytes(4, '\0');
        QCOMPARE(ZKSimReadRegisters("DEV0", kSize, bytes.data(), 4), 0); // no fault, no rule
        QCOMPARE(wordOf(bytes, 0, false), 128u);
        QCOMPARE(ZKSimClearFaults(), 0);
        // Plants into read-only registers and the factory map.
        const QByteArray size = wordBytes(5000, false);
        // Plants a size of 5000, above the capacity of 4096, into a register that ZKDeviceWrite
        // may not change. The register and the feature must both report it.
        QCOMPARE(ZKSimWriteRegisters("DEV0", kSize, size.constData(), 4), 0);
        QCOMPARE(readWord(kSize), 5000u);
        QCOMPARE(intValue("DefectPixelCorrection_MapSize"), int64_t(5000));
        const QByteArray words = wordBytes(0x00050003, false) + wordBytes(0xFFFFFFFF, false) + wordBytes(7, false);
        // Starts at the second map word while the factory map is selected; an ordinary write would
        // be refused on both counts.
        QCOMPARE(ZKSimWriteRegisters("DEV0", kMap + 4, words.constData(), uint64_t(words.size())), 0);
        QCOMPARE(read(kMap, &bytes, 16), 0);
        QCOMPARE(bytes.mid(4), words);
        // Across blocks and gaps: gaps read 0.
        bytes.fill('\x55', 24);
        // The 24 bytes from the selection register on are: selection at 0, clear at 4, size at 8,
        // capacity at 12 and a gap from 16. The buffer was filled with 0x55, so the zeros below
        // were really written.
        QCOMPARE(ZKSimReadRegisters("DEV0", kSelect, bytes.data(), 24), 0);
        QCOMPARE(bytes.mid(4, 4), QByteArray(4, '\0')); // the write-only clear register
        QCOMPARE(bytes.mid(16, 8), QByteArray(8, '\0')); // the gap after the capacity
        QCOMPARE(wordOf(bytes, 12, false), 4096u);
        QCOMPARE(ZKSimReadRegisters("NOSUCH", kSize, bytes.data(), 4), int(ZK_ERR_INVALID_ID));
        QCOMPARE(ZKSimWriteRegisters("DEV0", kSize, nullptr, 4), int(ZK_ERR_INVALID_PARAMETER));
    }
    // ---- Non-uniform shading: Shading_MapBuffer and the map block -----------------

    void mapBufferAndRegisterBlockShowOneMemory()
    {
        QVERIFY(openNuShading());
        const ZK_HANDLE buffer = feature("Shading_MapBuffer");
        QVERIFY(buffer != 0);
        // A block of 8 + 504 = 512 bytes with a recognisable start, written at offset 38 * 512 =
        // 19456.
        const QByteArray block = QByteArray::fromHex("0102030405060708") + QByteArray(504, '\x7f');
        // The device handle comes with the remote device's feature; the remote handle works too.
        QCOMPARE(registerWrite(m_device, buffer, 19456, block), 0);
        QCOMPARE(registerWrite(m_remote, buffer, 0, QByteArray::fromHex("a1a2")), 0);
        QByteArray bytes;
        // The register block at 0x10100000 shows the map that the feature writes, at the same byte
        // offsets.
        QCOMPARE(read(0x10100000 + 19456, &bytes, 512), 0);
        QCOMPARE(bytes, block);
        QCOMPARE(read(0x10100000, &bytes, 4), 0);
        // The bytes appear in the order they were written, as the map buffer is plain bytes
        // without any word swapping.
        QCOMPARE(bytes, QByteArray::fromHex("a1a20000"));
        const QByteArray all = mapBuffer();
        QCOMPARE(all.size(), 20000);
        QCOMPARE(all.mid(19456, 512), block);
        // Register writes show in the feature, and each map select has its own map.
        QCOMPARE(write(0x10100000 + 100, QByteArray("xyz")), 0);
        QCOMPARE(mapBuffer().mid(100, 3), QByteArray("xyz"));
        QCOMPARE(setInt("Shading_MapSelect", 2), 0);
        // Map 2 is still all zero, so the writes above reached only the map that was selected at
        // the time.
        QCOMPARE(mapBuffer(), QByteArray(20000, '\0'));
        QCOMPARE(registerWrite(m_device, buffer, 19998, QByteArray("zz")), 0);
        QCOMPARE(read(0x10100000 + 19998, &bytes, 2), 0);
        QCOMPARE(bytes, QByteArray("zz"));
        QCOMPARE(setInt("Shading_MapSelect", 0), 0);
        // The block is still in map 0 after another map was selected and written.
        QCOMPARE(mapBuffer().mid(19456, 512), block);
        QByteArray raw(8, '\0');
        QCOMPARE(ZKSimReadRegisters("DEV0", 0x10100000 + 19456, raw.data(), 8), 0);
        QCOMPARE(raw, block.left(8));
    }

    void mapBufferWriteRules_data()
    {
        QTest::addColumn<quint64>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("rc");
        QTest::newRow("last byte") << quint64(19999) << 1 << 0;
        // An empty write may start right at the end, where a write of one byte would already be
        // out of range.
        QTest::newRow("nothing at the end") << quint64(20000) << 0 << 0;
        // Reaches 19996 + 8 = 20004, four bytes too far. The test also expects that the four bytes
        // that would fit are not written.
        QTest::newRow("past the end") << quint64(19996) << 8 << int(ZK_ERR_INVALID_ADDRESS);
        QTest::newRow("offset past the end") << quint64(20001) << 1 << int(ZK_ERR_INVALID_ADDRESS);
        // The offset is the largest 64-bit value, so offset plus length wraps round to 1 and would
        // seem to be in range if only the sum were compared.
        QTest::newRow("offset wrapping") << ~quint64(0) << 2 << int(ZK_ERR_INVALID_ADDRESS);
    }

    void mapBufferWriteRules()
    {
        QFETCH(quint64, offset);
        QFETCH(int, length);
        QFETCH(int, rc);
        QVERIFY(openNuShading());
        QCOMPARE(registerWrite(m_device, feature("Shading_MapBuffer"), offset, QByteArray(length, '\x11')), rc);
        const QByteArray all = mapBuffer();
        // The map starts as zeros, so counting the fill byte over the whole map shows how much was
        // written: the full length, or nothing after a refusal.
        QCOMPARE(all.count('\x11'), rc == 0 ? length : 0);
    }

    void mapBufferRefusals()
    {
        QVERIFY(openNuShading());
        const ZK_HANDLE buffer = feature("Shading_MapBuffer");
        uint64_t n = 4;
        QCOMPARE(ZKRegisterDeviceWrite(m_device, buffer, nullptr, &n, true, 0), int(ZK_ERR_INVALID_PARAMETER));
        QCOMPARE(ZKRegisterDeviceWrite(m_device, buffer, "abcd", nullptr, true, 0), int(ZK_ERR_INVALID_PARAMETER));
        // Shading_Control exists but is not a register feature, so it is a wrong parameter and not
        // an invalid handle.
        QCOMPARE(registerWrite(m_device, feature("Shading_Control"), 0, "a"), int(ZK_ERR_INVALID_PARAMETER));
        QCOMPARE(registerWrite(m_device, 0, 0, "a"), int(ZK_ERR_INVALID_HANDLE));
        QCOMPARE(registerWrite(0, buffer, 0, "a"), int(ZK_ERR_INVALID_HANDLE));
        // The library has to be closed before the camera can be opened in another mode, since
        // openNuShading() calls init again. The old handles end here, so the feature is looked up
        // anew below.
        ZKLibClose();
        ZKSimReset();
        QVERIFY(openNuShading(QByteArray(), ZK_ACCESS_READONLY));
        QCOMPARE(registerWrite(m_device, feature("Shading_MapBuffer"), 0, "a"), int(ZK_ERR_ACCESS_DENIED));
        QCOMPARE(mapBuffer(), QByteArray(20000, '\0'));
    }

    void mapBufferFaultsAndCallLog()
    {
        const QString log = m_dir.filePath("calls.log");
        QFile::remove(log);
        qputenv("ZKSIM_CALL_LOG", log.toUtf8());
        QVERIFY(openNuShading());
        const ZK_HANDLE buffer = feature("Shading_MapBuffer");
        // Block j fails: the key is the feature's name.
        QCOMPARE(ZKSimSetFaultAfter("ZKRegisterDeviceWrite", "Shading_MapBuffer", -1010, 1, 1), 0);
        QCOMPARE(registerWrite(m_device, buffer, 0, QByteArray(512, '\1')), 0);
        QCOMPARE(registerWrite(m_device, buffer, 512, QByteArray(512, '\2')), -1010);
        // The map is 39 * 512 + 32 bytes long, so its last block starts at 19968 and has only 32
        // bytes.
        QCOMPARE(registerWrite(m_device, buffer, 19968, QByteArray(32, '\3')), 0);
        QCOMPARE(mapBuffer().mid(512, 512), QByteArray(512, '\0'));
        const QString module = QString::asprintf("module=0x%llx", static_cast<unsigned long long>(m_device));
        const QStringList lines =
            QString::fromUtf8(ZkTestSupport::readFile(log)).split('\n').filter("ZKRegisterDeviceWrite ");
        // The failed write at offset 512 is logged like the others, as the log records what was
        // asked.
        QCOMPARE(lines, QStringList({"ZKRegisterDeviceWrite feature=Shading_MapBuffer offset=0 length=512 " + module,
                                     "ZKRegisterDeviceWrite feature=Shading_MapBuffer offset=512 length=512 " + module,
                                     "ZKRegisterDeviceWrite feature=Shading_MapBuffer offset=19968 length=32 "
                                         + module}));
    }

    void withoutMapBufferTheRegisterBlockRemains()
    {
        QVERIFY(openNuShading("shadingMapBuffer=false\nbyteOrder=native\n"));
        // The description switches the feature off, but the map stays reachable by address, as the
        // writes below show.
        QCOMPARE(feature("Shading_MapBuffer"), ZK_HANDLE(0));
        QCOMPARE(write(0x10100000 + 19998, QByteArray("ok")), 0);
        // Would end at 19999 + 2 = 20001, one byte past the map, so it is refused as a whole.
        QCOMPARE(write(0x10100000 + 19999, QByteArray("no")), int(ZK_ERR_INVALID_ADDRESS));
        QByteArray bytes;
        QCOMPARE(read(0x10100000 + 19998, &bytes, 2), 0);
        QCOMPARE(bytes, QByteArray("ok"));
        // No alignment registers behind a large map.
        QCOMPARE(read(0x105FFFC4, &bytes, 4), int(ZK_ERR_INVALID_ADDRESS));
    }
};

// Unlike QTEST_GUILESS_MAIN, this macro creates a GUI application when Qt Gui or Widgets is
// linked, and a usable display platform is then needed.
QTEST_MAIN(tst_ZkRegisters)
#include "tst_ZkRegisters.moc"
