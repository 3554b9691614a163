// The shading tools' switch, map selection and lock over the simulated
// cameras, and the simulated cameras' shading map memory and alignment
// registers as the tools reach them through the device module.

#include "ZebCamera.h"
#include "ZebFeatureManager.h"
#include "ZebShadingControl.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"

#include <QtTest>

namespace {
const QByteArray kMono = "ZKG130M-21A0011";  // GEV, block shading revision 5, 1280 x 1024
const QByteArray kColour = "ZKG500C-21B0042"; // GEV, non-uniform shading
const QByteArray kUsb = "ZKU230C-22C0007";    // U3V, no shading
const QByteArray kUsbShading = "ZKU130M-0000S1"; // U3V added in the test, block shading
const QByteArray kRevision3 = "ZKG130M-0000S3";  // GEV added in the test, block shading revision 3
// An absolute address, as DeviceRead and DeviceWrite expect; readMap takes offsets from it
// instead. The alignment registers lie 0x4FFFC4 and 0x4FFFC8 bytes above it, far past a block
// shading map but inside a large enough non-uniform one.
constexpr quint64 kMap = 0x10100000;
constexpr quint64 kAlignX = 0x105FFFC4;
constexpr quint64 kAlignY = 0x105FFFC8;
// 2 x ((1280 + 30) / 16) x ((1024 + 30) / 16) = 10530, rounded up to whole words.
constexpr int kMapBytes = 10532;

// The i >> 8 term keeps the pattern from repeating every 256 bytes, since 7 x 256 is 0 modulo 256:
// with seed 0, byte 0 is 0 and byte 256 is 1. A block that lands 256 bytes off therefore still
// fails the comparison.
QByteArray pattern(int length, int seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + seed * 31 + (i >> 8)) & 0xFF);
    return bytes;
}
} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every case loads
// and resets the simulator, opens its own camera and inherits no faults, map contents or selection
// from the one before. Cleanup also runs after a failed QVERIFY, which merely returns from the
// test function.
class tst_ZebShadingControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void switchAndSelection();
    void failedReadsLeaveTheOutputs_data();
    void failedReadsLeaveTheOutputs();
    void lockFollowsTLParamsLocked();
    void withoutShadingEverythingFails();

    void mapsFollowTheSelection_data();
    void mapsFollowTheSelection();
    void mapMemoryBounds();
    void alignmentRegisters_data();
    void alignmentRegisters();
    void nonUniformMapCoversTheAlignmentAddresses();

private:
    ZebCamera* open(const QByteArray& id);
    QByteArray readMap(quint64 offset, int length)
    {
        // The filler makes a read that reports success without delivering data differ from the
        // zeros of an unwritten map.
        QByteArray bytes(length, '\x5A');
        if (!m_cam->deviceFeatureManager()->DeviceRead(kMap + offset, bytes.data(), quint64(length)))
            return QByteArray("<failed>");
        return bytes;
    }

    // Declared before m_camera so that it is destroyed after it: members go in reverse order, and
    // the camera needs the simulator to close.
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
    // Set by open and cleared by cleanup; never deleted here, as m_camera manages the open camera.
    ZebCamera* m_cam = nullptr;
};

void tst_ZebShadingControl::init()
{
    QVERIFY(m_sim.load());
    m_sim->reset();
}

void tst_ZebShadingControl::cleanup()
{
    // The camera closes while the simulator is still loaded; reset and unload come after it.
    m_camera.close();
    m_cam = nullptr;
    m_sim->reset();
    m_sim.unload();
}

ZebCamera* tst_ZebShadingControl::open(const QByteArray& id)
{
    // The two extra cameras have to be added before m_camera.open looks for a matching id. They
    // are added per test, after the reset in init.
    if (id == kUsbShading)
        m_sim->addCamera("ZK_U3V_IF_0", "id=" + id + ";model=ZKU-130M;features=blockShading;"
                                        "sensorWidth=1280;sensorHeight=1024");
    if (id == kRevision3)
        m_sim->addCamera("ZK_GEV_IF_0", "id=" + id + ";model=ZKG-130M;features=blockShading;shadingRevision=3;"
                                        "shadingAlignX=5");
    m_cam = m_camera.open([&](const ZebCameraInfo& info) { return QByteArray(info.deviceInfo.id) == id; },
                          ZK_ACCESS_CONTROL);
    return m_cam;
}

