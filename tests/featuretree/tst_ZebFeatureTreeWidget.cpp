/*
 * Drives a feature tree widget against a simulated camera and checks what the rows show and which
 * SDK calls the widget causes. Qt Test opens the camera and sets known values before a test or
 * data row, and afterwards deletes the tree and closes the camera again. A typical test builds a
 * tree through makeTree(), finds rows by feature name, then expands, clicks or invalidates them.
 * The results are read from three places: the model's data, the widget's list of watched names and
 * the camera's call log. The log is cleared just before the step under test, so that exact call
 * counts belong to that step alone.
 */
#include "ZebFeatureData.h"
#include "ZebFeatureTreeWidget.h"
#include "ZebPanelTestCamera.h"
#include "ZebTestSupport.h"

#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

namespace {

// Value of info.type that marks a category row. Such a row can be watched by the tree but gets no
// SDK callback, so the tests leave it out when they count registrations.
constexpr uint8_t kCategory = 8;

// Returns the whole feature record that the model keeps under this role. An invalid index gives an
// empty QVariant and so a default-constructed record, not a failure; tests that depend on the row
// existing check isValid() themselves.
ZebFeatureData featureData(const QModelIndex& index)
{
    return index.data(Qt::UserRole + 1).value<ZebFeatureData>();
}

// Returns the SDK name, such as "ExposureTime", which row() and watchedNames() work with.
// featureNames() gives display names instead, such as "Exposure Time", so the two must not be
// mixed in a comparison.
QString nameOf(const QModelIndex& index)
{
    return index.data(Qt::UserRole + 2).toString();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. init() and cleanup() go around
// each test function, and around each data row where a matching _data slot exists, so no row
// depends on the values left by the one before.
class tst_ZebFeatureTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void constructionHasNoModel();
    void levelsFilterTheTree_data();
    void levelsFilterTheTree();
    void expandRegistersAndCollapseUnregisters();
    void collapseLeavesOpenSubBranchesWatched();
    void watchedNamesSurviveARebuildWithoutDuplicates();
    void rebuildKeepsOpenBranchesUnlessCollapsing();
    void reloadRefreshesTheFeatureList();
    void sdkInvalidationReachesTheRowOnlyWhileEnabled();
    void refreshFeaturesRereadsWatchedFeatures();
    void resultingFrameRateFollowsWithoutRefresh();
    void invalidateFeatureUnderCondition_data();
    void invalidateFeatureUnderCondition();
    void highlightFeature_data();
    void highlightFeature();
    void commandNames_data();
    void commandNames();
    void executedUserSetCommandsShowTheirMessage();
    void activationTogglesWritableBooleans_data();
    void activationTogglesWritableBooleans();
    void clickOpensEditorsOfEditableCells();
    void clearModelUnregistersEverything();
    void grab();

private:
    // Returns a tree that the fixture still owns; callers must not delete it.
    ZebFeatureTreeWidget* makeTree(int level, bool readOnly = false);
    QTreeView* view(ZebFeatureTreeWidget* tree) const;
    // Asks the camera on each call instead of keeping the pointer, because the camera is closed
    // and opened again between tests.
    ZebFeatureManager* remote() const { return m_camera.camera()->remoteDeviceFeatureManager(); }
    QModelIndex row(ZebFeatureTreeWidget* tree, const QString& name) const;
    double gainShown(ZebFeatureTreeWidget* tree) const;

    ZebPanelTestCamera m_camera;
    // The tree has no parent widget, so this pointer is its only owner. It is freed by cleanup()
    // or by the next makeTree().
    ZebFeatureTreeWidget* m_tree = nullptr;
};

void tst_ZebFeatureTreeWidget::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, since none of them can work without
    // the SDK.
    QVERIFY(m_camera.initSdk());
}

void tst_ZebFeatureTreeWidget::cleanupTestCase()
{
    m_camera.closeSdk();
}

void tst_ZebFeatureTreeWidget::init()
{
    QVERIFY(m_camera.open(ZK_ACCESS_CONTROL));
    QVERIFY(remote());
    // 1 is the flag that setInvalidationEnabled(true) sets and 0 the one for false. Some tests
    // switch it off, so it is put back here before callbacks are expected to reach a row.
    remote()->setFlag(1);
    // The camera keeps its values between opens: start every test from the same ones.
    QVERIFY(remote()->SetValue(QStringLiteral("Gain"), 0.0));
    // Later expectations are built on these values. An exposure of 10000 leaves room for 100
    // frames a second, TriggerMode 0 is what the condition table calls Off, and user set 0 is the
    // one that refuses to be saved.
    QVERIFY(remote()->SetValue(QStringLiteral("ExposureTime"), 10000.0));
    QVERIFY(remote()->SetValue(QStringLiteral("ReverseX"), false));
    QVERIFY(remote()->SetValue(QStringLiteral("TriggerMode"), 0));
    QVERIFY(remote()->SetValue(QStringLiteral("UserSetSelector"), 0));
    // Comes last so that the writes above are not in the log; constructionHasNoModel() expects it
    // to be empty.
    m_camera.clearCallLog();
}

