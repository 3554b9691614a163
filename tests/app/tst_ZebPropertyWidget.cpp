/*
 * Tests the camera panel: feature trees in tabs, with acquisition, search and auto-save controls
 * around them. init() stores known settings and opens a simulated camera, a test builds the panel
 * with makePanel(), and cleanup() releases the trees before the camera closes, because they work
 * on the camera's feature managers. Tests change camera values behind the panel's back through
 * m_camera and read the result from the tree model. Signal spies and the fixture's call log show
 * what the panel passes on. Settings are shared by the whole process, which is why they are
 * rewritten before each test.
 */
#include "ZebCameraDataStream.h"
#include "ZebFeatureData.h"
#include "ZebFeatureTreeWidget.h"
#include "ZebPropertyWidget.h"
#include "ZebSettings.h"
#include "ZebPanelTestCamera.h"
#include "ZebTestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// Marks a row that groups other features; openFirstBranch() steps over such rows to find a real
// feature.
constexpr uint8_t kCategory = 8;

// Answers the folder question while it lives: with a folder, or cancels.
class ZebFolderDialogAnswer : public QObject
{
public:
    // The folder question blocks the test inside the click that opens it, so a timer answers from
    // the dialog's own event loop. An empty folder means cancel. Create the object before the
    // click.
    explicit ZebFolderDialogAnswer(const QString& folder)
        : m_folder(folder)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const auto widgets = QApplication::topLevelWidgets();
            for (QWidget* widget : widgets) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                // The top-level list also holds the panel itself and windows that are hidden, and
                // neither may be answered.
                if (!dialog || !dialog->isVisible())
                    continue;
                // Recorded before the answer, while the dialog is still open. Each dialog met adds
                // one entry, so a list size of 1 also shows that the question came once.
                m_titles << dialog->windowTitle();
                m_startFolders << dialog->directory().absolutePath();
                m_options << int(dialog->options());
                if (m_folder.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->setDirectory(m_folder);
                    // accept() is protected in QFileDialog but public in QDialog, hence the cast.
                    // The call is virtual and still runs the file dialog's own version.
                    static_cast<QDialog*>(dialog)->accept();
                }
            }
        });
        m_timer.start();
    }
    QStringList m_titles;
    QStringList m_startFolders;
    QList<int> m_options;

private:
    QString m_folder;
    QTimer m_timer;
};

} // namespace

class tst_ZebPropertyWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void form();
    void buttonsLeaveAsSignals();
    void storedVisibility_data();
    void storedVisibility();
    void storedAutoSaveCount_data();
    void storedAutoSaveCount();
    void tabsOverASimulatedCamera();
    void tabsAreBuiltOnce();
    void readOnlyOrStreamlessCamera_data();
    void readOnlyOrStreamlessCamera();
    void readOnlyCameraOpened();
    void visibilityRebuildsEveryTab();
    void onlyTheVisibleTabDeliversInvalidations();
    void tabChangeRefreshesTheShownTree();
    void searchCompletesOverTheCurrentTab();
    void userSetCommandsShowTheirMessages();
    void updateXmlReloadsTheRemoteTree();
    void deviceResetIsRelayed();
    void pollingRequestsGoToTheRemoteTree_data();
    void pollingRequestsGoToTheRemoteTree();
    void acquisitionStates_data();
    void acquisitionStates();
    void saveButtonFollowsTheCameraWindow();
    void autoSaveCancelled();
    void autoSaveRunsAndCountsImages();
    void releaseFeatureTrees();
    void grab();

private:
    ZebPropertyWidget* makePanel(bool build = true, bool readOnly = false, bool hasStream = true);
    // Looks a widget up by type and object name. A missing one ends the program with its name in
    // the message, so callers need no null check.
    template <typename T>
    T* child(const char* name) const
    {
        T* widget = m_panel->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("missing child %s", name);
        return widget;
    }
    QTabWidget* tabs() const { return child<QTabWidget>("featureTreeTabWidgets"); }
    // Returns null for an index without a tab, and for a tab whose widget is not a feature tree.
    ZebFeatureTreeWidget* tree(int index) const
    {
        return qobject_cast<ZebFeatureTreeWidget*>(tabs()->widget(index));
    }
    static QTreeView* view(ZebFeatureTreeWidget* tree) { return tree->findChild<QTreeView*>("treeView"); }
    QList<ZebFeatureManager*> managers() const;
    double gainShown() const;
    // Opens the first branch of a tab; the first feature in it.
    QString openFirstBranch(int tab) const;

    ZebPanelTestCamera m_camera;
    // The panel has no parent, so it is deleted by hand: in makePanel() when a test builds
    // another, and in cleanup().
    ZebPropertyWidget* m_panel = nullptr;
    QTemporaryDir m_temp;
};

void tst_ZebPropertyWidget::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Zebrant"));
    QApplication::setStyle(QStringLiteral("fusion"));
    QVERIFY(m_temp.isValid());
    QVERIFY(m_camera.initSdk());
}

void tst_ZebPropertyWidget::cleanupTestCase()
{
    m_camera.closeSdk();
}

void tst_ZebPropertyWidget::init()
{
    // Tests change these two settings, so they are put back to level 0 and a count of 16, the
    // start values that later checks rely on.
    ZebSettings::instance().setValue(QStringLiteral("Settings"), QStringLiteral("FeatureVisibility"), 0);
    ZebSettings::instance().setValue(QStringLiteral("Settings"), QStringLiteral("AutoSaveCount"), 16);
    QVERIFY(m_camera.open(ZK_ACCESS_CONTROL));
    ZebFeatureManager* remote = m_camera.camera()->remoteDeviceFeatureManager();
    // Gives gainShown() a known start value; several tests expect 0.0 until a change has reached
    // the tree.
    QVERIFY(remote->SetValue(QStringLiteral("Gain"), 0.0));
    QVERIFY(remote->SetValue(QStringLiteral("UserSetSelector"), 1));
    // Comes last, so that the preparation above does not show up in the call counts.
    m_camera.clearCallLog();
}