void tst_ZebShadingControl::switchAndSelection()
{
    QVERIFY(open(kMono));
    ZebShadingControl control(m_cam->remoteDeviceFeatureManager());
    const ZK_HANDLE remote = m_cam->remoteDeviceHandle();

    // Starts as the opposite of the expected value, so a readControl that succeeds without writing
    // its output fails the next comparison.
    bool enabled = true;
    QVERIFY(control.readControl(enabled));
    QCOMPARE(enabled, false);
    QVERIFY(control.setControl(true));
    QCOMPARE(m_sim->value(remote, "Shading_Control"), QByteArray("1"));
    QVERIFY(control.readControl(enabled));
    QCOMPARE(enabled, true);
    QVERIFY(control.setControl(false));
    QCOMPARE(m_sim->value(remote, "Shading_Control"), QByteArray("0"));

    QVariant map;
    // selectMap reads the selected index into its argument, while currentMap(index) sets it.
    QVERIFY(control.selectMap(map));
    QCOMPARE(map.toInt(), 0);
    // Neither index is the initial 0, so each step needs a real change. Ending on 1 gives the
    // refused index 3 below a known selection to leave in place.
    for (int index : {2, 1}) {
        QVERIFY(control.currentMap(index));
        QCOMPARE(m_sim->value(remote, "Shading_MapSelect"), QByteArray::number(index));
        QVERIFY(control.selectMap(map));
        QCOMPARE(map.toInt(), index);
    }
    // Past the selector's limits the camera refuses and keeps its map.
    QVERIFY(!control.currentMap(3));
    QCOMPARE(m_sim->value(remote, "Shading_MapSelect"), QByteArray("1"));

    // A refused switch is reported.
    m_sim->setFault("ZKFeatureSetValueBool", "Shading_Control", -1005);
    QVERIFY(!control.setControl(true));
    QCOMPARE(m_sim->value(remote, "Shading_Control"), QByteArray("0"));
}

void tst_ZebShadingControl::failedReadsLeaveTheOutputs_data()
{
    // Both starting values are needed: a readControl that forced false on failure would pass the
    // false row and fail only the true one.
    QTest::addColumn<bool>("before");
    QTest::newRow("enabled stays true") << true;
    QTest::newRow("enabled stays false") << false;
}

void tst_ZebShadingControl::failedReadsLeaveTheOutputs()
{
    QFETCH(bool, before);
    QVERIFY(open(kMono));
    ZebShadingControl control(m_cam->remoteDeviceFeatureManager());
    // The camera holds the opposite of the caller's value, so any value leaking out of the failed
    // read is visible. The fault is set afterwards and hits only the getter.
    QVERIFY(control.setControl(!before));
    m_sim->setFault("ZKFeatureGetValueBool", "Shading_Control", -1010);
    bool enabled = before;
    QVERIFY(!control.readControl(enabled));
    QCOMPARE(enabled, before);

    m_sim->setFault("ZKFeatureGetValueInt64", "Shading_MapSelect", -1010);
    // A string can't be mistaken for a map index, so even a stored 0 would be noticed.
    QVariant map(QStringLiteral("untouched"));
    QVERIFY(!control.selectMap(map));
    QCOMPARE(map.toString(), QStringLiteral("untouched"));
}

