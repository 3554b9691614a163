/*
 * Checks how camera managers list, open and close cameras of the simulated SDK, and what they do
 * when single SDK calls fail. For each test, init() builds one manager per simulated transport
 * system, and cleanup() closes the cameras noted in m_opened before it deletes the managers.
 * Results are judged from two sides: the objects and listings the managers return, and the SDK
 * calls recorded by m_calls, which show whether and in which order handles were closed. A camera
 * is addressed by its key, made of the interface ID and the device ID.
 */
#include "ZebCamera.h"
#include "ZebCameraDataStream.h"
#include "ZebCameraManager.h"
#include "ZebFeatureManager.h"
#include "ZebSdk.h"
#include "ZebSimSdk.h"
#include "ZebUtil.h"
#include "ZebTestCamera.h"
#include "ZebUtilGenTL.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kTimeoutMs = 500;

// Writes a handle as the call log does, in lower case and without padding: 31 gives "0x1f" and a
// null handle "0x0".
QString hex(ZK_HANDLE handle)
{
    return QStringLiteral("0x") + QString::number(handle, 16);
}

} // namespace

class tst_ZebCameraManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void managerOpensTheSystemOfItsIndex();
    void listingFindsTheSimulatedCameras_data();
    void listingFindsTheSimulatedCameras();
    void openInControlMode();
    void openCameraIsMarkedInEveryListing();
    void closeCameraClosesTheDevice();
    void sameCameraOpenedTwice();
    void closeUnknownKeyChangesNothing();
    void streamFailureLeavesAUsableCamera_data();
    void streamFailureLeavesAUsableCamera();
    void deviceOpenFailure_data();
    void deviceOpenFailure();
    void interfaceOpenFailure();
    void failedListEntryIsSkipped_data();
    void failedListEntryIsSkipped();
    void camerasOfAnInterfaceNotYetOpened();
    void settingsRoundTripThroughNonAsciiPath();
    void destroyingTheManagerClosesItsSystem();
    void destroyingTheManagerClosesItsOpenCamerasFirst();
    void defaultScanEnablesEverySimulatedSystem();

private:
    // The first camera that any access mode may open, with its manager.
    bool readyCamera(ZebCameraManager** manager, ZebCameraInfo* info);
    ZebCamera* open(ZebCameraManager* manager, const ZebCameraInfo& info, int32_t mode);
    int callCount(const QString& line) const;
    ZebCameraManager* managerOf(const QByteArray& tlType) const;
    int32_t listedStatus(ZebCameraManager* manager, const QString& key);

    QTemporaryDir m_temp;
    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    QList<ZebCameraManager*> m_managers;
    // Cameras that cleanup() still has to close. A test that closes such a camera or deletes its
    // manager itself must not leave the entry here.
    QList<QPair<ZebCameraManager*, QString>> m_opened;
};

void tst_ZebCameraManager::initTestCase()
{
    QVERIFY(m_temp.isValid());
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
}

void tst_ZebCameraManager::cleanupTestCase()
{
    m_sim.unload();
}

void tst_ZebCameraManager::init()
{
    m_sim->reset();
    QCOMPARE(zebAddCameraManagers(m_managers), 0);
    // One manager each for the GEV, U3V and CL systems. The tests rely on the list being in the
    // order of the SDK's system indexes.
    QCOMPARE(m_managers.count(), 3);
}

void tst_ZebCameraManager::cleanup()
{
    // Injected faults go first, so that they can't disturb the closing below. The cameras come
    // next, because m_opened holds plain pointers to the managers deleted after it.
    m_sim->reset();
    for (const auto& opened : qAsConst(m_opened))
        opened.first->CloseCamera(opened.second);
    m_opened.clear();
    qDeleteAll(m_managers);
    // qDeleteAll() leaves the dead pointers in the list, so it has to be emptied for the next
    // init().
    m_managers.clear();
}

