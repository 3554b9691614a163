/*
 * Drives the camera discovery window over a simulated SDK and checks its type list, camera tree,
 * selection, background enumeration and IP configuration tool. The simulator stays loaded for the
 * whole run, while init() builds fresh managers before a test and cleanup() destroys the window
 * and then those managers. A test prepares simulated cameras or stored settings, makes the window
 * with makeWidget(), and then changes the simulator or sends mouse and key events. Results are
 * read back from the shown tree model, child widgets found by object name, the settings and the
 * SDK call log. Background discovery is awaited with the QTRY macros, while results that must be
 * there at once are compared directly.
 */
#include "ZebCameraManager.h"
#include "ZebDiscoverTreeModel.h"
#include "ZebDiscoveryController.h"
#include "ZebDiscoveryTreeView.h"
#include "ZebDiscoveryWidget.h"
#include "ZebOwnProcess.h"
#include "ZebSdk.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"
#include "ZebUtil.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const char* const kGevIf0 = "ZK_GEV_IF_0";
// The tree text of a camera is its model plus the access status in brackets, so these two match
// only while the camera is ready. Once opened, the second one reads "ZKG-500C (Already Opened!)".
const QString kGevCamera0 = QStringLiteral("ZKG-130M (Ready)");
const QString kGevCamera1 = QStringLiteral("ZKG-500C (Ready)");

} // namespace

// The discovery window over the simulated SDK, driven as the user drives it.
class tst_ZebDiscoveryWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the first two once per process, and init() and cleanup() around each data row,
    // so a row does not meet the managers or the window of the row before.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // These come first: they need the process's first window and first show.
    void lastUsedTypeRestoredAtStart_data();
    void lastUsedTypeRestoredAtStart();
    void laterTypeChangesAreStored();
    void firstShowFillsEachPortOnce();

    void typeListShowsDisplayNames();
    void cameraLinkShowsPortsAndHidesRefresh();
    void probeListsTheCameraOfThatPort();
    void treeShowsCamerasUnderTheirVendor();
    void everyAccessStatusInTheTree();
    void hotPlugShowsUpWhileVisible();
    void passWithoutChangeRebuildsNothing();
    void listsAreIgnoredWhileACameraIsSelected();
    void clickSelectsTheWholeCamera_data();
    void clickSelectsTheWholeCamera();
    void doubleClickOrOkEmitsTheCamera_data();
    void doubleClickOrOkEmitsTheCamera();
    void hidingStopsEnumeration();
    void escapeHides();
    void slowEnumerationKeepsTheWindowWorking();
    void resetLeavesAnEmptyWindow();
    void ipConfigToolNeedsTheInstalledFile_data();
    void ipConfigToolNeedsTheInstalledFile();
    void ipConfigToolStartsThroughPkexecWithItsPath();
    void screenshot();

private:
    // The window over the three simulated managers, showing that type.
    ZebDiscoveryWidget* makeWidget(const QString& tlType = QStringLiteral("GEV"));
    ZebCameraManager* managerOf(const QString& tlType) const;
    // Finds a child by object name and type and gives null when either does not match. The callers
    // use the result unchecked, so renaming a widget in the window means renaming it here too.
    template <class T>
    T* child(const char* name) const
    {
        return m_widget->findChild<T*>(QLatin1String(name));
    }
    ZebDiscoveryTreeView* tree() const { return child<ZebDiscoveryTreeView>("treeViewDiscover"); }
    // Read from the view on each call. Null when the view has no model of this type, which
    // treeTexts() accepts and cameraIndex() does not.
    ZebDiscoverTreeModel* shownModel() const { return qobject_cast<ZebDiscoverTreeModel*>(tree()->model()); }
    // Camera node texts of the shown tree, vendor by vendor: "vendor > camera".
    QStringList treeTexts() const;
    QModelIndex cameraIndex(const QString& text) const;
    // Until the shown tree has that many cameras and is laid out for clicks.
    void waitForCameras(int count);
    void selectType(const QString& tlType);
    int callCount(const QString& text) const;
    void grab(const QString& name);

    QTemporaryDir m_temp;
    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    // Owned here: init() fills the list and cleanup() deletes the managers. The window is handed
    // the same pointers.
    QList<ZebCameraManager*> m_managers;
    std::unique_ptr<ZebDiscoveryWidget> m_widget;
    // Windows made in this process; lastUsedTypeRestoredAtStart() needs it to be 0 before it makes
    // its own.
    int m_windowsMade = 0;
};

