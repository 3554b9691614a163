/*
 * Checks camera discovery against a simulated SDK, from single records up to live threads.
 * Hand-built records exercise the tree items, the tree model and the controller, while the later
 * tests start real discovery threads and wait in the event loop for what they report. Records
 * travel from a manager's cameraDiscovered signal into the controller, which merges them by
 * transport layer type and announces the merged list when a report changes it. The simulator and
 * the call log are shared by the whole run, whereas the managers are rebuilt by init() and deleted
 * by cleanup() around each test.
 */
#include "ZebCameraManager.h"
#include "ZebDiscoverTreeItem.h"
#include "ZebDiscoverTreeModel.h"
#include "ZebDiscoveryController.h"
#include "ZebDiscoveryThread.h"
#include "ZebSdk.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"
#include "ZebUtil.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Clears the whole field before copying at most N - 1 bytes, so the result is zero-terminated and
// nothing of an older, longer text survives. Text that does not fit is cut. N is deduced from the
// array, so passing a plain pointer does not compile.
template <size_t N>
void put(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), qMin<size_t>(N - 1, size_t(text.size())));
}

// Builds a record without touching the SDK, deriving the descriptive fields from the device id:
// "D1" gives model "Model-D1", serial "S-D1" and version "1.0.D1". With interface "IF0" its key()
// is "IF0/D1". The tests compare against these derived texts, so a change here changes their
// expectations.
ZebCameraInfo record(const QByteArray& interfaceId, const QByteArray& deviceId, int status = 1,
                     ZK_HANDLE system = 0, const QByteArray& vendor = "Korvane Imaging")
{
    ZebCameraInfo info;
    info.systemHandle = system;
    put(info.tlInfo.vendor, vendor);
    put(info.tlInfo.fileName, "zk_gev_tl.cti");
    put(info.interfaceInfo.id, interfaceId);
    put(info.interfaceInfo.subnet, "255.255.255.0");
    put(info.deviceInfo.id, deviceId);
    put(info.deviceInfo.model, "Model-" + deviceId);
    put(info.deviceInfo.tlType, "GEV");
    put(info.deviceInfo.serial, "S-" + deviceId);
    put(info.deviceInfo.version, "1.0." + deviceId);
    // Equal to the interface subnet by default, so a test about mismatching subnets has to
    // overwrite this field.
    put(info.deviceInfo.subnet, "255.255.255.0");
    info.deviceInfo.accessStatus = status;
    return info;
}

// Lists direct children only, in row order. For a vendor item that means its cameras, without the
// information rows below them.
QStringList texts(const QStandardItem* parent)
{
    QStringList out;
    for (int row = 0; row < parent->rowCount(); ++row)
        out << parent->child(row)->text();
    return out;
}

// Both sides are brought to one pixel format, since QImage's comparison also looks at the format.
// The isNull() check matters because a missing icon file would otherwise compare equal to a node
// without an icon.
bool samePixels(const QVariant& decoration, const QString& path)
{
    const QImage shown = decoration.value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32);
    // Through a pixmap as well: its premultiplied storage rounds soft edges.
    const QImage loaded(path);
    const QImage expected = QPixmap::fromImage(loaded).toImage().convertToFormat(QImage::Format_ARGB32);
    return !loaded.isNull() && shown == expected;
}

// Keeps the order of the list, so comparisons made with it also check the order in which cameras
// are announced.
QStringList cameraKeys(const ZebCameraInfoList& list)
{
    QStringList keys;
    for (const ZebCameraInfo& info : list)
        keys << info.key();
    return keys;
}

} // namespace

// The discovery engine: access-status rule, tree model, merging controller
// and the background threads over the simulated SDK.
class tst_ZebDiscoveryEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void accessStatusRule_data();
    void accessStatusRule();
    void cameraNodeAndItsInformationRows();
    void modelGroupsByVendorAndRefreshesOnlyOnNewStatus();
    void removeCameraDropsEmptyVendor();

    void controllerAnnouncesOnlyChanges_data();
    void controllerAnnouncesOnlyChanges();
    void managersOfOneTypeKeepTheirOwnRecords();
    void senderMustBeACameraManager();
    void typeLookups();

    void backgroundDiscoveryFollowsHotPlug();
    void restartStartsEveryTypeButCL_data();
    void restartStartsEveryTypeButCL();
    void probeFindsTheCameraOfOnePort();
    void failingEnumerationStillEmits();
    void destroyingAManagerStopsItsThread();