bool tst_ZebCameraManager::readyCamera(ZebCameraManager** manager, ZebCameraInfo* info)
{
    for (ZebCameraManager* candidate : qAsConst(m_managers)) {
        const ZebCameraInfoList cameras = zebDiscoverCameras(candidate, kTimeoutMs);
        for (const ZebCameraInfo& camera : cameras) {
            // Skips cameras that are listed but not free to open. The two output arguments are
            // written only when a camera is found, so callers must check the result before they
            // use them.
            if (camera.deviceInfo.accessStatus == ZK_DEVICE_STATUS_READY) {
                *manager = candidate;
                *info = camera;
                return true;
            }
        }
    }
    return false;
}

ZebCamera* tst_ZebCameraManager::open(ZebCameraManager* manager, const ZebCameraInfo& info,
                                      int32_t mode)
{
    // Only a successful open is noted for cleanup(). Tests that close the camera on their own call
    // OpenCamera() directly or empty m_opened afterwards.
    ZebCamera* camera = manager->OpenCamera(info, mode);
    if (camera)
        m_opened.append({manager, info.key()});
    return camera;
}

int tst_ZebCameraManager::callCount(const QString& line) const
{
    // Counts lines equal to the whole text, so the caller has to give the arguments of the call as
    // well as its name. Tests that know just a part of the line use filter() instead.
    return m_calls.lines().count(line);
}

int32_t tst_ZebCameraManager::listedStatus(ZebCameraManager* manager, const QString& key)
{
    // Runs a new discovery on every call, so the result is the manager's present view and not a
    // stored one. A key that isn't listed gives -1.
    const ZebCameraInfoList cameras = zebDiscoverCameras(manager, kTimeoutMs);
    for (const ZebCameraInfo& camera : cameras) {
        if (camera.key() == key)
            return camera.deviceInfo.accessStatus;
    }
    return -1;
}

void tst_ZebCameraManager::managerOpensTheSystemOfItsIndex()
{
    for (int i = 0; i < m_managers.count(); ++i) {
        ZK_TL_INFO expected;
        std::memset(&expected, 0, sizeof expected);
        // Asks the SDK directly what system i is, as a reference that doesn't pass through the
        // manager.
        QCOMPARE(ZKLibSystemGetInfo(uint32_t(i), &expected), 0);
        QVERIFY(m_managers.at(i)->systemHandle() != 0);
        QCOMPARE(QByteArray(m_managers.at(i)->tlInfo().fullPath), QByteArray(expected.fullPath));
        QCOMPARE(QByteArray(m_managers.at(i)->tlInfo().tlType), QByteArray(expected.tlType));
    }
}

void tst_ZebCameraManager::listingFindsTheSimulatedCameras_data()
{
    QTest::addColumn<QByteArray>("tlType");
    QTest::addColumn<int>("cameras");
    // Four cameras in three systems; the two of GigE Vision sit on different interfaces.
    QTest::newRow("GigE Vision") << QByteArray("GEV") << 2;
    QTest::newRow("USB3 Vision") << QByteArray("U3V") << 1;
    QTest::newRow("Camera Link") << QByteArray("CL") << 1;
}

void tst_ZebCameraManager::listingFindsTheSimulatedCameras()
{
    QFETCH(QByteArray, tlType);
    QFETCH(int, cameras);

    ZebCameraManager* manager = nullptr;
    for (ZebCameraManager* candidate : qAsConst(m_managers)) {
        // QByteArray compares the text here, not the address of the character array.
        if (tlType == candidate->tlInfo().tlType)
            manager = candidate;
    }
    QVERIFY(manager);

    const ZebCameraInfoList listed = zebDiscoverCameras(manager, kTimeoutMs);
    QCOMPARE(listed.count(), cameras);
    for (const ZebCameraInfo& info : listed) {
        QCOMPARE(info.systemHandle, manager->systemHandle());
        QCOMPARE(QByteArray(info.tlInfo.fullPath), QByteArray(manager->tlInfo().fullPath));
        QVERIFY(std::strlen(info.interfaceInfo.id) > 0);
        QVERIFY(std::strlen(info.deviceInfo.id) > 0);
        QVERIFY(std::strlen(info.deviceInfo.vendor) > 0);
        // Nothing has been opened yet in this test, so no entry may carry the manager's own mark
        // for an open camera.
        QVERIFY(info.deviceInfo.accessStatus != ZebCameraManager::kAccessStatusOpenHere);
        // The key joins both IDs with a slash, as in "ZK_GEV_IF_0/ZKG130M-21A0011".
        QCOMPARE(info.key(), QString::fromUtf8(info.interfaceInfo.id) + '/'
                                 + QString::fromUtf8(info.deviceInfo.id));
    }
}