// Runs once, before the first test. A failed check here makes Qt Test skip the test functions,
// since without the simulator none of them could find a camera.
void tst_ZebDiscoveryWidget::initTestCase()
{
    // Registered by name so that queued signals between threads can carry these types as
    // arguments.
    qRegisterMetaType<ZebCameraInfo>("ZebCameraInfo");
    qRegisterMetaType<ZebCameraInfoList>("ZebCameraInfoList");
    qRegisterMetaType<ZK_INTERFACE_INFO>("ZK_INTERFACE_INFO");
    // A fixed style keeps row heights and layout independent of the desktop, which matters for
    // clicks at computed positions and for the screenshots.
    QApplication::setStyle(QStringLiteral("fusion"));
    QVERIFY(m_temp.isValid());
    QVERIFY(m_calls.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
}

void tst_ZebDiscoveryWidget::cleanupTestCase()
{
    m_sim.unload();
}

void tst_ZebDiscoveryWidget::init()
{
    m_sim->reset();
    QCOMPARE(zebAddCameraManagers(m_managers), 0);
    QCOMPARE(m_managers.count(), 3); // CL, GEV, U3V
    // The port is kept in the settings and would outlive its test: firstShowFillsEachPortOnce()
    // ends with "Port 1" stored.
    ZebSettings::instance().setValue("Settings", "LastUsedCLPort", QString());
}

void tst_ZebDiscoveryWidget::cleanup()
{
    // The window goes first because it was built on these managers; they must outlive it.
    m_widget.reset();
    qDeleteAll(m_managers);
    // The pointers are dead after the deletion, and init() expects exactly three entries once it
    // has filled the list again.
    m_managers.clear();
    m_sim->reset();
}

// An empty type leaves the choice to the window itself, which the tests of the restored type need.
// Any other type is selected as a user would do it, so it takes the same path as a later change.
// The window stays owned by m_widget.
ZebDiscoveryWidget* tst_ZebDiscoveryWidget::makeWidget(const QString& tlType)
{
    m_widget.reset(new ZebDiscoveryWidget(m_managers));
    ++m_windowsMade;
    if (!tlType.isEmpty())
        selectType(tlType);
    return m_widget.get();
}

// Gives null when no manager has that type. The tests ask for CL, GEV and U3V, which init() has
// counted.
ZebCameraManager* tst_ZebDiscoveryWidget::managerOf(const QString& tlType) const
{
    for (ZebCameraManager* manager : m_managers) {
        if (QString(manager->tlInfo().tlType) == tlType)
            return manager;
    }
    return nullptr;
}

// Walks the two upper levels, vendors and their cameras, in model order, so a comparison also
// checks the sorting. The information rows below a camera are left out, and a vendor without
// cameras adds nothing.
QStringList tst_ZebDiscoveryWidget::treeTexts() const
{
    QStringList out;
    const ZebDiscoverTreeModel* model = shownModel();
    if (!model)
        return out;
    for (int v = 0; v < model->rowCount(); ++v) {
        const QStandardItem* vendor = model->item(v);
        for (int c = 0; c < vendor->rowCount(); ++c)
            out << vendor->text() + " > " + vendor->child(c)->text();
    }
    return out;
}

// Searches all levels from the first row and stops at the first exact match. Without a match the
// index is invalid, which tests use to see that a camera or a status is gone. The status is part
// of the text, so a camera whose status changes is no longer found under its old text.
QModelIndex tst_ZebDiscoveryWidget::cameraIndex(const QString& text) const
{
    const QModelIndexList found =
        shownModel()->match(shownModel()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// A failed check returns from this helper only: the test is marked as failed, but its caller runs
// on.
void tst_ZebDiscoveryWidget::waitForCameras(int count)
{
    QTRY_COMPARE(treeTexts().size(), count);
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    // visualRect() gives usable click positions only after the view has its real size, so a filled
    // model alone is not enough.
    QTRY_VERIFY(tree()->isVisible() && tree()->viewport()->height() > 100);
}

// Looks the type up by item data, not by the display name. An unknown type gives -1, which leaves
// the list without a current entry.
void tst_ZebDiscoveryWidget::selectType(const QString& tlType)
{
    QComboBox* types = child<QComboBox>("cmbCameraType");
    types->setCurrentIndex(types->findData(tlType));
}

// Counts the log lines that contain the text anywhere, so "timeout=300" would also count
// "timeout=3000". A caller who needs the shorter number has to add the space behind it.
int tst_ZebDiscoveryWidget::callCount(const QString& text) const
{
    return m_calls.lines().filter(text).size();
}

// Does nothing unless ZEB_SHOT_DIR names a folder, so the tests calling it run the same checks
// with or without pictures.
void tst_ZebDiscoveryWidget::grab(const QString& name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZEB_SHOT_DIR"));
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents(); // pending layout, as before any paint
    QVERIFY(m_widget->grab().save(folder + "/" + name + ".png"));
}

// The columns are the setting before the window exists, the type it then shows and the setting
// afterwards. In the row "lower case", "u3v" still selects the entry U3V and the setting is
// rewritten as "U3V".
void tst_ZebDiscoveryWidget::lastUsedTypeRestoredAtStart_data()
{
    QTest::addColumn<QString>("lastUsed");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("stored");
    QTest::newRow("GEV") << "GEV" << "GEV" << "GEV";
    QTest::newRow("lower case") << "u3v" << "U3V" << "U3V";
    QTest::newRow("first type") << "CL" << "CL" << "CL";
    // No manager has it: entry 0, and the first change stores nothing.
    QTest::newRow("not present") << "CXP" << "CL" << "CXP";
}

void tst_ZebDiscoveryWidget::lastUsedTypeRestoredAtStart()
{
    // Each row needs the first discovery window of a process: it runs in one of its own.
    if (!ZebOwnProcess::isChild()) {
        // Function name and row tag let the child run just this row. The parent only passes on its
        // result, so the checks below run in the child.
        QVERIFY(ZebOwnProcess::run(QTest::currentTestFunction(), QTest::currentDataTag()));
        return;
    }
    QCOMPARE(m_windowsMade, 0);
    QFETCH(QString, lastUsed);
    QFETCH(QString, current);
    QFETCH(QString, stored);
    // Must be stored before the window is made, as the window reads it while it is being built.
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", lastUsed);
    makeWidget(QString());
    QCOMPARE(child<QComboBox>("cmbCameraType")->currentData().toString(), current);
    QCOMPARE(ZebSettings::instance().value("Settings", "LastUsedTLType").toString(), stored);
}

// Counterpart to the row "not present" above: once the window is up, a change of type is written
// to the settings at once.
void tst_ZebDiscoveryWidget::laterTypeChangesAreStored()
{
    makeWidget(QString());
    selectType("U3V");
    QCOMPARE(ZebSettings::instance().value("Settings", "LastUsedTLType").toString(), QStringLiteral("U3V"));
    // A refill changes the type again, and that is stored too.
    m_widget->reset();
    // The refill must come back to U3V and not to entry 0, which would be CL.
    m_widget->initialize(m_managers, false);
    QCOMPARE(child<QComboBox>("cmbCameraType")->currentData().toString(), QStringLiteral("U3V"));
    QCOMPARE(ZebSettings::instance().value("Settings", "LastUsedTLType").toString(), QStringLiteral("U3V"));
    selectType("CL");
    QCOMPARE(ZebSettings::instance().value("Settings", "LastUsedTLType").toString(), QStringLiteral("CL"));
}

// Checks that the port list is filled by the first show and that neither a second show nor a
// refill adds the ports again.
void tst_ZebDiscoveryWidget::firstShowFillsEachPortOnce()
{
    ZebSettings::instance().setValue("Settings", "LastUsedCLPort", QStringLiteral("Port 2"));
    makeWidget();
    QComboBox* ports = child<QComboBox>("cmbCLPortID");
    // The window was made but not shown, so no port has been listed yet.
    QCOMPARE(ports->count(), 0);
    m_widget->show();
    auto portTexts = [ports] {
        QStringList out;
        for (int i = 0; i < ports->count(); ++i)
            out << ports->itemText(i);
        return out;
    };
    const QStringList expected{"Port 0", "Port 1", "Port 2"};
    QCOMPARE(portTexts(), expected);
    QCOMPARE(ports->currentText(), QStringLiteral("Port 2"));
    QCOMPARE(ports->itemData(0).value<ZK_INTERFACE_INFO>().id, "ZK_CL_PORT_0");
    // The first show also found the GEV cameras at once.
    QCOMPARE(treeTexts(), (QStringList{"Korvane Imaging > " + kGevCamera0, "Korvane Imaging > " + kGevCamera1}));

    m_widget->hide();
    m_widget->show();
    // Three rounds of emptying and refilling: if the old entries stayed, the list would grow by
    // three ports a round instead of staying at three.
    for (int round = 0; round < 3; ++round) {
        m_widget->reset();
        m_widget->initialize(m_managers, true);
    }
    QCOMPARE(portTexts(), expected);
    QCOMPARE(ports->currentText(), QStringLiteral("Port 2"));
    // Picking a port stores its name, just as picking a type stores the type.
    ports->setCurrentIndex(1);
    QCOMPARE(ZebSettings::instance().value("Settings", "LastUsedCLPort").toString(), QStringLiteral("Port 1"));
}

void tst_ZebDiscoveryWidget::typeListShowsDisplayNames()
{
    makeWidget();
    QComboBox* types = child<QComboBox>("cmbCameraType");
    QStringList texts;
    QStringList data;
    for (int i = 0; i < types->count(); ++i) {
        texts << types->itemText(i);
        data << types->itemData(i).toString();
    }
    QCOMPARE(data, (QStringList{"CL", "GEV", "U3V"}));
    QCOMPARE(texts, (QStringList{ZebUtil::tlTypeDisplayName("CL"), ZebUtil::tlTypeDisplayName("GEV"),
                                 ZebUtil::tlTypeDisplayName("U3V")}));
    // Guards the comparison above, which would also pass if the display name were simply the type
    // itself.
    QVERIFY(texts.at(1) != QStringLiteral("GEV"));
}

void tst_ZebDiscoveryWidget::cameraLinkShowsPortsAndHidesRefresh()
{
    makeWidget(QStringLiteral("CL"));
    m_widget->show();
    // isHidden() reads the widget's own flag, so the answer does not depend on whether the window
    // is already on the screen.
    QVERIFY(!child<QGroupBox>("grpCLOptions")->isHidden());
    QVERIFY(child<QToolButton>("btnRefresh")->isHidden());
    selectType("GEV");
    QVERIFY(child<QGroupBox>("grpCLOptions")->isHidden());
    QVERIFY(!child<QToolButton>("btnRefresh")->isHidden());
    QVERIFY(child<QProgressBar>("pbDiscoveryProgress")->isHidden());
}

// Probing works at once: the tree is compared right after the click, without waiting. Port 0 has a
// camera and port 1 has none, so the second probe must also clear what the first one found.
void tst_ZebDiscoveryWidget::probeListsTheCameraOfThatPort()
{
    makeWidget(QStringLiteral("CL"));
    m_widget->initialize(m_managers, true);
    m_widget->show();
    QComboBox* ports = child<QComboBox>("cmbCLPortID");
    QCOMPARE(ports->count(), 3);
    QLabel* status = child<QLabel>("lblDiscoverStatus");
    QPushButton* ok = child<QPushButton>("btnOk");
    QVERIFY(!status->isHidden());
    QCOMPARE(status->text(), QStringLiteral("No Camera Discovered"));

    ports->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>("btnCLProbeDevice"), Qt::LeftButton);
    QCOMPARE(treeTexts(), QStringList{"Korvane Imaging > ZKC-400M (Ready)"});
    QVERIFY(!tree()->isHidden());
    QVERIFY(status->isHidden());
    QVERIFY(ok->isEnabled());
    // The space after 300 keeps the calls of the background passes, with timeout=3000, out of the
    // count.
    QVERIFY(callCount("ZKInterfaceUpdateDeviceList timeout=300 ") >= 1);
    grab("discovery-cl-probe");

    ports->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>("btnCLProbeDevice"), Qt::LeftButton);
    QVERIFY(treeTexts().isEmpty());
    QVERIFY(tree()->isHidden());
    QVERIFY(!status->isHidden());
    QVERIFY(!ok->isEnabled());
    // Camera Link is never discovered in the background.
    QVERIFY(!managerOf("CL")->isDiscovering());
}

// Checks the whole shape of the tree: vendor, camera and five information rows. One camera with
// its rows therefore makes six indexes, the number the selection tests expect.
void tst_ZebDiscoveryWidget::treeShowsCamerasUnderTheirVendor()
{
    makeWidget();
    m_widget->show();
    QTRY_COMPARE(treeTexts(), (QStringList{"Korvane Imaging > " + kGevCamera0, "Korvane Imaging > " + kGevCamera1}));
    const QModelIndex camera = cameraIndex(kGevCamera0);
    // Vendor and camera are expanded without a click, so the rows are in view and can be clicked
    // by the other tests.
    QVERIFY(tree()->isExpanded(camera));
    QVERIFY(tree()->isExpanded(camera.parent()));
    QStringList rows;
    for (int row = 0; row < shownModel()->rowCount(camera); ++row)
        rows << shownModel()->index(row, 0, camera).data().toString();
    QCOMPARE(rows, (QStringList{"Type: GEV", "Serial: 21A0011", "Version: 3.2.1", "Interface Id: ZK_GEV_IF_0",
                                "Transport Layer: zk_gev_tl.cti"}));
    QVERIFY(child<QPushButton>("btnOk")->isEnabled());
    QVERIFY(child<QLabel>("lblDiscoverStatus")->isHidden());
    // Both background types are enumerated, not only the one shown, so the other list is already
    // kept up to date when the user switches to it.
    QVERIFY(managerOf("GEV")->isDiscovering());
    QVERIFY(managerOf("U3V")->isDiscovering());
    QVERIFY(!managerOf("CL")->isDiscovering());
}

void tst_ZebDiscoveryWidget::everyAccessStatusInTheTree()
{
    QCOMPARE(m_sim->addCamera(kGevIf0, "id=RO;model=ZKG-RO;accessStatus=2"), 0);
    // This camera and the next have the same status 3 and the same tree text ending. Only the
    // subnet differs, and it decides which of the two tool tips appears.
    QCOMPARE(m_sim->addCamera(kGevIf0, "id=NA;model=ZKG-NA;accessStatus=3;subnet=255.255.255.0"), 0);
    QCOMPARE(m_sim->addCamera(kGevIf0, "id=NS;model=ZKG-NS;accessStatus=3;subnet=255.255.0.0"), 0);
    QCOMPARE(m_sim->addCamera(kGevIf0, "id=UK;model=ZKG-UK;accessStatus=9"), 0);
    makeWidget();
    m_widget->show();
    // The two cameras the simulator starts with plus the four added above.
    waitForCameras(6);

    // Opened here: the next pass marks it.
    const ZebCameraInfo opened = cameraIndex(kGevCamera1).data(Qt::UserRole + 6).value<ZebCameraInfo>();
    ZebCameraManager* gev = managerOf("GEV");
    ZebCamera* camera = gev->OpenCamera(opened, 3);
    QVERIFY(camera);
    QTRY_VERIFY(cameraIndex("ZKG-500C (Already Opened!)").isValid());

    struct Row { QString text; QString toolTip; };
    const QList<Row> rows{
        {kGevCamera0, "Device is available for read/write access"},
        {"ZKG-RO (Read-Only)", "Device is available for read only access"},
        {"ZKG-NA (Not Accessible)", "Device is opened exclusively by another application"},
        {"ZKG-NS (Not Accessible)",
         "Device subnet does not match the connected interface.Please use ZKIPConfig tool to configure"},
        {"ZKG-UK (Unknown)", "Device Access status is Unkown"},
        {"ZKG-500C (Already Opened!)", "Device is already opened"},
    };
    for (const Row& row : rows) {
        const QModelIndex index = cameraIndex(row.text);
        QVERIFY2(index.isValid(), qPrintable(row.text));
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), row.toolTip);
        QVERIFY(!index.data(Qt::DecorationRole).value<QPixmap>().isNull());
    }
    grab("discovery-gev-statuses");
    gev->CloseCamera(opened.key());
}