void tst_ZebPropertyWidget::cleanup()
{
    // The panel is null if a test stopped before building one. The trees must let go of the
    // feature managers while the camera is still open.
    if (m_panel)
        m_panel->releaseFeatureTrees();
    delete m_panel;
    // Cleared so that the next makePanel() does not delete the same panel twice.
    m_panel = nullptr;
    m_camera.resetSim();
    m_camera.close();
}

// Replaces the panel of an earlier call, so a test may build several in turn. With build set to
// false it has no tabs. The other two flags are only passed to the panel; the camera itself stays
// opened as it was.
ZebPropertyWidget* tst_ZebPropertyWidget::makePanel(bool build, bool readOnly, bool hasStream)
{
    delete m_panel;
    m_panel = new ZebPropertyWidget;
    if (build) {
        ZebCamera* camera = m_camera.camera();
        m_panel->setFeatureManagers(camera->remoteDeviceFeatureManager(), camera->systemFeatureManager(),
                                    camera->interfaceFeatureManager(), camera->deviceFeatureManager(),
                                    camera->streamFeatureManager(), readOnly, hasStream);
    }
    return m_panel;
}

// Lists the modules in the order of the tabs, so one index serves for both a manager and its tree.
// This holds only if the panel was given all five managers.
QList<ZebFeatureManager*> tst_ZebPropertyWidget::managers() const
{
    ZebCamera* camera = m_camera.camera();
    return {camera->remoteDeviceFeatureManager(), camera->systemFeatureManager(), camera->interfaceFeatureManager(),
            camera->deviceFeatureManager(), camera->streamFeatureManager()};
}

// Reads the gain from the model of the first tab and not from the camera, so it shows whether a
// change has arrived in the tree.
double tst_ZebPropertyWidget::gainShown() const
{
    const QModelIndex gain = ZebPanelTestCamera::find(view(tree(0))->model(), QStringLiteral("Gain"));
    return gain.data(Qt::UserRole + 1).value<ZebFeatureData>().value.toDouble();
}

// Expands the top branch of a tab and returns the name of the first row in it that is not a group,
// or an empty string if there is none.
QString tst_ZebPropertyWidget::openFirstBranch(int tab) const
{
    QTreeView* treeView = view(tree(tab));
    const QModelIndex branch = treeView->model()->index(0, 0);
    treeView->expand(branch);
    for (int r = 0; r < treeView->model()->rowCount(branch); ++r) {
        const QModelIndex child = treeView->model()->index(r, 0, branch);
        // The role after UserRole + 1 holds the feature's own name, such as ExposureAuto, while
        // the displayed text is "Exposure Auto".
        if (child.data(Qt::UserRole + 1).value<ZebFeatureData>().info.type != kCategory)
            return child.data(Qt::UserRole + 2).toString();
    }
    return QString();
}