void tst_ZebShadingControl::lockFollowsTLParamsLocked()
{
    QVERIFY(open(kMono));
    ZebShadingControl control(m_cam->remoteDeviceFeatureManager());
    const ZK_HANDLE remote = m_cam->remoteDeviceHandle();
    QVERIFY(!control.isTLParamsLocked());
    QCOMPARE(m_sim->setValue(remote, "TLParamsLocked", "1"), 0);
    QVERIFY(control.isTLParamsLocked());
    // A read that fails counts as unlocked.
    m_sim->setFault("ZKFeatureGetValueInt64", "TLParamsLocked", -1010);
    QVERIFY(!control.isTLParamsLocked());
}

void tst_ZebShadingControl::withoutShadingEverythingFails()
{
    QVERIFY(open(kUsb));
    ZebShadingControl control(m_cam->remoteDeviceFeatureManager());
    bool enabled = true;
    QVariant map(7);
    QVERIFY(!control.readControl(enabled));
    QCOMPARE(enabled, true);
    QVERIFY(!control.selectMap(map));
    QCOMPARE(map.toInt(), 7);
    QVERIFY(!control.currentMap(1));
    QVERIFY(!control.setControl(true));
    QVERIFY(readMap(0, 4) == "<failed>");
    // A control built without a feature manager must answer false instead of dereferencing null.
    ZebShadingControl none(nullptr);
    QVERIFY(!none.readControl(enabled));
    QVERIFY(!none.isTLParamsLocked());
}

void tst_ZebShadingControl::mapsFollowTheSelection_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("GEV") << kMono;
    QTest::newRow("U3V") << kUsbShading;
    QTest::newRow("GEV revision 3") << kRevision3;
}

void tst_ZebShadingControl::mapsFollowTheSelection()
{
    QFETCH(QByteArray, id);
    QVERIFY(open(id));
    ZebShadingControl control(m_cam->remoteDeviceFeatureManager());
    ZebFeatureManager* device = m_cam->deviceFeatureManager();

    // Nothing written yet reads 0.
    QCOMPARE(readMap(0, 16), QByteArray(16, '\0'));
    QCOMPARE(readMap(kMapBytes - 8, 8), QByteArray(8, '\0'));

    // Each selection has a map of its own; blocks land where they are written.
    for (int map = 0; map < 3; ++map) {
        QVERIFY(control.currentMap(map));
        const QByteArray head = pattern(504, map);
        // Seeds 10 to 12 keep the tails distinct from the heads, which use 0 to 2.
        const QByteArray tail = pattern(160, map + 10);
        QVERIFY(device->DeviceWrite(kMap, head.constData(), quint64(head.size())));
        // Offset 10080 is 20 blocks of 504 bytes, and the short block ends at 10240, inside the
        // 10532 byte map.
        QVERIFY(device->DeviceWrite(kMap + 10080, tail.constData(), quint64(tail.size())));
    }
    for (int map = 0; map < 3; ++map) {
        QVERIFY(control.currentMap(map));
        QCOMPARE(readMap(0, 504), pattern(504, map));
        QCOMPARE(readMap(10080, 160), pattern(160, map + 10));
        // The bytes just after the first block are still 0, so the write did not run past its
        // length.
        QCOMPARE(readMap(504, 8), QByteArray(8, '\0'));
        // The test's raw view shows the same bytes.
        QCOMPARE(m_sim->readRegisters(id, kMap, 504), pattern(504, map));
    }
    // A plant goes into the selected map.
    QCOMPARE(m_sim->writeRegisters(id, kMap + 8, QByteArray("\x01\x02\x03\x04", 4)), 0);
    QCOMPARE(readMap(8, 4), QByteArray("\x01\x02\x03\x04", 4));
    QVERIFY(control.currentMap(0));
    QCOMPARE(readMap(8, 4), pattern(504, 0).mid(8, 4));
}