// Adds a camera, changes its status and removes it while the window is open, and expects each step
// in the tree within 2000 ms.
void tst_ZebDiscoveryWidget::hotPlugShowsUpWhileVisible()
{
    makeWidget();
    m_widget->show();
    waitForCameras(2);
    QCOMPARE(m_sim->addCamera(kGevIf0, "id=PLUG1;model=ZKG-PLUG;serial=P1"), 0);
    QElapsedTimer timer;
    timer.start();
    QTRY_VERIFY_WITH_TIMEOUT(cameraIndex("ZKG-PLUG (Ready)").isValid(), 2000);
    qInfo("camera appeared after %lld ms", timer.elapsed());
    QCOMPARE(cameraIndex("ZKG-PLUG (Ready)").parent().data().toString(), QStringLiteral("Korvane Imaging"));

    QCOMPARE(m_sim->setAccessStatus(kGevIf0, "PLUG1", 2), 0);
    QTRY_VERIFY_WITH_TIMEOUT(cameraIndex("ZKG-PLUG (Read-Only)").isValid(), 2000);

    QCOMPARE(m_sim->removeCamera(kGevIf0, "PLUG1"), 0);
    timer.restart();
    QTRY_VERIFY_WITH_TIMEOUT(!cameraIndex("ZKG-PLUG (Read-Only)").isValid(), 2000);
    qInfo("camera vanished after %lld ms", timer.elapsed());
    // The text searched above would also vanish if only the status had changed; the count shows
    // that the camera itself is gone.
    QCOMPARE(treeTexts().size(), 2);

    // A camera of another type's window appears there too.
    QCOMPARE(m_sim->removeCamera(QByteArray(), "ZKU230C-22C0007"), 0);
    selectType("U3V");
    QTRY_VERIFY(treeTexts().isEmpty());
    QVERIFY(!child<QLabel>("lblDiscoverStatus")->isHidden());
    QVERIFY(!child<QPushButton>("btnOk")->isEnabled());
}