void tst_ZebPropertyWidget::form()
{
    // Built without feature managers, so the checks below see the panel as it is before a camera
    // is attached.
    makePanel(false);
    QCOMPARE(m_panel->objectName(), QStringLiteral("ZebPropertyWidget"));
    QCOMPARE(m_panel->windowTitle(), QStringLiteral("Zebrant"));
    QCOMPARE(m_panel->minimumSize(), QSize(600, 460));

    const QList<QPair<const char*, QString>> buttons{
        {"toolBtnDiscover", "Discover"}, {"toolBtnStart", "Start"}, {"toolBtnSnap", "Snap/Pause"},
        {"toolBtnStop", "Stop"},         {"toolBtnSave", "Save"},
    };
    for (const auto& button : buttons) {
        auto* toolButton = child<QToolButton>(button.first);
        QCOMPARE(toolButton->text(), button.second);
        QVERIFY2(!toolButton->icon().isNull(), button.first);
        QCOMPARE(toolButton->iconSize(), QSize(32, 32));
        QCOMPARE(toolButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QVERIFY(toolButton->autoRaise());
    }
    QVERIFY(child<QToolButton>("toolBtnDiscover")->isEnabled());
    QVERIFY(child<QToolButton>("toolBtnStart")->isEnabled());
    QVERIFY(child<QToolButton>("toolBtnSnap")->isEnabled());
    // Nothing is running and there is no image yet, so Stop and Save start disabled.
    QVERIFY(!child<QToolButton>("toolBtnStop")->isEnabled());
    QVERIFY(!child<QToolButton>("toolBtnSave")->isEnabled());

    auto* settingsButton = child<QToolButton>("toolBtnSaveLoadSettings");
    QCOMPARE(settingsButton->popupMode(), QToolButton::MenuButtonPopup);
    QCOMPARE(settingsButton->actions().size(), 2);
    QCOMPARE(settingsButton->actions().at(0)->text(), QStringLiteral("Save Settings..."));
    QCOMPARE(settingsButton->actions().at(1)->text(), QStringLiteral("Load Settings..."));
    // The main part of the button runs the default action, which is saving; loading is reached
    // through the menu.
    QCOMPARE(settingsButton->defaultAction(), settingsButton->actions().at(0));
    QVERIFY(!settingsButton->actions().at(0)->icon().isNull());
    QVERIFY(!settingsButton->actions().at(1)->icon().isNull());

    auto* visibility = child<QComboBox>("cmbVisibility");
    QCOMPARE(visibility->count(), 3);
    QCOMPARE(visibility->itemText(0), QStringLiteral("Beginner"));
    QCOMPARE(visibility->itemText(1), QStringLiteral("Expert"));
    QCOMPARE(visibility->itemText(2), QStringLiteral("Guru"));
    QVERIFY(!child<QToolButton>("btnRefreshFeatureTree")->icon().isNull());
    QCOMPARE(child<QCheckBox>("chkAutoSave")->text(), QStringLiteral("Auto Save"));
    auto* count = child<QSpinBox>("spinAutoSaveCount");
    QCOMPARE(count->minimum(), 1);
    QCOMPARE(count->maximum(), 10000);
    // This is the count that init() stored, so it also shows that the setting is read when the
    // panel is built.
    QCOMPARE(count->value(), 16);
    QCOMPARE(child<QProgressBar>("pbAutoSave")->value(), 0);
    QCOMPARE(child<QProgressBar>("pbAutoSave")->format(), QString());
    QCOMPARE(child<QLineEdit>("searchBox")->minimumWidth(), 200);
    // Tabs appear only with setFeatureManagers().
    QCOMPARE(tabs()->count(), 0);

    QCompleter* completer = child<QLineEdit>("searchBox")->completer();
    QVERIFY(completer);
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(completer->completionMode(), QCompleter::PopupCompletion);
    // Matching inside a name lets a typed word be found anywhere in it, as "vendor" is in the
    // search test.
    QCOMPARE(completer->filterMode(), Qt::MatchContains);
}

void tst_ZebPropertyWidget::buttonsLeaveAsSignals()
{
    makePanel();
    // In the paused state both Start and Stop are enabled, so together with Save every button in
    // the list can be clicked; click() does nothing on a disabled one.
    m_panel->setAcquisitionState(ZebPropertyWidget::Paused);
    m_panel->setSaveEnabled(true);
    const QList<QPair<const char*, const char*>> buttons{
        {"toolBtnDiscover", SIGNAL(discoverButtonClicked())}, {"toolBtnStart", SIGNAL(startButtonClicked())},
        {"toolBtnSnap", SIGNAL(snapButtonClicked())},         {"toolBtnStop", SIGNAL(stopButtonClicked())},
        {"toolBtnSave", SIGNAL(saveButtonClicked())},         {"btnRefreshFeatureTree", SIGNAL(ButtonRefresh())},
    };
    for (const auto& button : buttons) {
        // The string form of the signal is used because the list pairs each button with a
        // different signal.
        QSignalSpy spy(m_panel, button.second);
        child<QToolButton>(button.first)->click();
        QVERIFY2(spy.count() == 1, button.first);
    }
    // The settings button is enabled only in the stopped state.
    m_panel->setAcquisitionState(ZebPropertyWidget::Stopped);
    auto* settingsButton = child<QToolButton>("toolBtnSaveLoadSettings");
    QSignalSpy save(m_panel, &ZebPropertyWidget::saveSettingsButtonClicked);
    QSignalSpy load(m_panel, &ZebPropertyWidget::loadSettingsButtonClicked);
    settingsButton->click();
    QCOMPARE(save.count(), 1);
    settingsButton->actions().at(1)->trigger();
    QCOMPARE(load.count(), 1);
    // The count of saves is checked again to prove that loading did not trigger the default action
    // as well.
    QCOMPARE(save.count(), 1);
}

void tst_ZebPropertyWidget::storedVisibility_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    // Levels outside 0 to 2 are moved to the nearest end: 7 is shown as 2 and -1 as 0.
    QTest::newRow("7") << 7 << 2;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
}

void tst_ZebPropertyWidget::storedVisibility()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    ZebSettings::instance().setValue(QStringLiteral("Settings"), QStringLiteral("FeatureVisibility"), stored);
    makePanel();
    QCOMPARE(child<QComboBox>("cmbVisibility")->currentIndex(), shown);
    // Limiting affects the display only. A stored 7 stays 7, unlike the auto-save count, which is
    // written back.
    QCOMPARE(ZebSettings::instance().value(QStringLiteral("Settings"), QStringLiteral("FeatureVisibility")).toInt(),
             stored);
    // The trees are built at the level shown.
    QCOMPARE(tree(0)->featureNames().contains(QStringLiteral("Test Pattern")), shown == 2);
    // Reverse X needs level 1 and Test Pattern level 2. A stored 7 therefore lists both, a stored
    // -1 neither.
    QCOMPARE(tree(0)->featureNames().contains(QStringLiteral("Reverse X")), shown >= 1);
}

void tst_ZebPropertyWidget::storedAutoSaveCount_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    // The spin box starts at 1, so a stored 0 is raised to 1.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("16") << 16 << 16;
    QTest::newRow("250") << 250 << 250;
    QTest::newRow("10000") << 10000 << 10000;
}

void tst_ZebPropertyWidget::storedAutoSaveCount()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    ZebSettings::instance().setValue(QStringLiteral("Settings"), QStringLiteral("AutoSaveCount"), stored);
    makePanel(false);
    QCOMPARE(child<QSpinBox>("spinAutoSaveCount")->value(), shown);
    // The limited value replaces the stored one: after a stored 0 the setting reads 1.
    QCOMPARE(ZebSettings::instance().value(QStringLiteral("Settings"), QStringLiteral("AutoSaveCount")).toInt(), shown);
    // A change in the spin box is stored at once, without a separate save step.
    child<QSpinBox>("spinAutoSaveCount")->setValue(42);
    QCOMPARE(ZebSettings::instance().value(QStringLiteral("Settings"), QStringLiteral("AutoSaveCount")).toInt(), 42);
}