private:
    ZebCameraManager* managerOf(const QString& tlType, int n = 0);

    // Holds the extra producer files. It is declared before m_sim and therefore destroyed after
    // it, which keeps the directory in place for as long as the simulator object exists.
    QTemporaryDir m_temp;
    // Collects SDK calls and the threads' Entry and Exit traces in one sequence, which lets a test
    // check the order between the two.
    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    // Owned by the fixture: init() fills it and cleanup() deletes what is left in it. A test that
    // deletes a manager itself must take it out of the list first.
    QList<ZebCameraManager*> m_managers;
};

void tst_ZebDiscoveryEngine::initTestCase()
{
    // Both types have to be known to the meta-object system before a queued signal can carry them
    // between threads and before QSignalSpy can record them.
    qRegisterMetaType<ZebCameraInfo>("ZebCameraInfo");
    qRegisterMetaType<ZebCameraInfoList>("ZebCameraInfoList");
    QVERIFY(m_temp.isValid());
    // A Camera Link HS producer and a second GEV producer beside the shipped ones.
    QVERIFY(QDir().mkpath(m_temp.filePath("cti")));
    QFile clhs(m_temp.filePath("cti/zk_clhs_tl.cti"));
    QVERIFY(clhs.open(QIODevice::WriteOnly));
    clhs.write("[TransportLayer]\ntype=CLHS\nvendor=Korvane Imaging\n[Interface.0]\nid=HS0\n"
               "[Device.0]\nid=HSCAM\nmodel=ZKH-1\n");
    // Closing flushes the buffered text to disk, so the complete file is there when the search
    // path is loaded below.
    clhs.close();
    QFile gev(m_temp.filePath("cti/zk_gev2_tl.cti"));
    QVERIFY(gev.open(QIODevice::WriteOnly));
    // Gives the fixture a second manager of type GEV, which the tests on merging and on
    // managerOf("GEV", 1) depend on. Its camera appears later as "G2IF/G2CAM".
    gev.write("[TransportLayer]\ntype=GEV\nvendor=Other Vendor\n[Interface.0]\nid=G2IF\nsubnet=255.255.0.0\n"
              "[Device.0]\nid=G2CAM\nmodel=OV-1\nsubnet=255.255.0.0\n");
    gev.close();

    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load(ZebUtil::getGenTLSearchPath(m_temp.filePath("cti"))));
    QVERIFY(m_sim->isValid());
}

void tst_ZebDiscoveryEngine::cleanupTestCase()
{
    m_sim.unload();
}

// Qt Test runs this before every test function and every data row. The five managers are two for
// GEV and one each for CL, CLHS and U3V; adding a producer to initTestCase() changes this count.
void tst_ZebDiscoveryEngine::init()
{
    m_sim->reset();
    QCOMPARE(zebAddCameraManagers(m_managers), 0);
    QCOMPARE(m_managers.count(), 5);
}

// Runs after a failed test too. The managers go first because deleting one ends its discovery
// thread, so none is still enumerating when the simulator is reset.
void tst_ZebDiscoveryEngine::cleanup()
{
    qDeleteAll(m_managers);
    m_managers.clear();
    m_sim->reset();
}

// Returns the manager with zero-based position n among those of one type, or null if there are too
// few. The && lets n count down on matching types only: for "GEV" and n = 1 the first GEV manager
// lowers n to 0 and the second is returned. The type is compared case-sensitively.
ZebCameraManager* tst_ZebDiscoveryEngine::managerOf(const QString& tlType, int n)
{
    for (ZebCameraManager* manager : qAsConst(m_managers)) {
        if (QString(manager->tlInfo().tlType) == tlType && n-- == 0)
            return manager;
    }
    return nullptr;
}