// A pass that finds the same cameras must leave the model alone, or the user would lose what he
// has collapsed at every pass.
void tst_ZebDiscoveryWidget::passWithoutChangeRebuildsNothing()
{
    makeWidget();
    m_widget->show();
    waitForCameras(2);
    const QModelIndex camera = cameraIndex(kGevCamera0);
    // The item's address serves as its identity: a rebuilt tree would hold a new item with the
    // same text.
    QStandardItem* item = shownModel()->itemFromIndex(camera);
    // New nodes appear expanded, so a node that is still collapsed later has not been replaced.
    tree()->collapse(camera);
    QSignalSpy resets(shownModel(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(shownModel(), &QAbstractItemModel::rowsRemoved);

    const QString pass = QStringLiteral("ZKSystemUpdateInterfaceList timeout=3000");
    // Counted from here, since the log already holds the passes that filled the tree.
    const int passes = callCount(pass);
    QTRY_VERIFY(callCount(pass) >= passes + 4); // two more passes of GEV and U3V
    QCOMPARE(shownModel()->itemFromIndex(cameraIndex(kGevCamera0)), item);
    QVERIFY(!tree()->isExpanded(cameraIndex(kGevCamera0)));
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removed.count(), 0);
}

// While a camera is selected the tree stays frozen, so a rebuild cannot take the selection away
// between the click and OK.
void tst_ZebDiscoveryWidget::listsAreIgnoredWhileACameraIsSelected()
{
    makeWidget();
    m_widget->show();
    waitForCameras(2);
    QSignalSpy announced(m_widget->controller(), &ZebDiscoveryController::discoveredCameraListChanged);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(cameraIndex(kGevCamera1)).center());
    QCOMPARE(tree()->selectionModel()->selectedIndexes().size(), 6);

    QCOMPARE(m_sim->addCamera(kGevIf0, "id=PLUG1;model=ZKG-PLUG"), 0);
    // Waits until the new list has really been announced; without this the unchanged count below
    // would prove nothing.
    QTRY_VERIFY(!announced.isEmpty());
    QCOMPARE(treeTexts().size(), 2);
    QCOMPARE(tree()->selectionModel()->selectedIndexes().size(), 6);

    // Unselected again: the next change rebuilds the tree with everything.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(cameraIndex(kGevCamera1)).center());
    QVERIFY(!tree()->selectionModel()->hasSelection());
    QCOMPARE(m_sim->addCamera(kGevIf0, "id=PLUG2;model=ZKG-PLUG2"), 0);
    // Both plugged cameras appear, two plus two, although the first was announced while the tree
    // was frozen.
    QTRY_COMPARE(treeTexts().size(), 4);
}