void tst_ZebPropertyWidget::tabsOverASimulatedCamera()
{
    // The fifth tab depends on a stream, so the test first makes sure that the camera has one.
    QVERIFY(m_camera.camera()->dataStream());
    makePanel();
    const QStringList titles{"Remote Device", "System", "Interface", "Device", "Data Stream"};
    QCOMPARE(tabs()->count(), titles.size());
    const QList<ZebFeatureManager*> modules = managers();
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(tabs()->tabText(i), titles.at(i));
        QVERIFY(tree(i));
        QVERIFY2(!tree(i)->featureNames().isEmpty(), qPrintable(titles.at(i)));
        // The flag is 1 for the module whose tab is shown and 0 for the others; here that is the
        // first tab.
        QCOMPARE(modules.at(i)->flag(), i == 0 ? 1 : 0);
    }
    QCOMPARE(tabs()->currentIndex(), 0);
    QVERIFY(tree(0)->featureNames().contains(QStringLiteral("Gain")));
    QVERIFY(tree(1)->featureNames().contains(QStringLiteral("System Information")));
    QVERIFY(tree(2)->featureNames().contains(QStringLiteral("Interface Information")));
    QVERIFY(tree(3)->featureNames().contains(QStringLiteral("Device Information")));
    QVERIFY(tree(4)->featureNames().contains(QStringLiteral("Stream Information")));
    QVERIFY(child<QToolButton>("btnRefreshFeatureTree")->isEnabled());
    QVERIFY(child<QToolButton>("toolBtnStart")->isEnabled());
    QVERIFY(child<QToolButton>("toolBtnSnap")->isEnabled());
    QVERIFY(child<QCheckBox>("chkAutoSave")->isEnabled());
    // The remote device's values are editable.
    const QModelIndex gain = ZebPanelTestCamera::find(view(tree(0))->model(), QStringLiteral("Gain"));
    // Column 0 holds the name and column 1 the value, so the editable flag is looked up on the
    // sibling.
    QVERIFY(gain.siblingAtColumn(1).flags() & Qt::ItemIsEditable);
}

void tst_ZebPropertyWidget::tabsAreBuiltOnce()
{
    makePanel();
    ZebCamera* camera = m_camera.camera();
    // A second call is ignored completely: the five tabs stay although four managers are null, and
    // Start stays enabled although the call says read-only and without a stream.
    m_panel->setFeatureManagers(camera->remoteDeviceFeatureManager(), nullptr, nullptr, nullptr, nullptr, true, false);
    QCOMPARE(tabs()->count(), 5);
    QVERIFY(child<QToolButton>("toolBtnStart")->isEnabled());

    // Missing managers leave their tabs out.
    makePanel(false);
    m_panel->setFeatureManagers(nullptr, camera->systemFeatureManager(), nullptr, camera->deviceFeatureManager(),
                                nullptr, false, true);
    QCOMPARE(tabs()->count(), 2);
    QCOMPARE(tabs()->tabText(0), QStringLiteral("System"));
    QCOMPARE(tabs()->tabText(1), QStringLiteral("Device"));
    // There is no remote device tree here, so both requests must pass without effect; the check
    // below confirms that the device module was not refreshed in its place.
    m_panel->OnInvalidateRequested(QStringLiteral("Gain"), QString());
    m_panel->OnUpdateXML();
    QCOMPARE(m_camera.calls("ZKFeatureListRefresh", camera->deviceFeatureManager()), 0);
}

void tst_ZebPropertyWidget::readOnlyOrStreamlessCamera_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("hasStream");
    QTest::newRow("control with stream") << false << true;
    QTest::newRow("read-only") << true << true;
    QTest::newRow("no stream") << false << false;
    QTest::newRow("read-only without stream") << true << false;
}

void tst_ZebPropertyWidget::readOnlyOrStreamlessCamera()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, hasStream);
    makePanel(true, readOnly, hasStream);
    // Acquisition needs control of the camera and a stream, so only the first of the four rows
    // enables these controls.
    const bool acquires = !readOnly && hasStream;
    for (const char* name : {"toolBtnStart", "toolBtnSnap"})
        QVERIFY2(child<QToolButton>(name)->isEnabled() == acquires, name);
    QVERIFY(!child<QToolButton>("toolBtnSave")->isEnabled());
    QCOMPARE(child<QCheckBox>("chkAutoSave")->isEnabled(), acquires);
    QCOMPARE(child<QSpinBox>("spinAutoSaveCount")->isEnabled(), acquires);
    QVERIFY(child<QToolButton>("toolBtnDiscover")->isEnabled());
    QVERIFY(!child<QToolButton>("toolBtnStop")->isEnabled());
    // Saving and loading settings, like Discover, does not depend on access or stream.
    QVERIFY(child<QToolButton>("toolBtnSaveLoadSettings")->isEnabled());

    // Only the remote device's tree follows the read-only mark.
    const QModelIndex gain = ZebPanelTestCamera::find(view(tree(0))->model(), QStringLiteral("Gain"));
    QCOMPARE(bool(gain.siblingAtColumn(1).flags() & Qt::ItemIsEditable), !readOnly);
    // The camera window decides about Save, so the button can be enabled in all four rows,
    // read-only ones included.
    m_panel->setSaveEnabled(true);
    QVERIFY(child<QToolButton>("toolBtnSave")->isEnabled());
}