void tst_ZebCameraManager::openInControlMode()
{
    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));

    ZebCamera* camera = open(manager, info, ZK_ACCESS_CONTROL);
    QVERIFY(camera);
    // Control access is logged as mode=3. The space after it keeps a longer number such as 30 from
    // matching, and the count of 1 rules out a second try.
    QCOMPARE(m_calls.lines().filter(QString("ZKInterfaceDeviceOpen id=%1 mode=3 ").arg(info.deviceInfo.id)).count(), 1);
    QCOMPARE(camera->deviceId(), QString::fromUtf8(info.deviceInfo.id));
    QCOMPARE(camera->interfaceId(), QString::fromUtf8(info.interfaceInfo.id));
    QCOMPARE(camera->property("ID").toString(), camera->deviceId());
    QCOMPARE(reinterpret_cast<quintptr>(camera->property("HANDLE").value<void*>()),
             quintptr(camera->deviceHandle()));

    const QList<ZebFeatureManager*> managers{
        camera->remoteDeviceFeatureManager(), camera->deviceFeatureManager(),
        camera->interfaceFeatureManager(), camera->systemFeatureManager(),
        camera->streamFeatureManager()};
    // Runs parallel to the list above. The 0 stands in the place of the interface, whose handle
    // isn't compared in the loop but is checked after it to differ from those of the device and
    // the system.
    const QList<ZK_HANDLE> handles{camera->remoteDeviceHandle(), camera->deviceHandle(), 0,
                                   manager->systemHandle(), camera->streamHandle()};
    for (int i = 0; i < managers.count(); ++i) {
        QVERIFY2(managers.at(i), qPrintable(QString::number(i)));
        QVERIFY(managers.at(i)->handle() != 0);
        if (handles.at(i))
            QCOMPARE(managers.at(i)->handle(), handles.at(i));
        QCOMPARE(managers.at(i)->flag(), 1);
    }
    QVERIFY(camera->interfaceFeatureManager()->handle() != camera->deviceHandle());
    QVERIFY(camera->interfaceFeatureManager()->handle() != manager->systemHandle());

    QVERIFY(camera->dataStream());
    QVERIFY(camera->streamHandle() != 0);
    // The data stream works on the camera's own handles, and opening a camera doesn't start it.
    QCOMPARE(camera->dataStream()->streamHandle(), camera->streamHandle());
    QCOMPARE(camera->dataStream()->remoteDeviceHandle(), camera->remoteDeviceHandle());
    QVERIFY(!camera->dataStream()->isRunning());

    const ZK_DEVICE_INFO device = camera->deviceInfo();
    QCOMPARE(QByteArray(device.id), QByteArray(info.deviceInfo.id));
    QCOMPARE(QByteArray(device.vendor), QByteArray(info.deviceInfo.vendor));
}

void tst_ZebCameraManager::openCameraIsMarkedInEveryListing()
{
    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));
    const QString key = info.key();

    QVERIFY(open(manager, info, ZK_ACCESS_CONTROL));
    QCOMPARE(listedStatus(manager, key), ZebCameraManager::kAccessStatusOpenHere);
    // Listed a second time on purpose: a new discovery must not wipe out the mark.
    QCOMPARE(listedStatus(manager, key), ZebCameraManager::kAccessStatusOpenHere);
    for (const ZebCameraInfo& other : zebDiscoverCameras(manager, kTimeoutMs)) {
        if (other.key() != key)
            QVERIFY(other.deviceInfo.accessStatus != ZebCameraManager::kAccessStatusOpenHere);
    }

    manager->CloseCamera(key);
    // The camera is closed already, so cleanup() must not close this key again.
    m_opened.clear();
    QCOMPARE(listedStatus(manager, key), int32_t(ZK_DEVICE_STATUS_READY));
}