void tst_ZebFeatureTreeWidget::cleanup()
{
    // The tree must go before the camera closes: its model unregisters SDK callbacks when
    // destroyed and needs the feature manager for that.
    delete m_tree;
    m_tree = nullptr;
    m_camera.resetSim();
    m_camera.close();
}

// Builds a tree with all branches closed and without refreshing the SDK's feature list. The level
// is 0 for Beginner, 1 for Expert and 2 for Guru. An earlier tree is deleted first, so pointers
// and indexes taken from it are dead after a second call.
ZebFeatureTreeWidget* tst_ZebFeatureTreeWidget::makeTree(int level, bool readOnly)
{
    delete m_tree;
    m_tree = new ZebFeatureTreeWidget(remote(), readOnly);
    m_tree->resize(500, 700);
    m_tree->rebuildModel(level, true, false);
    return m_tree;
}

// Finds the inner view by its object name, so renaming that object in the widget makes this return
// null and breaks nearly every test here. constructionHasNoModel() checks the pointer explicitly.
QTreeView* tst_ZebFeatureTreeWidget::view(ZebFeatureTreeWidget* tree) const
{
    return tree->findChild<QTreeView*>(QStringLiteral("treeView"));
}

// Looks the row up in the current model. rebuildModel() installs a new model, so an index must not
// be kept across a rebuild; the tests call this again instead.
QModelIndex tst_ZebFeatureTreeWidget::row(ZebFeatureTreeWidget* tree, const QString& name) const
{
    return ZebPanelTestCamera::find(view(tree)->model(), name);
}

// Reads the value stored in the row, not the one in the camera. That difference lets a test change
// the camera silently and then see whether the tree has re-read it.
double tst_ZebFeatureTreeWidget::gainShown(ZebFeatureTreeWidget* tree) const
{
    return featureData(row(tree, QStringLiteral("Gain"))).value.toDouble();
}