void tst_ZebDiscoveryEngine::accessStatusRule_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("deviceSubnet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("toolTip");
    const QString exclusive = "Device is opened exclusively by another application";
    const QString mismatch = "Device subnet does not match the connected interface.Please use ZKIPConfig tool to configure";
    QTest::newRow("ready") << 1 << QByteArray("255.255.255.0") << "Ready" << ":/res/icon/status_access.png"
                           << "Device is available for read/write access";
    QTest::newRow("read-only") << 2 << QByteArray("255.255.255.0") << "Read-Only"
                               << ":/res/icon/status_readonly.png" << "Device is available for read only access";
    QTest::newRow("no access, same subnet") << 3 << QByteArray("255.255.255.0") << "Not Accessible"
                                            << ":/res/icon/status_no_access.png" << exclusive;
    QTest::newRow("no access, other subnet") << 3 << QByteArray("255.255.0.0") << "Not Accessible"
                                             << ":/res/icon/status_no_access.png" << mismatch;
    // The last group "000" has the same value as "0", so this row expects the subnets to be
    // compared as addresses and not as text.
    QTest::newRow("no access, subnet printed back") << 3 << QByteArray("255.255.255.000") << "Not Accessible"
                                                    << ":/res/icon/status_no_access.png" << exclusive;
    // An empty device subnet counts as a mismatch, not as unknown.
    QTest::newRow("no access, no subnet") << 3 << QByteArray() << "Not Accessible"
                                          << ":/res/icon/status_no_access.png" << mismatch;
    QTest::newRow("opened here") << 4096 << QByteArray() << "Already Opened!" << ":/res/icon/status_access.png"
                                 << "Device is already opened";
    QTest::newRow("zero") << 0 << QByteArray() << "Unknown" << ":/res/icon/status_unknown.png"
                          << "Device Access status is Unkown";
    // Together with "zero" this pins down that unlisted values fall back to "Unknown": 4 directly
    // follows a known status but must not be treated like 3.
    QTest::newRow("four") << 4 << QByteArray() << "Unknown" << ":/res/icon/status_unknown.png"
                          << "Device Access status is Unkown";
}

void tst_ZebDiscoveryEngine::accessStatusRule()
{
    QFETCH(int, status);
    QFETCH(QByteArray, deviceSubnet);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(QString, toolTip);
    ZebCameraInfo info = record("IF0", "D1", status);
    // Replaces the subnet that record() set; an empty value leaves the field zeroed.
    put(info.deviceInfo.subnet, deviceSubnet);
    QStandardItem vendor("Korvane Imaging");
    // Must come from the heap, because appendRow() hands it to the vendor item, which deletes its
    // children when it leaves scope.
    auto* node = new ZebDiscoverTreeItem(info, &vendor);
    vendor.appendRow(node);
    QCOMPARE(node->text(), "Model-D1 (" + text + ")");
    QCOMPARE(node->data(Qt::ToolTipRole).toString(), toolTip);
    QVERIFY(samePixels(node->data(Qt::DecorationRole), icon));
}