void tst_ZebCameraManager::closeCameraClosesTheDevice()
{
    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));

    // Opened without the helper, because the test closes the camera itself. If a check fails
    // before that, deleting the manager in cleanup() closes it.
    ZebCamera* camera = manager->OpenCamera(info, ZK_ACCESS_CONTROL);
    QVERIFY(camera);
    // The pointer turns null when the camera object is destroyed, which tells deletion apart from
    // a mere close of the handles.
    QPointer<ZebCamera> watch(camera);
    // Both handles are copied now, because the camera object is gone after CloseCamera().
    const ZK_HANDLE device = camera->deviceHandle();
    const ZK_HANDLE stream = camera->streamHandle();
    QCOMPARE(callCount("ZKDeviceClose device=" + hex(device)), 0);

    manager->CloseCamera(info.key());
    QVERIFY(watch.isNull());
    QCOMPARE(callCount("ZKStreamClose stream=" + hex(stream)), 1);
    QCOMPARE(callCount("ZKDeviceClose device=" + hex(device)), 1);
    const QStringList lines = m_calls.lines();
    // The stream belongs to the device and has to be closed before it. Both lines are known to
    // exist from the counts above, so neither index is -1.
    QVERIFY(lines.indexOf("ZKStreamClose stream=" + hex(stream))
            < lines.indexOf("ZKDeviceClose device=" + hex(device)));

    // The SDK released the control mode: the camera opens again in it.
    QVERIFY(open(manager, info, ZK_ACCESS_CONTROL));
}

void tst_ZebCameraManager::sameCameraOpenedTwice()
{
    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));

    // Read-only access lets the same camera be opened twice. Both objects then share one key but
    // have device handles of their own.
    ZebCamera* first = manager->OpenCamera(info, ZK_ACCESS_READONLY);
    ZebCamera* second = manager->OpenCamera(info, ZK_ACCESS_READONLY);
    QVERIFY(first && second);
    const ZK_HANDLE firstDevice = first->deviceHandle();
    const ZK_HANDLE secondDevice = second->deviceHandle();
    QVERIFY(firstDevice != secondDevice);

    // One call closes one camera, the one opened first. The second stays open, so the listing
    // still has to show the mark.
    manager->CloseCamera(info.key());
    QCOMPARE(callCount("ZKDeviceClose device=" + hex(firstDevice)), 1);
    QCOMPARE(callCount("ZKDeviceClose device=" + hex(secondDevice)), 0);
    QCOMPARE(listedStatus(manager, info.key()), ZebCameraManager::kAccessStatusOpenHere);

    manager->CloseCamera(info.key());
    QCOMPARE(callCount("ZKDeviceClose device=" + hex(secondDevice)), 1);
    QCOMPARE(listedStatus(manager, info.key()), int32_t(ZK_DEVICE_STATUS_READY));
}

void tst_ZebCameraManager::closeUnknownKeyChangesNothing()
{
    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));
    ZebCamera* camera = open(manager, info, ZK_ACCESS_CONTROL);
    QVERIFY(camera);
    // Compared before and after, so closes that are already in the log don't matter.
    const int closesBefore = m_calls.lines().filter("ZKDeviceClose").count();

    // Neither a key in other letters with an extra character nor the bare device ID without its
    // interface may match the open camera.
    manager->CloseCamera(info.key().toUpper() + "x");
    manager->CloseCamera(QString::fromUtf8(info.deviceInfo.id));
    QCOMPARE(m_calls.lines().filter("ZKDeviceClose").count(), closesBefore);
    QCOMPARE(listedStatus(manager, info.key()), ZebCameraManager::kAccessStatusOpenHere);
}