void tst_ZebPropertyWidget::readOnlyCameraOpened()
{
    // Opens the camera again over the one from init(), this time read-only, so here the missing
    // stream comes from the camera and not from a flag given to makePanel().
    QVERIFY(m_camera.open(ZK_ACCESS_READONLY));
    ZebCamera* camera = m_camera.camera();
    makePanel(true, true, camera->dataStream() != nullptr);
    QVERIFY(!camera->dataStream());
    QCOMPARE(tabs()->tabText(0), QStringLiteral("Remote Device"));
    // Without a stream there is no Data Stream tab.
    QCOMPARE(camera->streamFeatureManager() != nullptr, tabs()->tabText(tabs()->count() - 1) == "Data Stream");
    for (const char* name : {"toolBtnStart", "toolBtnSnap", "toolBtnSave"})
        QVERIFY2(!child<QToolButton>(name)->isEnabled(), name);
    QVERIFY(!child<QCheckBox>("chkAutoSave")->isEnabled());
    QVERIFY(!child<QSpinBox>("spinAutoSaveCount")->isEnabled());
    QVERIFY(child<QToolButton>("toolBtnDiscover")->isEnabled());
    const QModelIndex gain = ZebPanelTestCamera::find(view(tree(0))->model(), QStringLiteral("Gain"));
    QVERIFY(gain.isValid());
    QVERIFY(!(gain.siblingAtColumn(1).flags() & Qt::ItemIsEditable));
}

void tst_ZebPropertyWidget::visibilityRebuildsEveryTab()
{
    makePanel();
    // Counts the names at the lowest level, to compare with after going up and again after coming
    // back down.
    QList<int> before;
    for (int i = 0; i < tabs()->count(); ++i)
        before << tree(i)->featureNames().size();
    openFirstBranch(0);
    openFirstBranch(1);
    const QModelIndex systemBranch = view(tree(1))->model()->index(0, 0);
    QVERIFY(view(tree(1))->isExpanded(systemBranch));

    // Index 2 is the highest level, so the trees must gain names in every tab and not only in the
    // one shown.
    child<QComboBox>("cmbVisibility")->setCurrentIndex(2);
    QCOMPARE(ZebSettings::instance().value(QStringLiteral("Settings"), QStringLiteral("FeatureVisibility")).toInt(), 2);
    for (int i = 0; i < tabs()->count(); ++i)
        QVERIFY2(tree(i)->featureNames().size() > before.at(i), qPrintable(tabs()->tabText(i)));
    // Only the first tab ends up collapsed.
    QVERIFY(!view(tree(0))->isExpanded(view(tree(0))->model()->index(0, 0)));
    // The index is taken again from the view, because an index from before the rebuild may no
    // longer be valid.
    QVERIFY(view(tree(1))->isExpanded(view(tree(1))->model()->index(0, 0)));
    // The completer offers the names of the tab shown, so it has to grow together with the first
    // tree.
    QCOMPARE(child<QLineEdit>("searchBox")->completer()->model()->rowCount(), tree(0)->featureNames().size());

    child<QComboBox>("cmbVisibility")->setCurrentIndex(0);
    QCOMPARE(ZebSettings::instance().value(QStringLiteral("Settings"), QStringLiteral("FeatureVisibility")).toInt(), 0);
    for (int i = 0; i < tabs()->count(); ++i)
        QCOMPARE(tree(i)->featureNames().size(), before.at(i));
}

// An invalidation of an open branch's feature on every module reaches the
// feature manager's signal only for the tab shown.
void tst_ZebPropertyWidget::onlyTheVisibleTabDeliversInvalidations()
{
    makePanel();
    const QList<ZebFeatureManager*> modules = managers();
    QStringList features;
    // All branches are opened before the tabs are switched, so the choice of tab alone decides
    // which signals arrive.
    for (int i = 0; i < tabs()->count(); ++i) {
        features << openFirstBranch(i);
        QVERIFY2(!features.last().isEmpty(), qPrintable(tabs()->tabText(i)));
    }

    for (int shown = 0; shown < tabs()->count(); ++shown) {
        tabs()->setCurrentIndex(shown);
        // A QSignalSpy cannot be copied into a list, hence the shared pointers. New spies in each
        // round start their counts at zero.
        QList<QSharedPointer<QSignalSpy>> spies;
        for (ZebFeatureManager* module : modules)
            spies << QSharedPointer<QSignalSpy>::create(module, &ZebFeatureManager::featureInvalidated);
        for (int i = 0; i < modules.size(); ++i)
            QCOMPARE(m_camera.invalidate(modules.at(i), features.at(i).toUtf8().constData()), 0);
        for (int i = 0; i < modules.size(); ++i) {
            // With tab 2 shown, the expected counts are 0, 0, 1, 0, 0. No event loop runs in
            // between, so the signal has to arrive during invalidate().
            QVERIFY2(spies.at(i)->count() == (i == shown ? 1 : 0),
                     qPrintable(QStringLiteral("shown %1, module %2").arg(shown).arg(i)));
            QCOMPARE(modules.at(i)->flag(), i == shown ? 1 : 0);
        }
        if (spies.at(shown)->count() == 1)
            QCOMPARE(spies.at(shown)->at(0).at(0).toString(), features.at(shown));
    }
}

void tst_ZebPropertyWidget::tabChangeRefreshesTheShownTree()
{
    makePanel();
    QTreeView* remoteView = view(tree(0));
    remoteView->expand(ZebPanelTestCamera::find(remoteView->model(), QStringLiteral("AnalogControl")));
    tabs()->setCurrentIndex(1);
    // The first thing a tab change does for the search is to swap in the names of the new tab.
    QCOMPARE(child<QLineEdit>("searchBox")->completer()->model()->rowCount(), tree(1)->featureNames().size());

    // Changed while another tab is shown: no invalidation reaches the tree.
    QCOMPARE(m_camera.setSimValue("Gain", "5.5"), 0);
    // The tree still holds the value from init(), as the remote tab is hidden when the camera
    // changes.
    QCOMPARE(gainShown(), 0.0);
    tabs()->setCurrentIndex(0);
    // Coming back to the tab reads the values again, which picks up the change missed in the
    // meantime.
    QCOMPARE(gainShown(), 5.5);

    QCOMPARE(m_camera.setSimValue("Gain", "1.5"), 0);
    // With the tab shown, the change arrives without any refresh; the call below comes after this
    // check.
    QCOMPARE(gainShown(), 1.5);
    m_panel->refreshCurrentTree();
}