// A click on a camera or one of its rows toggles the whole camera: one click gives 6, a second 0,
// a third 6 again. A click on another camera moves the selection, and a vendor cannot be selected.
void tst_ZebDiscoveryWidget::clickSelectsTheWholeCamera_data()
{
    QTest::addColumn<QStringList>("clicks"); // camera, row 0..4 of camera 0, vendor
    QTest::addColumn<int>("selected");
    QTest::newRow("camera") << QStringList{"camera"} << 6;
    QTest::newRow("camera twice") << QStringList{"camera", "camera"} << 0;
    QTest::newRow("camera three times") << QStringList{"camera", "camera", "camera"} << 6;
    QTest::newRow("information row") << QStringList{"row3"} << 6;
    QTest::newRow("row of the selected camera") << QStringList{"camera", "row1"} << 0;
    QTest::newRow("other camera") << QStringList{"camera", "other"} << 6;
    QTest::newRow("vendor") << QStringList{"vendor"} << 0;
}

void tst_ZebDiscoveryWidget::clickSelectsTheWholeCamera()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, selected);
    makeWidget();
    m_widget->show();
    waitForCameras(2);
    const QModelIndex camera = cameraIndex(kGevCamera0);
    const QModelIndex other = cameraIndex(kGevCamera1);
    for (const QString& click : clicks) {
        QModelIndex target = camera;
        if (click == "other")
            target = other;
        else if (click == "vendor")
            target = camera.parent();
        else if (click.startsWith("row"))
            target = shownModel()->index(click.mid(3).toInt(), 0, camera);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(target).center());
    }
    const QModelIndexList indexes = tree()->selectionModel()->selectedIndexes();
    QCOMPARE(indexes.size(), selected);
    // With one camera selected, the last click decides which one. The loop below then rules out
    // six indexes spread over two cameras; with nothing selected it does not run.
    const QModelIndex expectedCamera = clicks.last() == "other" ? other : camera;
    for (const QModelIndex& index : indexes)
        QVERIFY(index == expectedCamera || index.parent() == expectedCamera);
}