void tst_ZebCameraManager::streamFailureLeavesAUsableCamera_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<int>("code");
    QTest::newRow("no stream ID") << QByteArray("ZKDeviceGetStreamId") << -1001;
    QTest::newRow("stream open refused") << QByteArray("ZKDeviceStreamOpen") << -1004;
    // ZKSIM_NULL_RESULT stands for a call that brings no handle, which the manager has to treat
    // like a refusal.
    QTest::newRow("stream open without handle") << QByteArray("ZKDeviceStreamOpen") << ZKSIM_NULL_RESULT;
}

void tst_ZebCameraManager::streamFailureLeavesAUsableCamera()
{
    QFETCH(QByteArray, function);
    QFETCH(int, code);

    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));
    // Tied to this device's ID and, with no count given, active for the rest of the test.
    QCOMPARE(m_sim->setFault(function.constData(), info.deviceInfo.id, code), 0);

    ZebCamera* camera = open(manager, info, ZK_ACCESS_CONTROL);
    QVERIFY(camera);
    // Without a stream the camera has neither a data stream nor its feature manager, while the
    // other four feature managers must exist as usual. Callers therefore have to check
    // dataStream() for null.
    QVERIFY(!camera->dataStream());
    QVERIFY(!camera->streamFeatureManager());
    QCOMPARE(camera->streamHandle(), ZK_HANDLE(0));
    QVERIFY(camera->remoteDeviceFeatureManager());
    QVERIFY(camera->deviceFeatureManager());
    QVERIFY(camera->interfaceFeatureManager());
    QVERIFY(camera->systemFeatureManager());

    QCOMPARE(QByteArray(camera->deviceInfo().id), QByteArray(info.deviceInfo.id));
    QVERIFY(camera->SaveSettings(m_temp.filePath("no-stream.txt")));
    QCOMPARE(listedStatus(manager, info.key()), ZebCameraManager::kAccessStatusOpenHere);

    const ZK_HANDLE device = camera->deviceHandle();
    manager->CloseCamera(info.key());
    m_opened.clear();
    QCOMPARE(callCount("ZKDeviceClose device=" + hex(device)), 1);
    // A stream that never opened must not be closed through a null handle.
    QCOMPARE(m_calls.lines().filter("ZKStreamClose stream=0x0").count(), 0);
}

void tst_ZebCameraManager::deviceOpenFailure_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("refused") << -1004;
    QTest::newRow("no handles") << ZKSIM_NULL_RESULT;
}

void tst_ZebCameraManager::deviceOpenFailure()
{
    QFETCH(int, code);

    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));
    // The count of 1 lets the fault hit the first open and leaves the second one alone.
    QCOMPARE(m_sim->setFault("ZKInterfaceDeviceOpen", info.deviceInfo.id, code, 1), 0);

    QVERIFY(!open(manager, info, ZK_ACCESS_CONTROL));
    // The failed open must not leave the mark for an open camera in the listing.
    QCOMPARE(listedStatus(manager, info.key()), int32_t(ZK_DEVICE_STATUS_READY));
    // The fault fired once; nothing was left behind that blocks the next open.
    QVERIFY(open(manager, info, ZK_ACCESS_EXCLUSIVE));
}

void tst_ZebCameraManager::interfaceOpenFailure()
{
    ZebCameraManager* manager = m_managers.first();
    ZebInterfaceInfoList interfaces;
    // This static call lists the interfaces without opening them in the manager, so the fault set
    // below is still unused when the manager's own discovery runs.
    ZebUtilGenTL::DiscoverInterfaces(manager->systemHandle(), interfaces, kTimeoutMs);
    QVERIFY(!interfaces.isEmpty());
    const ZK_INTERFACE_INFO failing = interfaces.first();
    QCOMPARE(m_sim->setFault("ZKSystemInterfaceOpen", failing.id, -1004, 1), 0);

    ZebInterfaceInfoList listed;
    // An interface that can't be opened is still listed, which is why the counts agree. It just
    // has no cameras to offer until a later pass has opened it.
    manager->DiscoverInterfaces(listed, kTimeoutMs);
    QCOMPARE(listed.count(), interfaces.count());
    ZebCameraInfoList cameras;
    manager->DiscoverCameras(failing, cameras, kTimeoutMs);
    QVERIFY(cameras.isEmpty());

    // The next pass opens it.
    listed.clear();
    manager->DiscoverInterfaces(listed, kTimeoutMs);
    manager->DiscoverCameras(failing, cameras, kTimeoutMs);
    QVERIFY(!cameras.isEmpty());
}