void tst_ZebPropertyWidget::searchCompletesOverTheCurrentTab()
{
    makePanel();
    m_panel->resize(700, 600);
    m_panel->show();
    // Focus and the completer's pop-up need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    auto* searchBox = child<QLineEdit>("searchBox");
    QCompleter* completer = searchBox->completer();

    QStringList completerNames;
    for (int r = 0; r < completer->model()->rowCount(); ++r)
        completerNames << completer->model()->index(r, 0).data().toString();
    // The completer must offer the same names in the same order as the tree.
    QCOMPARE(completerNames, tree(0)->featureNames());

    searchBox->setFocus();
    QTest::keyClicks(searchBox, QStringLiteral("exposure"));
    QVERIFY(completer->popup()->isVisible());
    QStringList offered;
    // completionModel() holds only the matches for the typed text, while model() above holds the
    // full list.
    for (int r = 0; r < completer->completionModel()->rowCount(); ++r)
        offered << completer->completionModel()->index(r, 0).data().toString();
    QCOMPARE(offered, QStringList({"Exposure Auto", "Exposure Time"}));

    // Moving through the pop-up highlights the rows.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QModelIndexList selected = view(tree(0))->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data(Qt::UserRole + 2).toString(), QStringLiteral("ExposureAuto"));
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    selected = view(tree(0))->selectionModel()->selectedRows();
    QCOMPARE(selected.first().data(Qt::UserRole + 2).toString(), QStringLiteral("ExposureTime"));
    // A match inside a closed branch would be selected but not visible, so its parent has to be
    // expanded.
    QVERIFY(view(tree(0))->isExpanded(selected.first().parent()));
    QTest::keyClick(completer->popup(), Qt::Key_Escape);
    zebSaveShot(m_panel->grab(), QStringLiteral("zeb_property_widget_search.png"));

    // Return searches for the typed text.
    searchBox->setText(QStringLiteral("gain"));
    QTest::keyClick(searchBox, Qt::Key_Return);
    selected = view(tree(0))->selectionModel()->selectedRows();
    QCOMPARE(selected.first().data(Qt::UserRole + 2).toString(), QStringLiteral("Gain"));

    // Another tab: its own names.
    tabs()->setCurrentIndex(1);
    completerNames.clear();
    for (int r = 0; r < completer->model()->rowCount(); ++r)
        completerNames << completer->model()->index(r, 0).data().toString();
    QCOMPARE(completerNames, tree(1)->featureNames());
    searchBox->setText(QStringLiteral("vendor"));
    QTest::keyClick(searchBox, Qt::Key_Return);
    selected = view(tree(1))->selectionModel()->selectedRows();
    // The hit is in the System tree, so a search works on the tab shown and not on the first one.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data(Qt::UserRole + 2).toString(), QStringLiteral("TLVendorName"));
}

void tst_ZebPropertyWidget::userSetCommandsShowTheirMessages()
{
    makePanel();
    QAbstractItemModel* model = view(tree(0))->model();
    // The messages appear inside setData(), so the catcher has to exist before the first command.
    ZebMessageBoxCatcher boxes;
    for (const char* name : {"UserSetSave", "UserSetLoad"}) {
        const QModelIndex command = ZebPanelTestCamera::find(model, QLatin1String(name)).siblingAtColumn(1);
        // Writing true to the value cell of a command row executes the command.
        QVERIFY(model->setData(command, true, Qt::EditRole));
    }
    QCOMPARE(boxes.texts(), QStringList({"Save User Setting successful!", "Load User Setting successful!"}));
    QCOMPARE(boxes.titles(), QStringList({"User Set Control", "User Set Control"}));
}

void tst_ZebPropertyWidget::updateXmlReloadsTheRemoteTree()
{
    makePanel();
    // Raised to the highest level first, so that the last check can show that the level survives
    // the reload.
    child<QComboBox>("cmbVisibility")->setCurrentIndex(2);
    QTreeView* remoteView = view(tree(0));
    remoteView->expand(remoteView->model()->index(0, 0));
    // Kept only to compare addresses; the reload may delete this model, so it must not be used
    // through this pointer.
    QAbstractItemModel* oldModel = remoteView->model();
    QAbstractItemModel* deviceModel = view(tree(3))->model();
    const QModelIndex command = ZebPanelTestCamera::find(deviceModel, QStringLiteral("UpdateXML"));
    QVERIFY(command.isValid());

    ZebFeatureManager* remote = m_camera.camera()->remoteDeviceFeatureManager();
    // Cleared right before the command, so the counts below belong to it alone.
    m_camera.clearCallLog();
    QVERIFY(deviceModel->setData(command.siblingAtColumn(1), true, Qt::EditRole));
    // The command sits in the Device tab, yet the list that is refreshed is that of the remote
    // device.
    QCOMPARE(m_camera.calls("ZKFeatureListRefresh", remote), 1);
    QCOMPARE(m_camera.calls("ZKFeatureListRefresh", m_camera.camera()->deviceFeatureManager()), 0);
    QVERIFY(m_camera.callLog().filter("ZKFeatureCommandExecute").size() == 1);
    QVERIFY(remoteView->model() != oldModel);
    // The new model starts with its branches closed, although the first one was open before.
    QVERIFY(!remoteView->isExpanded(remoteView->model()->index(0, 0)));
    QVERIFY(tree(0)->featureNames().contains(QStringLiteral("Test Pattern")));
}