void tst_ZebFeatureTreeWidget::constructionHasNoModel()
{
    // Made directly rather than with makeTree(), because that would call rebuildModel() and give
    // the view a model.
    ZebFeatureTreeWidget tree(remote(), false);
    QTreeView* treeView = view(&tree);
    QVERIFY(treeView);
    QVERIFY(!treeView->model());
    QCOMPARE(treeView->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(treeView->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(treeView->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(treeView->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(tree.focusProxy(), static_cast<QWidget*>(treeView));
    QCOMPARE(tree.featureNames(), QStringList());
    // Nothing to do without a model.
    tree.invalidateFeature(QStringLiteral("Gain"), QString());
    tree.highlightFeature(QStringLiteral("Gain"));
    tree.refreshFeatures();
    // Neither the construction nor the calls above may reach the SDK as long as there is no model.
    QVERIFY(m_camera.callLog().isEmpty());
}

// featureNames lists the display names, each row before its children.
void tst_ZebFeatureTreeWidget::levelsFilterTheTree_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // The levels build on each other: Exposure Mode is hidden at 0 and shown at 1, Test Pattern is
    // hidden at 1 and shown at 2.
    QTest::newRow("Beginner") << 0 << QStringList{"Exposure Time", "Gain", "Width"}
                              << QStringList{"Exposure Mode", "Reverse X", "Test Pattern", "GigE Vision"};
    QTest::newRow("Expert") << 1 << QStringList{"Exposure Mode", "Reverse X", "GigE Vision"}
                            << QStringList{"Test Pattern", "Device Reset", "TL Params Locked"};
    // TL Params Locked and Root must stay out even at the highest level used here.
    QTest::newRow("Guru") << 2 << QStringList{"Test Pattern", "Device Reset", "Persistent IP Address"}
                          << QStringList{"TL Params Locked", "Root"};
}

void tst_ZebFeatureTreeWidget::levelsFilterTheTree()
{
    QFETCH(int, level);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    ZebFeatureTreeWidget* tree = makeTree(level);
    const QStringList names = tree->featureNames();
    for (const QString& name : shown)
        QVERIFY2(names.contains(name), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!names.contains(name), qPrintable(name));
    // The next checks fix the depth-first order: Device Control is followed directly by its first
    // child, and Width comes after its own category but before the later Acquisition Control.
    QCOMPARE(names.first(), QStringLiteral("Device Control"));
    QCOMPARE(names.at(1), QStringLiteral("Vendor Name"));
    QVERIFY(names.indexOf("Image Format Control") < names.indexOf("Width"));
    QVERIFY(names.indexOf("Width") < names.indexOf("Acquisition Control"));
    // A lower level shows fewer rows.
    if (level > 0) {
        // A second widget on the same manager, so both levels can be compared without rebuilding
        // the first tree.
        ZebFeatureTreeWidget lower(remote(), false);
        lower.rebuildModel(level - 1, true, false);
        QVERIFY(lower.featureNames().size() < names.size());
    }
}

void tst_ZebFeatureTreeWidget::expandRegistersAndCollapseUnregisters()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    QTreeView* treeView = view(tree);
    const QModelIndex category = row(tree, QStringLiteral("AcquisitionControl"));
    QVERIFY(category.isValid());

    // children takes every direct row of the category, features only those that are not categories
    // themselves. Expanding watches the first group but registers callbacks only for the second.
    QStringList children;
    QStringList features;
    for (int r = 0; r < treeView->model()->rowCount(category); ++r) {
        const QModelIndex child = treeView->model()->index(r, 0, category);
        children << nameOf(child);
        if (featureData(child).info.type != kCategory)
            features << nameOf(child);
    }
    QVERIFY(features.contains(QStringLiteral("ExposureTime")));
    QVERIFY(features.contains(QStringLiteral("AcquisitionStart")));

    // Connected after the model is built, so that only signals caused by expanding are counted:
    // one for each child, in row order.
    QSignalSpy invalidated(remote(), &ZebFeatureManager::featureInvalidated);
    m_camera.clearCallLog();
    treeView->expand(category);
    QCOMPARE(tree->watchedNames(), children);
    QCOMPARE(invalidated.count(), children.size());
    for (int i = 0; i < children.size(); ++i)
        QCOMPARE(invalidated.at(i).at(0).toString(), children.at(i));
    for (const QString& name : features)
        QVERIFY2(m_camera.calls("ZKFeatureRegisterInvalidateCB", remote(), name) == 1, qPrintable(name));
    // Together with the loop above this proves one registration per feature and none for anything
    // else. filter() matches substrings, but neither function name contains the other, because
    // "Un" stands in the middle of the longer one.
    QCOMPARE(m_camera.callLog().filter("ZKFeatureRegisterInvalidateCB").size(), features.size());
    QCOMPARE(m_camera.callLog().filter("ZKFeatureUnRegisterInvalidateCB").size(), 0);

    m_camera.clearCallLog();
    treeView->collapse(category);
    QCOMPARE(tree->watchedNames(), QStringList());
    for (const QString& name : features)
        QVERIFY2(m_camera.calls("ZKFeatureUnRegisterInvalidateCB", remote(), name) == 1, qPrintable(name));
    QCOMPARE(m_camera.callLog().filter("ZKFeatureUnRegisterInvalidateCB").size(), features.size());
    QCOMPARE(m_camera.callLog().filter("ZKFeatureRegisterInvalidateCB").size(), 0);
}

// The nested GigE Vision category stays open and watched inside its closed parent.
void tst_ZebFeatureTreeWidget::collapseLeavesOpenSubBranchesWatched()
{
    // Needs the Expert level, since GigE Vision is not shown to a Beginner.
    ZebFeatureTreeWidget* tree = makeTree(1);
    QTreeView* treeView = view(tree);
    const QModelIndex outer = row(tree, QStringLiteral("TransportLayerControl"));
    const QModelIndex inner = row(tree, QStringLiteral("GigEVision"));
    QVERIFY(outer.isValid() && inner.isValid());
    QCOMPARE(inner.parent(), outer);

    treeView->expand(outer);
    treeView->expand(inner);
    QVERIFY(tree->watchedNames().contains(QStringLiteral("GigEVision")));
    QVERIFY(tree->watchedNames().contains(QStringLiteral("GevMACAddress")));
    // The category row itself is watched but never registered.
    QCOMPARE(m_camera.calls("ZKFeatureRegisterInvalidateCB", remote(), QStringLiteral("GigEVision")), 0);

    m_camera.clearCallLog();
    // QTreeView keeps the inner branch marked as expanded when its parent closes. The widget drops
    // only the direct children of the collapsed row, here PayloadSize and the GigEVision row
    // itself, while GevMACAddress belongs to the inner branch and keeps its callback.
    treeView->collapse(outer);
    const QStringList watched = tree->watchedNames();
    QVERIFY(!watched.contains(QStringLiteral("PayloadSize")));
    QVERIFY(!watched.contains(QStringLiteral("GigEVision")));
    QVERIFY(watched.contains(QStringLiteral("GevMACAddress")));
    QCOMPARE(m_camera.calls("ZKFeatureUnRegisterInvalidateCB", remote(), QStringLiteral("GevMACAddress")), 0);
    QCOMPARE(m_camera.calls("ZKFeatureUnRegisterInvalidateCB", remote(), QStringLiteral("PayloadSize")), 1);
}

void tst_ZebFeatureTreeWidget::watchedNamesSurviveARebuildWithoutDuplicates()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    view(tree)->expand(row(tree, QStringLiteral("AnalogControl")));
    const QStringList watched = tree->watchedNames();
    QVERIFY(watched.contains(QStringLiteral("Gain")));

    // The rebuild closes the branches, yet the list of watched names belongs to the widget and
    // outlives the model. Expanding the branch again must therefore find its names already present
    // and not append them a second time.
    tree->rebuildModel(0, true, false);
    QCOMPARE(tree->watchedNames(), watched);
    QVERIFY(!view(tree)->isExpanded(row(tree, QStringLiteral("AnalogControl"))));

    view(tree)->expand(row(tree, QStringLiteral("AnalogControl")));
    QCOMPARE(tree->watchedNames(), watched);
}

// Without collapse the branches open before are open again and registered anew.
void tst_ZebFeatureTreeWidget::rebuildKeepsOpenBranchesUnlessCollapsing()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    view(tree)->expand(row(tree, QStringLiteral("AnalogControl")));
    m_camera.clearCallLog();

    // The second argument is the collapse switch. The level rises from 0 to 1 at the same time, so
    // the reopened branch also has rows it did not have before.
    tree->rebuildModel(1, false, false);
    // The old model's destructor unregistered Gain; the reopened branch registers it again.
    QCOMPARE(m_camera.calls("ZKFeatureUnRegisterInvalidateCB", remote(), QStringLiteral("Gain")), 1);
    QCOMPARE(m_camera.calls("ZKFeatureRegisterInvalidateCB", remote(), QStringLiteral("Gain")), 1);
    QVERIFY(view(tree)->isExpanded(row(tree, QStringLiteral("AnalogControl"))));
    QVERIFY(!view(tree)->isExpanded(row(tree, QStringLiteral("AcquisitionControl"))));
    // The Expert rows of the branch are watched now.
    QVERIFY(tree->watchedNames().contains(QStringLiteral("Gamma")));

    // The same call with collapse set leaves the branch closed although it was open just before.
    tree->rebuildModel(1, true, false);
    QVERIFY(!view(tree)->isExpanded(row(tree, QStringLiteral("AnalogControl"))));
}