ZebCameraManager* tst_ZebCameraManager::managerOf(const QByteArray& tlType) const
{
    for (ZebCameraManager* candidate : m_managers) {
        // Compares by text. Gives null when no manager has this type, so the caller has to check.
        if (tlType == candidate->tlInfo().tlType)
            return candidate;
    }
    return nullptr;
}

// A listing entry whose ID or information cannot be read is logged and left
// out; the entries after it are still listed. Over the GigE Vision system,
// with a second camera plugged into ZK_GEV_IF_0 behind the described one.
void tst_ZebCameraManager::failedListEntryIsSkipped_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<QStringList>("cameras");
    QTest::addColumn<QString>("interfaceLog");
    QTest::addColumn<QString>("deviceLog");

    const QString if0 = QStringLiteral("ZK_GEV_IF_0");
    const QString if1 = QStringLiteral("ZK_GEV_IF_1");
    const QString described = if0 + "/ZKG130M-21A0011";
    const QString plugged = if0 + "/ZKG130M-21A0099";
    const QString other = if1 + "/ZKG500C-21B0042";
    // A skipped interface takes its cameras with it: both on ZK_GEV_IF_0 are missing from the
    // expected list, and the one on ZK_GEV_IF_1 remains.
    QTest::newRow("interface information")
        << QByteArray("ZKSystemInterfaceGetInfo") << QByteArray("ZK_GEV_IF_0") << 0 << QStringList{if1}
        << QStringList{other}
        << "ZebUtilGenTL::DiscoverInterfaces Failed! ZKSystemInterfaceGetInfo[ZK_GEV_IF_0]:-1010" << QString();
    // This fault is keyed by the index in the list, since the ID is what the call is meant to find
    // out.
    QTest::newRow("interface ID")
        << QByteArray("ZKSystemGetInterfaceId") << QByteArray("0") << 0 << QStringList{if1} << QStringList{other}
        << "ZebUtilGenTL::DiscoverInterfaces Failed! ZKSystemGetInterfaceId[0]:-1010" << QString();
    QTest::newRow("device information")
        << QByteArray("ZKInterfaceDeviceGetInfo") << QByteArray("ZKG130M-21A0011") << 0
        << QStringList{if0, if1} << QStringList{plugged, other} << QString()
        << "ZebUtilGenTL::DiscoverDevices Failed! ZKInterfaceDeviceGetInfo[ZKG130M-21A0011]:-1010";
    // Here the key is the interface, so a lasting fault would hit both of its devices. The count
    // of 1 confines it to index 0, and the plugged camera behind it is still found.
    QTest::newRow("device ID")
        << QByteArray("ZKInterfaceGetDeviceId") << QByteArray("ZK_GEV_IF_0") << 1 << QStringList{if0, if1}
        << QStringList{plugged, other} << QString()
        << "ZebUtilGenTL::DiscoverDevices Failed! ZKInterfaceGetDeviceId[0]:-1010";
    // The control row: no function means no fault, so everything is listed and nothing may be
    // logged.
    QTest::newRow("no fault") << QByteArray() << QByteArray() << 0 << QStringList{if0, if1}
                              << QStringList{described, plugged, other} << QString() << QString();
}