void tst_ZebPropertyWidget::deviceResetIsRelayed()
{
    makePanel();
    QSignalSpy reset(m_panel, &ZebPropertyWidget::deviceResetCommandExecute);
    // The signal is emitted by hand, which tests the connection without resetting the simulated
    // device.
    emit tree(0)->deviceResetClicked();
    QCOMPARE(reset.count(), 1);
    // Only the remote device's tree is relayed.
    emit tree(3)->deviceResetClicked();
    QCOMPARE(reset.count(), 1);
}

void tst_ZebPropertyWidget::pollingRequestsGoToTheRemoteTree_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("reread");
    // With an empty condition the value is read again whichever tab is shown.
    QTest::newRow("remote tab") << 0 << "" << true;
    QTest::newRow("system tab") << 1 << "" << true;
    QTest::newRow("data stream tab, holds") << 4 << "Width > 2000" << true;
    QTest::newRow("system tab, does not hold") << 1 << "Width > 1000" << false;
}

void tst_ZebPropertyWidget::pollingRequestsGoToTheRemoteTree()
{
    QFETCH(int, tab);
    QFETCH(QString, condition);
    QFETCH(bool, reread);
    makePanel();
    tabs()->setCurrentIndex(tab);
    // Changed only in the camera, so the tree has to read it again before it can show 7.5.
    QCOMPARE(m_camera.setSimValue("Gain", "7.5"), 0);
    m_panel->OnInvalidateRequested(QStringLiteral("Gain"), condition);
    // When no new reading is expected, the tree still shows the 0.0 from init().
    QCOMPARE(gainShown(), reread ? 7.5 : 0.0);
}

void tst_ZebPropertyWidget::acquisitionStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("settings");
    // The settings button is available only while stopped, whereas Start and Stop are both
    // available when paused.
    QTest::newRow("Stopped") << 0 << true << false << true;
    QTest::newRow("Running") << 1 << false << true << false;
    QTest::newRow("Paused") << 2 << true << true << false;
}

void tst_ZebPropertyWidget::acquisitionStates()
{
    QFETCH(int, state);
    QFETCH(bool, start);
    QFETCH(bool, stop);
    QFETCH(bool, settings);
    makePanel();
    auto* snap = child<QToolButton>("toolBtnSnap");
    // From each other state into this one.
    for (int from = 0; from < 3; ++from) {
        m_panel->setAcquisitionState(from);
        // setAcquisitionState() must leave Snap alone. The test sets the button by hand, disabled
        // only for the starting state 1, and expects to find it unchanged below.
        snap->setEnabled(from != 1);
        m_panel->setAcquisitionState(state);
        QCOMPARE(child<QToolButton>("toolBtnStart")->isEnabled(), start);
        QCOMPARE(child<QToolButton>("toolBtnStop")->isEnabled(), stop);
        QCOMPARE(child<QToolButton>("toolBtnSaveLoadSettings")->isEnabled(), settings);
        QCOMPARE(snap->isEnabled(), from != 1);
        // Another value changes nothing.
        m_panel->setAcquisitionState(3);
        // Only 0 to 2 are states; 3 and -1 lie just outside on either side and must be ignored.
        m_panel->setAcquisitionState(-1);
        QCOMPARE(child<QToolButton>("toolBtnStart")->isEnabled(), start);
        QCOMPARE(child<QToolButton>("toolBtnStop")->isEnabled(), stop);
        QCOMPARE(child<QToolButton>("toolBtnSaveLoadSettings")->isEnabled(), settings);
    }
}

void tst_ZebPropertyWidget::saveButtonFollowsTheCameraWindow()
{
    makePanel();
    auto* save = child<QToolButton>("toolBtnSave");
    m_panel->setSaveEnabled(true);
    QVERIFY(save->isEnabled());
    m_panel->setSaveEnabled(false);
    QVERIFY(!save->isEnabled());
}

void tst_ZebPropertyWidget::autoSaveCancelled()
{
    makePanel();
    const QString start = m_temp.path();
    ZebSettings::instance().setValue(QStringLiteral("Directory"), QStringLiteral("SaveImageDir"), start);
    QSignalSpy enable(m_panel, &ZebPropertyWidget::autoSaveEnable);
    // Braces are needed here: with round brackets the line would declare a function instead of an
    // object.
    ZebFolderDialogAnswer answer{QString()};
    child<QCheckBox>("chkAutoSave")->click();
    QCOMPARE(answer.m_titles, QStringList{"Open Directory"});
    // The question has to start in the folder stored last.
    QCOMPARE(answer.m_startFolders, QStringList{QDir(start).absolutePath()});
    QVERIFY(answer.m_options.first() & QFileDialog::ShowDirsOnly);
    QVERIFY(answer.m_options.first() & QFileDialog::DontResolveSymlinks);
    // The click has already ticked the box when the question appears, so cancelling has to untick
    // it.
    QVERIFY(!child<QCheckBox>("chkAutoSave")->isChecked());
    QVERIFY(child<QSpinBox>("spinAutoSaveCount")->isEnabled());
    // Neither the tick nor its withdrawal may be reported, or the receiver would act on a series
    // that was not started.
    QCOMPARE(enable.count(), 0);
    QCOMPARE(ZebSettings::instance().value(QStringLiteral("Directory"), QStringLiteral("SaveImageDir")).toString(),
             start);
}