void tst_ZebDiscoveryEngine::cameraNodeAndItsInformationRows()
{
    // The handle is an arbitrary marker. It is never passed to the SDK, only looked for again in
    // the records that the child rows carry.
    const ZebCameraInfo info = record("IF0", "D1", 1, 0x77);
    QStandardItem vendor("Korvane Imaging");
    auto* node = new ZebDiscoverTreeItem(info, &vendor);
    vendor.appendRow(node);
    QVERIFY(node->font().bold());
    // An exact comparison, since a plain QStandardItem would also be editable and take part in
    // drag and drop.
    QCOMPARE(node->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The custom roles hold the node kind at UserRole + 5, the camera record at + 6 and the camera
    // key at + 7.
    QCOMPARE(node->data(Qt::UserRole + 5).toString(), QStringLiteral("DeviceModelNode"));
    QCOMPARE(node->data(Qt::UserRole + 7).toString(), QStringLiteral("IF0/D1"));
    QCOMPARE(node->data(Qt::UserRole + 6).value<ZebCameraInfo>().key(), QStringLiteral("IF0/D1"));
    QCOMPARE(texts(node), (QStringList{"Type: GEV", "Serial: S-D1", "Version: 1.0.D1", "Interface Id: IF0",
                                       "Transport Layer: zk_gev_tl.cti"}));
    for (int row = 0; row < node->rowCount(); ++row) {
        const QStandardItem* child = node->child(row);
        QVERIFY(!child->font().bold());
        QCOMPARE(child->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(child->data(Qt::UserRole + 5).toString(), QStringLiteral("DeviceInfoNode"));
        const ZebCameraInfo carried = child->data(Qt::UserRole + 6).value<ZebCameraInfo>();
        QCOMPARE(carried.systemHandle, ZK_HANDLE(0x77));
        QCOMPARE(carried.key(), QStringLiteral("IF0/D1"));
        // Information rows carry the record but no key of their own, unlike the camera node above
        // them.
        QVERIFY(!child->data(Qt::UserRole + 7).isValid());
    }
}

void tst_ZebDiscoveryEngine::modelGroupsByVendorAndRefreshesOnlyOnNewStatus()
{
    ZebDiscoverTreeModel model("GEV");
    QCOMPARE(model.filterText(), QStringLiteral("GEV"));
    // B arrives between A and C but has another vendor. Vendor rows appear in order of first
    // arrival and cameras join the row of their vendor, so C ends up directly after A.
    model.updateModel({record("IF0", "A"), record("IF1", "B", 1, 0, "Other"), record("IF0", "C")});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.columnCount(model.index(0, 0)), 1);
    QCOMPARE(model.item(0)->text(), QStringLiteral("Korvane Imaging"));
    QCOMPARE(model.item(0)->flags(), Qt::ItemIsEnabled);
    QVERIFY(model.item(0)->font().bold());
    QCOMPARE(texts(model.item(0)), (QStringList{"Model-A (Ready)", "Model-C (Ready)"}));
    QCOMPARE(texts(model.item(1)), QStringList{"Model-B (Ready)"});

    // Created after the first fill, so it counts only signals from later updates.
    QSignalSpy changed(&model, &QStandardItemModel::dataChanged);
    QStandardItem* nodeA = model.item(0)->child(0);
    model.updateModel({record("IF0", "A")});
    QCOMPARE(changed.count(), 0);
    // The update named only A, yet C is still there: updateModel() adds and refreshes but does not
    // drop cameras missing from the list. That takes removeCamera().
    QCOMPARE(model.item(0)->rowCount(), 2);

    model.updateModel({record("IF0", "A", 4096)});
    // At least one, because changing text, tool tip, icon and record may each raise a signal of
    // its own.
    QVERIFY(changed.count() >= 1);
    // The existing item is refreshed in place, so pointers and indexes held on it stay valid
    // across a status change.
    QCOMPARE(model.item(0)->child(0), nodeA);
    QCOMPARE(nodeA->text(), QStringLiteral("Model-A (Already Opened!)"));
    QCOMPARE(nodeA->toolTip(), QStringLiteral("Device is already opened"));
    QCOMPARE(nodeA->data(Qt::UserRole + 6).value<ZebCameraInfo>().deviceInfo.accessStatus, 4096);
    // The information rows keep the record from when the node was built, here with status 1. Code
    // that needs the current status has to read it from the camera node.
    QCOMPARE(nodeA->child(0)->data(Qt::UserRole + 6).value<ZebCameraInfo>().deviceInfo.accessStatus, 1);
}

void tst_ZebDiscoveryEngine::removeCameraDropsEmptyVendor()
{
    ZebDiscoverTreeModel model("GEV");
    model.updateModel({record("IF0", "A"), record("IF1", "B", 1, 0, "Other"), record("IF0", "A2")});
    // B was the only camera of "Other", so its vendor row goes as well and one row remains.
    model.removeCamera("IF1/B");
    QCOMPARE(model.rowCount(), 1);
    // Differs from the key of A in case only and must remove nothing.
    model.removeCamera("if0/a");
    QCOMPARE(texts(model.item(0)), (QStringList{"Model-A (Ready)", "Model-A2 (Ready)"}));
    // Needs a full match: "IF0/A" is also the beginning of "IF0/A2", which has to stay.
    model.removeCamera("IF0/A");
    QCOMPARE(texts(model.item(0)), QStringList{"Model-A2 (Ready)"});
}

void tst_ZebDiscoveryEngine::controllerAnnouncesOnlyChanges_data()
{
    QTest::addColumn<QStringList>("first");  // interface/device/status
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<bool>("announced");
    QTest::newRow("same cameras") << QStringList{"I/A/1", "I/B/2"} << QStringList{"I/A/1", "I/B/2"} << false;
    QTest::newRow("other order") << QStringList{"I/A/1", "I/B/2"} << QStringList{"I/B/2", "I/A/1"} << false;
    // Device ids are compared without regard to case, while "interface case" below shows that
    // interface ids are not.
    QTest::newRow("device id case") << QStringList{"I/A/1"} << QStringList{"I/a/1"} << false;
    QTest::newRow("status changed") << QStringList{"I/A/1"} << QStringList{"I/A/4096"} << true;
    QTest::newRow("moved interface") << QStringList{"I/A/1"} << QStringList{"J/A/1"} << true;
    QTest::newRow("interface case") << QStringList{"I/A/1"} << QStringList{"i/A/1"} << true;
    QTest::newRow("camera added") << QStringList{"I/A/1"} << QStringList{"I/A/1", "I/B/1"} << true;
    QTest::newRow("camera gone") << QStringList{"I/A/1", "I/B/1"} << QStringList{"I/A/1"} << true;
    QTest::newRow("all gone") << QStringList{"I/A/1"} << QStringList{} << true;
    // The controller starts with an empty list, so an empty first report is no change either.
    QTest::newRow("nothing twice") << QStringList{} << QStringList{} << false;
}

void tst_ZebDiscoveryEngine::controllerAnnouncesOnlyChanges()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(bool, announced);
    ZebCameraManager* gev = managerOf("GEV");
    // Turns "I/A/4096" into a record with interface I, device A and status 4096. The emitting
    // manager's system handle is added so that the record names the system it belongs to.
    auto list = [gev](const QStringList& entries) {
        ZebCameraInfoList out;
        for (const QString& entry : entries) {
            const QStringList parts = entry.split('/');
            out << record(parts[0].toUtf8(), parts[1].toUtf8(), parts[2].toInt(), gev->systemHandle());
        }
        return out;
    };
    ZebDiscoveryController controller(m_managers);
    QSignalSpy spy(&controller, &ZebDiscoveryController::discoveredCameraListChanged);
    // Emitting by hand needs no thread. Sender and controller live in the test's thread, so the
    // slot has run when emit returns and the spy can be checked without waiting.
    emit gev->cameraDiscovered(list(first));
    QCOMPARE(spy.count(), first.isEmpty() ? 0 : 1);
    spy.clear();
    emit gev->cameraDiscovered(list(second));
    QCOMPARE(spy.count(), announced ? 1 : 0);
    if (announced) {
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("GEV"));
        QCOMPARE(cameraKeys(spy.at(0).at(1).value<ZebCameraInfoList>()), cameraKeys(list(second)));
    }
}