void tst_ZebCameraManager::failedListEntryIsSkipped()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, key);
    QFETCH(int, count);
    QFETCH(QStringList, interfaces);
    QFETCH(QStringList, cameras);
    QFETCH(QString, interfaceLog);
    QFETCH(QString, deviceLog);

    ZebCameraManager* manager = managerOf("GEV");
    QVERIFY(manager);
    QCOMPARE(m_sim->addCamera("ZK_GEV_IF_0", "id=ZKG130M-21A0099;model=ZKG-130M;serial=21A0099"), 0);
    if (!function.isEmpty())
        QCOMPARE(m_sim->setFault(function.constData(), key, -1010, count), 0);
    // Looks for the exact trace line written since the last mark(), at level 2.
    const auto logged = [this](const QString& text) {
        return m_calls.sinceMark().count("ZKLogTraceA module=Zebrant2 level=2 text=" + text);
    };
    // Counts failures of any wording, so an unexpected extra one is noticed even when the expected
    // line is there.
    const auto failures = [this] { return m_calls.sinceMark().filter(" Failed! ").size(); };

    m_calls.mark();
    ZebInterfaceInfoList listed;
    ZebUtilGenTL::DiscoverInterfaces(manager->systemHandle(), listed, kTimeoutMs);
    QStringList ids;
    for (const ZK_INTERFACE_INFO& info : qAsConst(listed))
        ids << QString::fromUtf8(info.id);
    // Compares the order as well as the IDs.
    QCOMPARE(ids, interfaces);
    // Rows with a device fault expect silence here, because this pass doesn't ask for devices.
    QCOMPARE(failures(), interfaceLog.isEmpty() ? 0 : 1);
    if (!interfaceLog.isEmpty())
        QCOMPARE(logged(interfaceLog), 1);

    m_calls.mark();
    QStringList keys;
    for (const ZebCameraInfo& info : zebDiscoverCameras(manager, kTimeoutMs))
        keys << info.key();
    QCOMPARE(keys, cameras);
    // Listing cameras goes through the interfaces again, so a lasting interface fault is logged
    // once more after the new mark. Otherwise the device text is the expected one, if the row has
    // any.
    const QString expectedLog = interfaceLog.isEmpty() ? deviceLog : interfaceLog;
    QCOMPARE(failures(), expectedLog.isEmpty() ? 0 : 1);
    if (!expectedLog.isEmpty())
        QCOMPARE(logged(expectedLog), 1);
}

void tst_ZebCameraManager::camerasOfAnInterfaceNotYetOpened()
{
    ZebCameraManager* manager = m_managers.first();
    ZebInterfaceInfoList interfaces;
    ZebUtilGenTL::DiscoverInterfaces(manager->systemHandle(), interfaces, kTimeoutMs);
    QVERIFY(!interfaces.isEmpty());

    ZebCameraInfoList cameras;
    // The manager hasn't run its own interface discovery yet, so it has no open interface to ask.
    // The list stays empty, and OpenCamera() below gives null for the same interface.
    manager->DiscoverCameras(interfaces.first(), cameras, kTimeoutMs);
    QVERIFY(cameras.isEmpty());

    ZebCameraInfo info;
    info.systemHandle = manager->systemHandle();
    info.interfaceInfo = interfaces.first();
    QVERIFY(!manager->OpenCamera(info, ZK_ACCESS_CONTROL));
}

void tst_ZebCameraManager::settingsRoundTripThroughNonAsciiPath()
{
    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));
    ZebCamera* camera = open(manager, info, ZK_ACCESS_CONTROL);
    QVERIFY(camera);
    const ZK_HANDLE remote = camera->remoteDeviceHandle();

    QVERIFY(QDir(m_temp.path()).mkpath(QString::fromUtf8("Einstellungen-Größe-ţ-日本")));
    // The names mix German, Romanian and Japanese letters, which no single 8-bit code page covers,
    // so a lossy conversion on the way to the SDK would change the path.
    const QString path = m_temp.filePath(QString::fromUtf8("Einstellungen-Größe-ţ-日本/Kamera ü.txt"));
    QCOMPARE(m_sim->setValue(remote, "Gain", "6.5"), 0);
    QCOMPARE(m_sim->setValue(remote, "ReverseX", "1"), 0);
    // Read back instead of reusing "6.5" and "1", so the comparison after loading doesn't depend
    // on how the simulator writes its values.
    const QByteArray gain = m_sim->value(remote, "Gain");
    const QByteArray reverse = m_sim->value(remote, "ReverseX");

    QVERIFY(camera->SaveSettings(path));
    QVERIFY(QFile::exists(path));
    QCOMPARE(callCount("ZKDeviceSaveSettings path=" + path + " device=" + hex(camera->deviceHandle())), 1);

    // Other values are set before loading; otherwise a load that does nothing would pass the
    // comparison.
    QCOMPARE(m_sim->setValue(remote, "Gain", "1"), 0);
    QCOMPARE(m_sim->setValue(remote, "ReverseX", "0"), 0);
    QVERIFY(m_sim->value(remote, "Gain") != gain);

    QVERIFY(camera->LoadSettings(path));
    QCOMPARE(m_sim->value(remote, "Gain"), gain);
    QCOMPARE(m_sim->value(remote, "ReverseX"), reverse);

    QVERIFY(!camera->LoadSettings(m_temp.filePath(QString::fromUtf8("fehlt-ö.txt"))));
}