void tst_ZebFeatureTreeWidget::reloadRefreshesTheFeatureList()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    m_camera.clearCallLog();
    // Only the third argument asks the SDK to refresh its list; a plain rebuild enumerates the
    // features it already has.
    tree->rebuildModel(0, true, false);
    QCOMPARE(m_camera.calls("ZKFeatureListRefresh", remote()), 0);
    tree->rebuildModel(0, true, true);
    QCOMPARE(m_camera.calls("ZKFeatureListRefresh", remote()), 1);
    // The list is refreshed before the new model enumerates it.
    const QStringList log = m_camera.callLog();
    // QStringList::indexOf() compares whole entries, so the text must match the log line exactly,
    // including the handle in hex.
    const int refresh = log.indexOf(QStringLiteral("ZKFeatureListRefresh module=") + ZebPanelTestCamera::hex(remote()->handle()));
    QVERIFY(refresh >= 0);
    // The log also covers the rebuild without a refresh, so the search starts behind the refresh
    // entry. Index 0 marks the start of a new enumeration.
    bool enumeratedAfter = false;
    for (int i = refresh + 1; i < log.size(); ++i)
        enumeratedAfter = enumeratedAfter || log.at(i).startsWith(QStringLiteral("ZKFeatureGetByIndex index=0 "));
    QVERIFY(enumeratedAfter);
    QVERIFY(tree->featureNames().contains(QStringLiteral("Gain")));
}