// A report replaces only the records of the manager that sent it. After I/A and J/X, the third
// report takes out I/A and appends I/A and I/B, which gives J/X, I/A, I/B. The closing empty
// report from the second manager removes J/X alone.
void tst_ZebDiscoveryEngine::managersOfOneTypeKeepTheirOwnRecords()
{
    ZebCameraManager* first = managerOf("GEV", 0);
    ZebCameraManager* second = managerOf("GEV", 1);
    QVERIFY(first && second);
    ZebDiscoveryController controller(m_managers);
    QSignalSpy spy(&controller, &ZebDiscoveryController::discoveredCameraListChanged);
    emit first->cameraDiscovered({record("I", "A", 1, first->systemHandle())});
    emit second->cameraDiscovered({record("J", "X", 1, second->systemHandle())});
    emit first->cameraDiscovered({record("I", "A", 1, first->systemHandle()),
                                  record("I", "B", 1, first->systemHandle())});
    QCOMPARE(spy.count(), 3);
    QCOMPARE(cameraKeys(spy.last().at(1).value<ZebCameraInfoList>()), (QStringList{"J/X", "I/A", "I/B"}));
    emit second->cameraDiscovered({});
    QCOMPARE(cameraKeys(spy.last().at(1).value<ZebCameraInfoList>()), (QStringList{"I/A", "I/B"}));
}

void tst_ZebDiscoveryEngine::senderMustBeACameraManager()
{
    ZebDiscoveryController controller(m_managers);
    QSignalSpy spy(&controller, &ZebDiscoveryController::discoveredCameraListChanged);
    // Has a signal with the same signature as a manager's but is not a manager. It is never
    // started; the test only emits through it.
    ZebDiscoveryThread stray(managerOf("GEV"));
    // The string form looks the slot up by name at run time, so it works whatever the slot's
    // access level is.
    connect(&stray, SIGNAL(cameraDiscovered(ZebCameraInfoList)), &controller,
            SLOT(_onCameraDiscovered(ZebCameraInfoList)));
    emit stray.cameraDiscovered({record("I", "A")});
    QCOMPARE(spy.count(), 0);
}