void tst_ZebDiscoveryWidget::doubleClickOrOkEmitsTheCamera_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("key"); // empty: nothing emitted
    const QString key1 = QStringLiteral("ZK_GEV_IF_1/ZKG500C-21B0042");
    QTest::newRow("double click camera") << "double camera" << key1;
    QTest::newRow("double click row") << "double row" << key1;
    QTest::newRow("double click vendor") << "double vendor" << QString();
    QTest::newRow("OK after click") << "ok" << key1;
    QTest::newRow("OK without selection") << "ok none" << QString();
}

// Double click and OK must lead to the same signal, sent once and with the complete camera
// information.
void tst_ZebDiscoveryWidget::doubleClickOrOkEmitsTheCamera()
{
    QFETCH(QString, how);
    QFETCH(QString, key);
    makeWidget();
    m_widget->show();
    waitForCameras(2);
    // Attached before the first click, so that an emission by the single click would be counted
    // too.
    QSignalSpy selected(m_widget.get(), &ZebDiscoveryWidget::cameraSelected);
    const QModelIndex camera = cameraIndex(kGevCamera1);
    QWidget* viewport = tree()->viewport();
    // A double click as the system delivers it: a click, then the double click.
    auto doubleClick = [viewport](const QPoint& pos) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
    };
    if (how == "double camera")
        doubleClick(tree()->visualRect(camera).center());
    else if (how == "double row")
        doubleClick(tree()->visualRect(shownModel()->index(2, 0, camera)).center());
    else if (how == "double vendor")
        doubleClick(tree()->visualRect(camera.parent()).center());
    else {
        if (how == "ok")
            QTest::mouseClick(viewport, Qt::LeftButton, {}, tree()->visualRect(camera).center());
        QTest::mouseClick(child<QPushButton>("btnOk"), Qt::LeftButton);
    }
    if (key.isEmpty()) {
        QCOMPARE(selected.count(), 0);
        // Nothing was emitted, so there is no first signal to read below.
        return;
    }
    QCOMPARE(selected.count(), 1);
    const ZebCameraInfo info = selected.first().at(0).value<ZebCameraInfo>();
    QCOMPARE(info.key(), key);
    // The handle must be that of the manager which found the camera, as the receiver gets the
    // camera without its manager.
    QCOMPARE(info.systemHandle, managerOf("GEV")->systemHandle());
    QCOMPARE(QString(info.tlInfo.tlType), QStringLiteral("GEV"));
    QCOMPARE(QString(info.deviceInfo.serial), QStringLiteral("21B0042"));
    // Choosing a camera also clears the selection, which lets the tree follow new lists again.
    QVERIFY(!tree()->selectionModel()->hasSelection());
}