void tst_ZebFeatureTreeWidget::sdkInvalidationReachesTheRowOnlyWhileEnabled()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    view(tree)->expand(row(tree, QStringLiteral("AnalogControl")));
    QCOMPARE(gainShown(tree), 0.0);

    tree->setInvalidationEnabled(false);
    QCOMPARE(remote()->flag(), 0);
    // Changes the value inside the simulated camera without telling the tree. The invalidation
    // that follows does fire, but with the flag at 0 it must not change the row.
    QCOMPARE(m_camera.setSimValue("Gain", "3.5"), 0);
    QCOMPARE(m_camera.invalidate(remote(), "Gain"), 0);
    QCOMPARE(gainShown(tree), 0.0);

    tree->setInvalidationEnabled(true);
    QCOMPARE(remote()->flag(), 1);
    // Gain is not set again: the new invalidation makes the row read the 3.5 from before. The
    // comparison follows without waiting, so the row must be up to date when invalidate() returns.
    QCOMPARE(m_camera.invalidate(remote(), "Gain"), 0);
    QCOMPARE(gainShown(tree), 3.5);
}

void tst_ZebFeatureTreeWidget::refreshFeaturesRereadsWatchedFeatures()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    QCOMPARE(m_camera.setSimValue("Gain", "2.5"), 0);
    tree->refreshFeatures();
    QCOMPARE(gainShown(tree), 0.0); // not watched yet

    view(tree)->expand(row(tree, QStringLiteral("AnalogControl")));
    QCOMPARE(gainShown(tree), 2.5); // the expansion re-reads its rows
    QCOMPARE(m_camera.setSimValue("Gain", "4.5"), 0);
    // Switching invalidation off blocks only the SDK callbacks; an explicit refresh still reads
    // the watched features.
    tree->setInvalidationEnabled(false);
    tree->refreshFeatures();
    QCOMPARE(gainShown(tree), 4.5);
}

// Writing the exposure or the frame rate invalidates the resulting frame
// rate in our SDK: its row follows at once, with no Refresh.
void tst_ZebFeatureTreeWidget::resultingFrameRateFollowsWithoutRefresh()
{
    // Set before the tree is built, so that the row starts at 30. The exposure of 10000 from
    // init() would allow 100, which makes the requested rate the lower limit.
    QVERIFY(remote()->SetValue(QStringLiteral("AcquisitionFrameRate"), 30.0));
    ZebFeatureTreeWidget* tree = makeTree(1);
    view(tree)->expand(row(tree, QStringLiteral("AcquisitionControl")));
    // Finds the row anew on each call, so QTRY_COMPARE sees the current value every time it tries
    // again.
    const auto shown = [&] {
        return featureData(row(tree, QStringLiteral("AcquisitionResultingFrameRate"))).value.toDouble();
    };
    QCOMPARE(shown(), 30.0);
    QVERIFY(remote()->SetValue(QStringLiteral("ExposureTime"), 50000.0)); // 20 frames a second at most
    // QTRY_COMPARE runs the event loop until the values match or its timeout ends, so the update
    // may arrive a little later than the write.
    QTRY_COMPARE(shown(), 20.0);
    // The lower of the two limits wins: 12.5 requested against the 20 that the exposure allows.
    QVERIFY(remote()->SetValue(QStringLiteral("AcquisitionFrameRate"), 12.5));
    QTRY_COMPARE(shown(), 12.5);
    // The shorter exposure alone would leave 12.5 in force; the row returns to 30 only after the
    // frame rate is raised as well.
    QVERIFY(remote()->SetValue(QStringLiteral("ExposureTime"), 10000.0));
    QVERIFY(remote()->SetValue(QStringLiteral("AcquisitionFrameRate"), 30.0));
    QTRY_COMPARE(shown(), 30.0);
}