void tst_ZebDiscoveryEngine::typeLookups()
{
    ZebDiscoveryController controller(m_managers);
    QCOMPARE(controller.managerOfType(0, "GEV"), managerOf("GEV", 0));
    QCOMPARE(controller.managerOfType(1, "GEV"), managerOf("GEV", 1));
    // Two GEV managers exist, so index 2 is past the end and gives null.
    QVERIFY(!controller.managerOfType(2, "GEV"));
    QVERIFY(!controller.managerOfType(0, "gev"));
    QStringList types;
    for (ZebCameraManager* manager : controller.nonCameraLinkManagers())
        types << QString(manager->tlInfo().tlType);
    // Keeps the order of the manager list and leaves out CLHS as well as CL, although
    // restartDiscovery() does start CLHS.
    QCOMPARE(types, (QStringList{"GEV", "U3V", "GEV"}));
}

void tst_ZebDiscoveryEngine::backgroundDiscoveryFollowsHotPlug()
{
    ZebCameraManager* gev = managerOf("GEV");
    ZebDiscoveryController controller(m_managers);
    QSignalSpy spy(&controller, &ZebDiscoveryController::discoveredCameraListChanged);
    // Works on a type, so both GEV managers start while U3V stays idle.
    controller.restartDiscovery("GEV");
    QVERIFY(gev->isDiscovering());
    QVERIFY(managerOf("GEV", 1)->isDiscovering());
    QVERIFY(!managerOf("U3V")->isDiscovering());
    // Calls spy.last(), which needs at least one recorded signal; the wait below therefore tests
    // isEmpty() first.
    auto last = [&spy] { return cameraKeys(spy.last().at(1).value<ZebCameraInfoList>()); };
    // The QTRY macros keep processing events while they wait. Without that, results queued from
    // the discovery threads would not reach this thread.
    QTRY_VERIFY(!spy.isEmpty() && last().contains("ZK_GEV_IF_1/ZKG500C-21B0042") && last().contains("G2IF/G2CAM"));

    QCOMPARE(m_sim->addCamera("ZK_GEV_IF_0", "id=PLUG1;model=ZKG-PLUG;serial=P1"), 0);
    QTRY_VERIFY(last().contains("ZK_GEV_IF_0/PLUG1"));
    QCOMPARE(m_sim->setAccessStatus("ZK_GEV_IF_0", "PLUG1", 2), 0);
    auto statusOf = [&spy](const QString& key) {
        for (const ZebCameraInfo& info : spy.last().at(1).value<ZebCameraInfoList>()) {
            if (info.key() == key)
                return info.deviceInfo.accessStatus;
        }
        // Matches no status used here, so the wait goes on if the camera is absent from the latest
        // list.
        return -1;
    };
    QTRY_COMPARE(statusOf("ZK_GEV_IF_0/PLUG1"), 2);
    QCOMPARE(m_sim->removeCamera("ZK_GEV_IF_0", "PLUG1"), 0);
    QTRY_VERIFY(!last().contains("ZK_GEV_IF_0/PLUG1"));

    controller.stopDiscovery("GEV");
    QVERIFY(!gev->isDiscovering());
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("GEV"));
    // Stopping announces an empty list, so listeners do not go on showing cameras that are no
    // longer watched.
    QVERIFY(spy.last().at(1).value<ZebCameraInfoList>().isEmpty());
    const QStringList traces = m_calls.lines().filter("ZebDiscoveryThread::run");
    // One thread per GEV manager. The filter covers everything in the log, and no test declared
    // earlier calls startDiscovery() or restartDiscovery(). The Exit lines are checked without
    // waiting, so stopDiscovery() must return only after both threads have written theirs.
    QCOMPARE(traces.filter("Entry!").size(), 2);
    QCOMPARE(traces.filter("Exit!").size(), 2);
}

void tst_ZebDiscoveryEngine::restartStartsEveryTypeButCL_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("starts");
    QTest::newRow("CL") << "CL" << false;
    QTest::newRow("CLHS") << "CLHS" << true;
    QTest::newRow("U3V") << "U3V" << true;
}