void tst_ZebShadingControl::mapMemoryBounds()
{
    QVERIFY(open(kMono));
    ZebFeatureManager* device = m_cam->deviceFeatureManager();
    const QByteArray four(4, '\x11');
    // The last word is there, a byte past the map is not.
    QVERIFY(device->DeviceWrite(kMap + kMapBytes - 4, four.constData(), 4));
    QCOMPARE(readMap(kMapBytes - 4, 4), four);
    // Starts at offset 10530 and would end at 10534, two bytes past the map. An access that only
    // partly fits is refused as a whole, and the read below behaves the same way.
    QVERIFY(!device->DeviceWrite(kMap + kMapBytes - 2, four.constData(), 4));
    QVERIFY(!device->DeviceWrite(kMap + kMapBytes, four.constData(), 4));
    QCOMPARE(readMap(kMapBytes - 2, 4), QByteArray("<failed>"));
    QCOMPARE(readMap(kMapBytes - 4, 4), four);

    // The call log's address key fails a chosen block.
    m_sim->setFault("ZKDeviceWrite", "0x101001f8", -1005);
    const QByteArray block = pattern(504, 3);
    QVERIFY(device->DeviceWrite(kMap, block.constData(), 504));
    QVERIFY(!device->DeviceWrite(kMap + 504, block.constData(), 504));
    QCOMPARE(readMap(504, 504), QByteArray(504, '\0'));
}

void tst_ZebShadingControl::alignmentRegisters_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("revision 5") << kMono << true << true;
    QTest::newRow("revision 5 on U3V") << kUsbShading << true << false;
    QTest::newRow("revision 3") << kRevision3 << false << true;
}

void tst_ZebShadingControl::alignmentRegisters()
{
    QFETCH(QByteArray, id);
    QFETCH(bool, present);
    QFETCH(bool, bigEndian);
    QVERIFY(open(id));
    ZebFeatureManager* device = m_cam->deviceFeatureManager();
    uchar bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // DeviceRead must succeed exactly when the row says the registers are present. Revision 3
    // refuses both reads even though open gives that camera shadingAlignX=5.
    QCOMPARE(device->DeviceRead(kAlignX, bytes, 4), present);
    QCOMPARE(device->DeviceRead(kAlignY, bytes, 4), present);
    if (!present)
        return;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes), 4), QByteArray(4, '\0'));
    QCOMPARE(m_sim->writeRegisterWord(id, kAlignX, 3, bigEndian), 0);
    // Unlike a palindromic value, 0x0102 shows the byte order: 00 00 01 02 on the GEV row, 02 01
    // 00 00 on the U3V row.
    QCOMPARE(m_sim->writeRegisterWord(id, kAlignY, 0x0102, bigEndian), 0);
    QVERIFY(device->DeviceRead(kAlignX, bytes, 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes), 4), ZebSimControl::wordBytes(3, bigEndian));
    QVERIFY(device->DeviceRead(kAlignY, bytes, 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes), 4), ZebSimControl::wordBytes(0x0102, bigEndian));
    // Read-only for the viewer.
    QVERIFY(!device->DeviceWrite(kAlignX, bytes, 4));
}

void tst_ZebShadingControl::nonUniformMapCoversTheAlignmentAddresses()
{
    // Two bytes per pixel of 2448 x 2048 reach past 0x105FFFC4: without
    // alignment registers, those addresses are map memory.
    QVERIFY(open(kColour));
    ZebFeatureManager* device = m_cam->deviceFeatureManager();
    const QByteArray four("\x01\x02\x03\x04", 4);
    // The address that refuses a write in alignmentRegisters accepts one here, and the next line
    // finds the bytes at offset 0x4FFFC4 of the map.
    QVERIFY(device->DeviceWrite(kAlignX, four.constData(), 4));
    QCOMPARE(readMap(kAlignX - kMap, 4), four);
    // 2 x 2448 x 2048 is 10027008 bytes, or 0x990000, so the map ends at 0x10A90000. The last
    // whole word is writable, and a word straddling the end is not.
    const quint64 end = kMap + 2ull * 2448 * 2048;
    QVERIFY(device->DeviceWrite(end - 4, four.constData(), 4));
    QVERIFY(!device->DeviceWrite(end - 2, four.constData(), 4));
}

// Builds a main with a QCoreApplication, so the tests need no display. The moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ZebShadingControl)
#include "tst_ZebShadingControl.moc"