// The refreshed feature is Gain, changed behind the tree's back; the
// condition tests another feature set beforehand.
void tst_ZebFeatureTreeWidget::invalidateFeatureUnderCondition_data()
{
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QVariant>("setValue");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("reread");

    const QVariant none;
    // A condition has three fields separated by single blanks: feature, operator, value. Text that
    // does not split this way, or that names an unknown feature, counts as no condition, and the
    // feature is re-read. "Width  > 10" shows this: as a real condition it would test 10 > 1280
    // and prevent the read.
    QTest::newRow("empty") << QString() << none << "" << true;
    QTest::newRow("two blanks") << QString() << none << "Width  > 10" << true;
    QTest::newRow("two fields") << QString() << none << "Width >" << true;
    QTest::newRow("unknown feature") << QString() << none << "NoSuchFeature == 1" << true;
    // The value in the text is the left operand and the feature the right one. With a width of
    // 1280, "Width > 2000" tests 2000 > 1280 and re-reads, while "Width > 1000" tests 1000 > 1280
    // and does not.
    QTest::newRow("2000 > width 1280") << QString() << none << "Width > 2000" << true;
    QTest::newRow("1000 > width 1280") << QString() << none << "Width > 1000" << false;
    QTest::newRow("1280 == width") << QString() << none << "Width == 1280" << true;
    QTest::newRow("1280 != width") << QString() << none << "Width != 1280" << false;
    QTest::newRow("5000 < exposure 8000") << "ExposureTime" << QVariant(8000.0) << "ExposureTime < 5000" << true;
    QTest::newRow("5000 < exposure 3000") << "ExposureTime" << QVariant(3000.0) << "ExposureTime < 5000" << false;
    QTest::newRow("real 8000.5") << "ExposureTime" << QVariant(8000.5) << "ExposureTime == 8000.5" << true;
    // Enumerations are compared by entry name and the case counts, so mono8 does not match Mono8.
    QTest::newRow("Mono8 entry") << QString() << none << "PixelFormat == Mono8" << true;
    QTest::newRow("mono8 entry") << QString() << none << "PixelFormat == mono8" << false;
    QTest::newRow("TriggerMode == On, Off") << QString() << none << "TriggerMode == On" << false;
    QTest::newRow("TriggerMode == On, On") << "TriggerMode" << QVariant(1) << "TriggerMode == On" << true;
    QTest::newRow("TriggerMode != On") << QString() << none << "TriggerMode != On" << true;
    QTest::newRow("TriggerMode > On") << "TriggerMode" << QVariant(1) << "TriggerMode > On" << false;
    // For booleans the case of the word does not matter: both TRUE and True are understood.
    QTest::newRow("ReverseX == TRUE, on") << "ReverseX" << QVariant(true) << "ReverseX == TRUE" << true;
    QTest::newRow("ReverseX == TRUE, off") << QString() << none << "ReverseX == TRUE" << false;
    QTest::newRow("ReverseX != True, off") << QString() << none << "ReverseX != True" << true;
    QTest::newRow("ReverseX < true") << "ReverseX" << QVariant(true) << "ReverseX < true" << false;
    // Three fields with an unknown operator are not treated like a malformed text: nothing is
    // re-read. The next row has a valid operator and tests 10 > 0.0, which holds.
    QTest::newRow("Gain >> 10") << QString() << none << "Gain >> 10" << false;
    QTest::newRow("Gain > 10") << QString() << none << "Gain > 10" << true;
    QTest::newRow("text value") << QString() << none << "DeviceUserID == Line1" << true;
    QTest::newRow("text value, case") << QString() << none << "DeviceUserID == line1" << false;
}

void tst_ZebFeatureTreeWidget::invalidateFeatureUnderCondition()
{
    QFETCH(QString, setName);
    QFETCH(QVariant, setValue);
    QFETCH(QString, condition);
    QFETCH(bool, reread);

    if (!setName.isEmpty())
        QVERIFY(remote()->SetValue(setName, setValue, true));
    ZebFeatureTreeWidget* tree = makeTree(1);
    // The tree has already read Gain as 0.0, so 6.5 can only appear if invalidateFeature() reads
    // it again. The branch is closed here: unlike refreshFeatures(), this call also reaches rows
    // that are not watched.
    QCOMPARE(m_camera.setSimValue("Gain", "6.5"), 0);
    tree->invalidateFeature(QStringLiteral("Gain"), condition);
    QCOMPARE(gainShown(tree), reread ? 6.5 : 0.0);
}

void tst_ZebFeatureTreeWidget::highlightFeature_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    // The first match in tree order is selected. Exposure Mode is an Expert row, so the same text
    // stops at ExposureAuto for a Beginner and at ExposureMode one level higher.
    QTest::newRow("exposure, Beginner") << 0 << "exposure" << "ExposureAuto";
    QTest::newRow("exposure, Expert") << 1 << "exposure" << "ExposureMode";
    QTest::newRow("upper case") << 0 << "GAIN" << "Gain";
    // "mac add" contains a blank that GevMACAddress lacks, so the search must run over the display
    // names. It also ignores case and opens nested branches.
    QTest::newRow("inside a nested branch") << 1 << "mac add" << "GevMACAddress";
    QTest::newRow("no hit") << 0 << "no such row" << "";
}

void tst_ZebFeatureTreeWidget::highlightFeature()
{
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    ZebFeatureTreeWidget* tree = makeTree(level);
    tree->show();
    // The window must be on screen, because the check of the row's rectangle at the end needs a
    // finished layout.
    QVERIFY(QTest::qWaitForWindowExposed(tree));
    tree->highlightFeature(text);
    const QModelIndexList rows = view(tree)->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.size(), 1);
    QCOMPARE(nameOf(rows.first()), selected);
    // The row is scrolled into view, its branches opened.
    for (QModelIndex parent = rows.first().parent(); parent.isValid(); parent = parent.parent())
        QVERIFY(view(tree)->isExpanded(parent));
    // The rectangle of a row inside a closed branch is empty and intersects nothing, so this fails
    // if the row is not really visible. A partly visible row is enough.
    QVERIFY(view(tree)->viewport()->rect().intersects(view(tree)->visualRect(rows.first())));
}