void tst_ZebDiscoveryWidget::hidingStopsEnumeration()
{
    makeWidget();
    m_widget->show();
    waitForCameras(2);
    // Makes sure that background enumeration has really run before the test looks at it stopping.
    QTRY_VERIFY(callCount("ZKInterfaceUpdateDeviceList timeout=3000") >= 2);
    QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton);
    QVERIFY(!m_widget->isVisible());
    for (ZebCameraManager* manager : qAsConst(m_managers))
        QVERIFY(!manager->isDiscovering());
    // Every thread has ended: nothing is left that could enumerate, and the
    // passes still queued for the window change nothing.
    const int calls = m_calls.lines().size();
    QCoreApplication::processEvents();
    QCOMPARE(m_calls.lines().size(), calls);

    // Shown again, discovery resumes.
    m_widget->show();
    QVERIFY(managerOf("GEV")->isDiscovering());
    QTRY_COMPARE(treeTexts().size(), 2);
}

void tst_ZebDiscoveryWidget::escapeHides()
{
    makeWidget();
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    QTest::keyClick(m_widget.get(), Qt::Key_Escape);
    QVERIFY(!m_widget->isVisible());
    QVERIFY(!managerOf("GEV")->isDiscovering());
}

void tst_ZebDiscoveryWidget::slowEnumerationKeepsTheWindowWorking()
{
    // Every list update takes longer than the refresh's time-out: the
    // window shows nothing, logs, and recovers when the SDK does.
    // Just over the refresh's 1000 ms: the background passes take three of them.
    QCOMPARE(m_sim->setUpdateLatency(QByteArray(), 1100), 0);
    makeWidget();
    m_widget->show();
    // Not awaited: the refresh belongs to the show and has already failed when show() returns.
    QVERIFY(treeTexts().isEmpty());
    QVERIFY(!child<QLabel>("lblDiscoverStatus")->isHidden());
    QVERIFY(callCount("ZebUtilGenTL::DiscoverInterfaces Failed! ZKSystemUpdateInterfaceList:-1011") >= 1);
    // The background passes (3000 ms time-out) still get through.
    QTRY_VERIFY_WITH_TIMEOUT(treeTexts().size() == 2, 10000);
    m_sim->setUpdateLatency(QByteArray(), -1);
    // The fault hits one interface only. Its camera disappears while the one on the other
    // interface must stay.
    QCOMPARE(m_sim->setFault("ZKInterfaceUpdateDeviceList", kGevIf0, -1010), 0);
    QTRY_COMPARE(treeTexts(), QStringList{"Korvane Imaging > " + kGevCamera1});
    m_widget->hide();
}

// After reset() the window has no controller and no managers, yet it can still be used, and
// initialize() brings it back to work.
void tst_ZebDiscoveryWidget::resetLeavesAnEmptyWindow()
{
    makeWidget();
    m_widget->show();
    waitForCameras(2);
    m_widget->reset();
    QVERIFY(!m_widget->controller());
    for (ZebCameraManager* manager : qAsConst(m_managers))
        QVERIFY(!manager->isDiscovering());
    QVERIFY(tree()->isHidden());
    QVERIFY(!child<QLabel>("lblDiscoverStatus")->isHidden());
    QVERIFY(!child<QPushButton>("btnOk")->isEnabled());
    // The refresh button, hide and show must all cope with the missing controller.
    QTest::mouseClick(child<QToolButton>("btnRefresh"), Qt::LeftButton);
    m_widget->hide();
    m_widget->show();
    QVERIFY(!managerOf("GEV")->isDiscovering());

    m_widget->initialize(m_managers, true);
    QTRY_COMPARE(treeTexts().size(), 2);
}