void tst_ZebPropertyWidget::autoSaveRunsAndCountsImages()
{
    makePanel();
    const QString folder = m_temp.filePath(QStringLiteral("series"));
    // The folder has to exist before the dialog can accept it.
    QVERIFY(QDir().mkpath(folder));
    child<QSpinBox>("spinAutoSaveCount")->setValue(5);
    QSignalSpy enable(m_panel, &ZebPropertyWidget::autoSaveEnable);
    auto* progress = child<QProgressBar>("pbAutoSave");
    {
        // The inner scope ends the timer right after the answer, so it cannot react to later
        // dialogs.
        ZebFolderDialogAnswer answer{folder};
        child<QCheckBox>("chkAutoSave")->click();
        QCOMPARE(answer.m_titles.size(), 1);
    }
    QVERIFY(child<QCheckBox>("chkAutoSave")->isChecked());
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link and be spelled differently.
    QCOMPARE(QFileInfo(ZebSettings::instance().value(QStringLiteral("Directory"), QStringLiteral("SaveImageDir")).toString())
                 .canonicalFilePath(),
             QFileInfo(folder).canonicalFilePath());
    // The count is locked while a series runs, so the maximum of the progress bar stays correct.
    QVERIFY(!child<QSpinBox>("spinAutoSaveCount")->isEnabled());
    QCOMPARE(enable.count(), 1);
    QCOMPARE(enable.at(0).at(0).toBool(), true);
    // The signal carries the switch and the count, and the receiver gets 5 from the spin box.
    QCOMPARE(enable.at(0).at(1).toInt(), 5);
    QCOMPARE(progress->value(), 0);
    QCOMPARE(progress->maximum(), 5);
    QCOMPARE(progress->format(), QString());

    // Three of five images bring the bar to 3 and its text to "3/5".
    for (int i = 0; i < 3; ++i)
        m_panel->OnImageSaveComplete();
    QCOMPARE(progress->value(), 3);
    QCOMPARE(progress->format(), QStringLiteral("3/5"));

    // Switching off asks for no folder, so no answer object is needed. The signal is sent again,
    // now with false and the same count.
    child<QCheckBox>("chkAutoSave")->click();
    QVERIFY(child<QSpinBox>("spinAutoSaveCount")->isEnabled());
    QCOMPARE(enable.count(), 2);
    QCOMPARE(enable.at(1).at(0).toBool(), false);
    QCOMPARE(enable.at(1).at(1).toInt(), 5);

    // On again: the value starts at 0, the last text stays until the next image.
    child<QSpinBox>("spinAutoSaveCount")->setValue(16);
    {
        ZebFolderDialogAnswer answer{folder};
        child<QCheckBox>("chkAutoSave")->click();
    }
    QCOMPARE(progress->value(), 0);
    QCOMPARE(progress->maximum(), 16);
    QCOMPARE(progress->format(), QStringLiteral("3/5"));
    m_panel->OnImageSaveComplete();
    // The count started again from zero, so the first image of the new series gives 1 of 16.
    QCOMPARE(progress->format(), QStringLiteral("1/16"));
}

void tst_ZebPropertyWidget::releaseFeatureTrees()
{
    makePanel();
    // An open branch registers for invalidations of its features, which gives the release
    // something to undo.
    openFirstBranch(0);
    QSignalSpy reset(m_panel, &ZebPropertyWidget::deviceResetCommandExecute);
    ZebFeatureManager* remote = m_camera.camera()->remoteDeviceFeatureManager();
    m_camera.clearCallLog();
    m_panel->releaseFeatureTrees();
    // One registration was made for the open branch, so one must be removed; a leftover would let
    // the SDK call into a tree that is gone.
    QVERIFY(m_camera.calls("ZKFeatureUnRegisterInvalidateCB", remote, QStringLiteral("Gain")) == 1);
    // The tabs themselves stay, with trees that are empty.
    for (int i = 0; i < tabs()->count(); ++i)
        QCOMPARE(tree(i)->featureNames(), QStringList());
    // The relay is cut too, so a late signal from a tree no longer leaves the panel.
    emit tree(0)->deviceResetClicked();
    QCOMPARE(reset.count(), 0);
    // The tab change no longer reaches the feature managers.
    tabs()->setCurrentIndex(2);
    // A tab change would normally move the flag from module 0 to module 2; after the release both
    // keep their old values.
    QCOMPARE(remote->flag(), 1);
    QCOMPARE(m_camera.camera()->interfaceFeatureManager()->flag(), 0);
    // A second call must do no harm, since cleanup() releases the trees once more.
    m_panel->releaseFeatureTrees();
}

void tst_ZebPropertyWidget::grab()
{
    makePanel();
    m_panel->resize(900, 620);
    QTreeView* remoteView = view(tree(0));
    remoteView->expand(ZebPanelTestCamera::find(remoteView->model(), QStringLiteral("AcquisitionControl")));
    m_panel->setAcquisitionState(ZebPropertyWidget::Running);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    zebSaveShot(m_panel->grab(), QStringLiteral("zeb_property_widget_running.png"));
    tabs()->setCurrentIndex(3);
    child<QComboBox>("cmbVisibility")->setCurrentIndex(2);
    // Expanded after the level has changed, so that the rows added by the higher level are in the
    // picture too.
    view(tree(3))->expandAll();
    m_panel->setAcquisitionState(ZebPropertyWidget::Stopped);
    zebSaveShot(m_panel->grab(), QStringLiteral("zeb_property_widget_device.png"));
}

QTEST_MAIN(tst_ZebPropertyWidget)
#include "tst_ZebPropertyWidget.moc"