void tst_ZebFeatureTreeWidget::commandNames_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("resets");
    QTest::addColumn<int>("updates");
    // Names are matched without regard to case. The user set commands show a message, DeviceReset
    // and UpdateXML emit one signal each, and another command does neither.
    QTest::newRow("UserSetLoad") << QByteArray("UserSetLoad") << "Load User Setting successful!" << 0 << 0;
    QTest::newRow("usersetload") << QByteArray("usersetload") << "Load User Setting successful!" << 0 << 0;
    QTest::newRow("UserSetSave") << QByteArray("UserSetSave") << "Save User Setting successful!" << 0 << 0;
    QTest::newRow("USERSETSAVE") << QByteArray("USERSETSAVE") << "Save User Setting successful!" << 0 << 0;
    QTest::newRow("DeviceReset") << QByteArray("DeviceReset") << "" << 1 << 0;
    QTest::newRow("devicereset") << QByteArray("devicereset") << "" << 1 << 0;
    QTest::newRow("UpdateXML") << QByteArray("UpdateXML") << "" << 0 << 1;
    QTest::newRow("updatexml") << QByteArray("updatexml") << "" << 0 << 1;
    QTest::newRow("other") << QByteArray("AcquisitionStart") << "" << 0 << 0;
}

void tst_ZebFeatureTreeWidget::commandNames()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, message);
    QFETCH(int, resets);
    QFETCH(int, updates);

    // No model is built: the reaction depends only on the command name passed in.
    ZebFeatureTreeWidget tree(remote(), false);
    QSignalSpy resetSpy(&tree, &ZebFeatureTreeWidget::deviceResetClicked);
    QSignalSpy updateSpy(&tree, &ZebFeatureTreeWidget::updateXMLClicked);
    ZebMessageBoxCatcher boxes;
    tree.onCommandFeatureClicked(command.constData());
    QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(boxes.titles(), QStringList{QStringLiteral("User Set Control")});
    QCOMPARE(resetSpy.count(), resets);
    QCOMPARE(updateSpy.count(), updates);
}

// Executed through the model: only a successful command reports.
void tst_ZebFeatureTreeWidget::executedUserSetCommandsShowTheirMessage()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    QAbstractItemModel* model = view(tree)->model();
    ZebMessageBoxCatcher boxes;

    // Commands are executed by writing true to the value column.
    QVERIFY(model->setData(row(tree, QStringLiteral("UserSetLoad")).siblingAtColumn(1), true, Qt::EditRole));
    QCOMPARE(boxes.texts(), QStringList{"Load User Setting successful!"});

    // The factory set cannot be saved: the SDK refuses and nothing is shown.
    QVERIFY(!model->setData(row(tree, QStringLiteral("UserSetSave")).siblingAtColumn(1), true, Qt::EditRole));
    QCOMPARE(boxes.texts().size(), 1);

    // Set 0, chosen in init(), is the factory set; set 1 can be saved, so the same command now
    // succeeds and adds the second message.
    QVERIFY(model->setData(row(tree, QStringLiteral("UserSetSelector")).siblingAtColumn(1), 1, Qt::EditRole));
    QVERIFY(model->setData(row(tree, QStringLiteral("UserSetSave")).siblingAtColumn(1), true, Qt::EditRole));
    QCOMPARE(boxes.texts(), QStringList({"Load User Setting successful!", "Save User Setting successful!"}));
    QCOMPARE(boxes.titles(), QStringList({"User Set Control", "User Set Control"}));
}

void tst_ZebFeatureTreeWidget::activationTogglesWritableBooleans_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnlyTree");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("toggled");
    // The column does not matter for activation; a read-only tree or a read-only feature does
    // prevent the toggle.
    QTest::newRow("name column") << "ReverseX" << false << 0 << true;
    QTest::newRow("value column") << "ReverseX" << false << 1 << true;
    QTest::newRow("read-only tree") << "ReverseX" << true << 0 << false;
    QTest::newRow("read-only boolean") << "LineStatus" << false << 0 << false;
}