void tst_ZebCameraManager::destroyingTheManagerClosesItsSystem()
{
    // A further manager for the system with index 1, next to the one in m_managers. It isn't put
    // in that list, because the test deletes it itself.
    auto* manager = new ZebCameraManager(1);
    const ZK_HANDLE system = manager->systemHandle();
    QVERIFY(system != 0);
    // Discovery comes first so that the manager is destroyed after use and not merely after
    // construction.
    zebDiscoverCameras(manager, kTimeoutMs);
    QCOMPARE(callCount("ZKSystemClose system=" + hex(system)), 0);
    delete manager;
    QCOMPARE(callCount("ZKSystemClose system=" + hex(system)), 1);
}

// A camera still open when its manager goes is closed before its system.
void tst_ZebCameraManager::destroyingTheManagerClosesItsOpenCamerasFirst()
{
    ZebCameraManager* manager = nullptr;
    ZebCameraInfo info;
    QVERIFY(readyCamera(&manager, &info));
    ZebCamera* camera = manager->OpenCamera(info, ZK_ACCESS_CONTROL);
    QVERIFY(camera);
    const ZK_HANDLE system = manager->systemHandle();
    // The manager is deleted here, so cleanup() must not find it in the list and delete it again.
    // For the same reason the camera was opened without the helper, which would have left an entry
    // in m_opened pointing to this manager.
    m_managers.removeOne(manager);
    delete manager;
    const QStringList lines = m_calls.lines();
    const int deviceClose = lines.indexOf(QRegularExpression("^ZKDeviceClose .*"));
    const int systemClose = lines.indexOf("ZKSystemClose system=" + hex(system));
    // indexOf() gives -1 for a line that isn't there. With this check the next one also proves
    // that the system was closed.
    QVERIFY(deviceClose >= 0);
    QVERIFY(systemClose > deviceClose);
}

// The enabled paths of the default tl_settings.xml are those the SDK reports
// for its systems, so that start-up finds a manager for each of them.
void tst_ZebCameraManager::defaultScanEnablesEverySimulatedSystem()
{
    // With the settings file gone, loading has to fall back to the defaults that this test is
    // about.
    QFile::remove(ZebUtil::tlSettingsFilePath());
    QDomDocument document;
    ZebUtil::loadTLSettingsDocument(document);
    QString additional;
    ZebTLSettingsEntryList entries;
    QVERIFY(ZebUtil::updateTLSettings(document, additional, entries));
    const QStringList enabled = ZebUtil::enabledTLPaths(entries);
    QCOMPARE(enabled.count(), m_managers.count());

    for (ZebCameraManager* manager : qAsConst(m_managers)) {
        const QString fullPath = QString::fromUtf8(manager->tlInfo().fullPath);
        int matches = 0;
        for (const QString& path : enabled)
            matches += ZebUtil::samePath(path, fullPath) ? 1 : 0;
        // Exactly one match for each manager, together with the equal counts above, pairs the
        // enabled paths and the systems one to one.
        QVERIFY2(matches == 1, qPrintable(fullPath));
    }
}

QTEST_MAIN(tst_ZebCameraManager)
#include "tst_ZebCameraManager.moc"