void tst_ZebDiscoveryWidget::ipConfigToolNeedsTheInstalledFile_data()
{
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << false;
    QTest::newRow("not executable") << true;
}

// A missing file and one without execute permission give the same message, and no process is
// started in either case.
void tst_ZebDiscoveryWidget::ipConfigToolNeedsTheInstalledFile()
{
    QFETCH(bool, create);
    const QString tool = QCoreApplication::applicationDirPath() + "/" + ZebDiscoveryWidget::kIpConfigToolFile;
    // The tool is looked for beside the test program itself, so a file left there by another test
    // would spoil the row "missing".
    QFile::remove(tool);
    if (create) {
        QFile file(tool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    makeWidget();
    QAction* action = nullptr;
    for (QAction* a : child<QToolButton>("toolBtnSettings")->actions()) {
        if (a->text() == QStringLiteral("IP Config Tool..."))
            action = a;
    }
    QVERIFY(action);
    // In place before the action is triggered, so that the message is recorded.
    ZebMessageBoxCatcher boxes;
    action->trigger();
    // Removed before the comparisons, because a failed one returns at once and would leave the
    // file behind.
    QFile::remove(tool);
    QCOMPARE(boxes.texts(), QStringList{"The IP configuration tool is not installed."});
    QVERIFY(m_widget->findChildren<QProcess*>().isEmpty());
}

void tst_ZebDiscoveryWidget::ipConfigToolStartsThroughPkexecWithItsPath()
{
    // A stand-in pkexec on the PATH records what it was asked to run.
    QVERIFY(QDir().mkpath(m_temp.filePath("bin")));
    const QString record = m_temp.filePath("pkexec.args");
    QFile fake(m_temp.filePath("bin/pkexec"));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write(QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > '") + QFile::encodeName(record) + "'\n");
    fake.close();
    QVERIFY(fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner));
    const QString tool = QCoreApplication::applicationDirPath() + "/" + ZebDiscoveryWidget::kIpConfigToolFile;
    QFile file(tool);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));

    ZebScopedEnv path("PATH", QFile::encodeName(m_temp.filePath("bin")) + ":" + qgetenv("PATH"));
    QString program;
    QStringList arguments;
    QVERIFY(ZebDiscoveryWidget::ipConfigToolCommand(&program, &arguments));
    QCOMPARE(program, QStringLiteral("pkexec"));
    QCOMPARE(arguments, QStringList{QFileInfo(tool).absoluteFilePath()});

    makeWidget();
    ZebMessageBoxCatcher boxes;
    for (QAction* a : child<QToolButton>("toolBtnSettings")->actions()) {
        if (a->text() == QStringLiteral("IP Config Tool..."))
            a->trigger();
    }
    // The process runs on its own, so the record appears some time after the trigger. Exactly one
    // line is expected: the absolute path, with no further arguments.
    QTRY_COMPARE(zebReadLines(record), QStringList{QFileInfo(tool).absoluteFilePath()});
    QFile::remove(tool);
    QVERIFY(boxes.texts().isEmpty());
    // The processes are children of the window, and destroying a running QProcess kills it, so
    // they are given time to end before cleanup() deletes the window.
    for (QProcess* process : m_widget->findChildren<QProcess*>())
        process->waitForFinished(5000);
}

// Walks through the typical states of the window and pictures them. The checks in between make
// sure that a state has been reached before it is grabbed.
void tst_ZebDiscoveryWidget::screenshot()
{
    QCOMPARE(m_sim->addCamera("ZK_GEV_IF_1", "id=RO;model=ZKG-130M;serial=21A0077;accessStatus=2"), 0);
    QCOMPARE(m_sim->addCamera(kGevIf0, "id=NS;model=ZKG-500C;serial=21B0099;accessStatus=3;subnet=255.255.0.0"), 0);
    makeWidget();
    m_widget->show();
    waitForCameras(4);
    grab("discovery-gev");
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(cameraIndex(kGevCamera0)).center());
    QCOMPARE(tree()->selectionModel()->selectedIndexes().size(), 6);
    grab("discovery-gev-selected");
    // The GEV camera is still selected here, and the switch must show the U3V list all the same.
    selectType("U3V");
    QTRY_COMPARE(treeTexts().size(), 1);
    grab("discovery-u3v");
    QCOMPARE(m_sim->removeCamera(QByteArray(), "ZKU230C-22C0007"), 0);
    QTRY_VERIFY(treeTexts().isEmpty());
    grab("discovery-empty");
    selectType("CL");
    grab("discovery-cl");
}

// Creates the application object and runs the test slots. The moc output is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ZebDiscoveryWidget)
#include "tst_ZebDiscoveryWidget.moc"