void tst_ZebFeatureTreeWidget::activationTogglesWritableBooleans()
{
    QFETCH(QString, name);
    QFETCH(bool, readOnlyTree);
    QFETCH(int, column);
    QFETCH(bool, toggled);

    ZebFeatureTreeWidget* tree = makeTree(1, readOnlyTree);
    QVariant before;
    // Reads the value from the device first, so the test does not assume which state LineStatus
    // has.
    QVERIFY(remote()->GetValue(name, before, false, true));
    m_camera.clearCallLog();
    // Emits the view's signal directly, which tests the widget's handler without a mouse or a
    // visible window.
    emit view(tree)->activated(row(tree, name).siblingAtColumn(column));
    QVariant after;
    QVERIFY(remote()->GetValue(name, after, false, true));
    QCOMPARE(after.toBool(), toggled ? !before.toBool() : before.toBool());
    QCOMPARE(m_camera.callLog().filter("ZKFeatureSetValueBool").size(), toggled ? 1 : 0);
    // Activation flips the value in place and must not leave an editor open in the cell.
    QVERIFY(!view(tree)->indexWidget(row(tree, name).siblingAtColumn(1)));

    if (toggled) {
        // A second activation restores the first value, so the handler inverts the current state
        // rather than writing a fixed one.
        emit view(tree)->activated(row(tree, name));
        QVERIFY(remote()->GetValue(name, after, false, true));
        QCOMPARE(after.toBool(), before.toBool());
    }
}

void tst_ZebFeatureTreeWidget::clickOpensEditorsOfEditableCells()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(tree));
    QTreeView* treeView = view(tree);
    view(tree)->expand(row(tree, QStringLiteral("AnalogControl")));

    // These indexes stay usable to the end of the test because no rebuild follows.
    const QModelIndex gainValue = row(tree, QStringLiteral("Gain")).siblingAtColumn(1);
    const QModelIndex vendorValue = row(tree, QStringLiteral("DeviceVendorName")).siblingAtColumn(1);
    // Only a click on an editable value opens an editor: the name column of Gain and the read-only
    // vendor name must not.
    emit treeView->clicked(row(tree, QStringLiteral("Gain")));
    QVERIFY(!treeView->indexWidget(gainValue));
    emit treeView->clicked(vendorValue);
    QVERIFY(!treeView->indexWidget(vendorValue));

    m_camera.clearCallLog();
    // The view has no edit triggers of its own, so the editor can come only from the widget's
    // handler for this signal.
    emit treeView->clicked(gainValue);
    QVERIFY(treeView->indexWidget(gainValue));
    // Opening the editor writes nothing.
    QCOMPARE(m_camera.callLog().filter("ZKFeatureSetValue").size(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(tree));
    zebSaveShot(treeView->grab(), QStringLiteral("zeb_feature_tree_editor.png"));
}

void tst_ZebFeatureTreeWidget::clearModelUnregistersEverything()
{
    ZebFeatureTreeWidget* tree = makeTree(0);
    QSignalSpy resetSpy(tree, &ZebFeatureTreeWidget::deviceResetClicked);
    m_camera.clearCallLog();
    // Nothing has been expanded, yet Gain must be unregistered: clearing covers features outside
    // the open branches too, but not category rows.
    tree->clearModel();
    // Accepts both a view without a model and one whose model has no rows.
    QVERIFY(!qobject_cast<QAbstractItemModel*>(view(tree)->model()) || view(tree)->model()->rowCount() == 0);
    QVERIFY(m_camera.calls("ZKFeatureUnRegisterInvalidateCB", remote(), QStringLiteral("Gain")) == 1);
    QCOMPARE(m_camera.calls("ZKFeatureUnRegisterInvalidateCB", remote(), QStringLiteral("AnalogControl")), 0);
    QCOMPARE(tree->featureNames(), QStringList());
    // With the model gone, this call and a second clearModel() must do nothing, and the widget
    // must still accept a new model afterwards.
    tree->invalidateFeature(QStringLiteral("Gain"), QString());
    tree->clearModel();
    tree->rebuildModel(0, true, false);
    QVERIFY(tree->featureNames().contains(QStringLiteral("Gain")));
}

void tst_ZebFeatureTreeWidget::grab()
{
    // Gamma is an Expert row, so level 1 is needed to highlight it. Apart from the wait for the
    // window nothing is compared here; the result is the saved picture.
    ZebFeatureTreeWidget* tree = makeTree(1);
    view(tree)->expand(row(tree, QStringLiteral("ImageFormatControl")));
    view(tree)->expand(row(tree, QStringLiteral("AnalogControl")));
    tree->highlightFeature(QStringLiteral("Gamma"));
    tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(tree));
    zebSaveShot(tree->grab(), QStringLiteral("zeb_feature_tree_widget.png"));
}

// Provides a main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ZebFeatureTreeWidget)
#include "tst_ZebFeatureTreeWidget.moc"