void tst_ZebDiscoveryEngine::restartStartsEveryTypeButCL()
{
    QFETCH(QString, type);
    QFETCH(bool, starts);
    // Marks the end of the log so far, so that calls from earlier tests and rows are not counted
    // below.
    const int linesBefore = m_calls.lines().size();
    ZebDiscoveryController controller(m_managers);
    QSignalSpy spy(&controller, &ZebDiscoveryController::discoveredCameraListChanged);
    controller.restartDiscovery(type);
    QCOMPARE(managerOf(type)->isDiscovering(), starts);
    // Checked without waiting: restarting announces an empty list at once, even for CL, where no
    // thread starts.
    QCOMPARE(spy.count() >= 1, true);
    QVERIFY(spy.first().at(1).value<ZebCameraInfoList>().isEmpty());
    if (starts)
        QTRY_COMPARE(spy.last().at(1).value<ZebCameraInfoList>().size(), 1);
    const QStringList updates =
        m_calls.lines().mid(linesBefore).filter("ZKSystemUpdateInterfaceList timeout=3000");
    QCOMPARE(updates.isEmpty(), !starts);
}

void tst_ZebDiscoveryEngine::probeFindsTheCameraOfOnePort()
{
    ZebCameraManager* cl = managerOf("CL");
    ZebInterfaceInfoList ports;
    cl->DiscoverInterfaces(ports, 1000);
    QCOMPARE(ports.size(), 3);
    ZebDiscoveryController controller(m_managers);
    QSignalSpy spy(&controller, &ZebDiscoveryController::discoveredCameraListChanged);
    ZebCameraInfoList found;
    controller.probeCameras("CL", ports.at(0), found);
    QCOMPARE(cameraKeys(found), QStringList{"ZK_CL_PORT_0/ZKC400M-23D0003"});
    controller.probeCameras("CL", ports.at(1), found);
    QCOMPARE(found.size(), 1);
    // A probe hands its result back through the list argument only and leaves the announced list
    // alone.
    QCOMPARE(spy.count(), 0);
    // The space after 300 keeps calls with timeout=3000 from matching.
    QVERIFY(m_calls.lines().filter("ZKInterfaceUpdateDeviceList timeout=300 ").size() >= 2);
}

void tst_ZebDiscoveryEngine::failingEnumerationStillEmits()
{
    ZebCameraManager* u3v = managerOf("U3V");
    // Makes the device update fail with -1010 until reset() clears the fault.
    QCOMPARE(m_sim->setFault("ZKInterfaceUpdateDeviceList", QByteArray(), -1010), 0);
    QSignalSpy spy(u3v, &ZebCameraManager::cameraDiscovered);
    u3v->startDiscovery(3000);
    QTRY_VERIFY(spy.count() >= 1);
    // A failed pass reports an empty list instead of staying silent.
    QVERIFY(spy.first().at(0).value<ZebCameraInfoList>().isEmpty());
    m_sim->reset();
    // The thread was not restarted, so finding the camera now shows that it survived the failures
    // and kept polling.
    QTRY_COMPARE(spy.last().at(0).value<ZebCameraInfoList>().size(), 1);
    u3v->stopDiscovery();
    QVERIFY(!u3v->isDiscovering());
}

void tst_ZebDiscoveryEngine::destroyingAManagerStopsItsThread()
{
    ZebCameraManager* u3v = managerOf("U3V");
    // Slows the updates so that the manager is likely to be deleted in the middle of a pass, the
    // case in which waiting for the thread matters.
    QCOMPARE(m_sim->setUpdateLatency(QByteArray(), 200), 0);
    u3v->startDiscovery(3000);
    QVERIFY(u3v->isDiscovering());
    // Without this, cleanup() would delete the same manager a second time.
    m_managers.removeOne(u3v);
    delete u3v; // waits for the pass in progress, then closes the system
    const QStringList lines = m_calls.lines();
    // The loop keeps the last match of each kind, so older lines in the log do not matter. A
    // missing close line leaves -1 and fails the final check too, since exit is then not below it.
    int exit = -1;
    int close = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains("ZebDiscoveryThread::run Exit!"))
            exit = i;
        if (lines.at(i).startsWith("ZKSystemClose"))
            close = i;
    }
    QVERIFY(exit >= 0);
    QVERIFY2(exit < close, "the thread ended before the system closed");
}

// Also creates the application object that pixmaps and event processing need. The moc file is
// included below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_ZebDiscoveryEngine)
#include "tst_ZebDiscoveryEngine.moc"
