/*
 * Drives the GenTL Manager window as a user would and checks the places where its state shows: the
 * tree, tl_settings.xml and the signals it sends. Each test builds ZK_TL_INFO records by hand and,
 * where stored state matters, saves a settings file first, because the widget takes its check
 * states and search path from that file while it is constructed. Clicks and check state changes
 * follow, and the helpers at the top read the tree back. The tests share one settings path, so
 * cleanup() clears it after each run. The preferred producer file is written once, before the
 * first test.
 */
#include "ZebSdkMetaTypes.h"
#include "ZebSettings.h"
#include "ZebTLManagerWidget.h"
#include "ZebTLTreeModel.h"
#include "ZebTestSupport.h"
#include "ZebUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTreeView>
#include <QtTest>

#include <cstring>

namespace {

// Derives the texts of a record from the path: "/p/zk_a.cti" gives the file name "zk_a.cti", the
// ID "ZK_A" and the display name "zk_a.cti producer". The default vendor is one that Restore
// Default treats as own, so tests that need a foreign producer must pass another.
ZK_TL_INFO tl(const QString& type, const QString& path, const QString& vendor = QStringLiteral("Korvane Imaging"),
              const QString& model = QStringLiteral("Producer"))
{
    ZK_TL_INFO info;
    // Zeroes the whole record first, so whatever is not filled below reads as zero or an empty
    // string.
    std::memset(&info, 0, sizeof info);
    const QString fileName = path.section(QLatin1Char('/'), -1);
    // qstrncpy() cuts long text and still ends it with a null byte. It may write up to
    // ZK_TEXT_SIZE bytes, so a field passed here must be at least that large.
    const auto put = [](char* field, const QString& text) { qstrncpy(field, text.toUtf8().constData(), ZK_TEXT_SIZE); };
    put(info.id, fileName.section(QLatin1Char('.'), 0, 0).toUpper());
    put(info.vendor, vendor);
    put(info.model, model);
    put(info.version, QStringLiteral("2.5.1"));
    put(info.tlType, type);
    put(info.fileName, fileName);
    put(info.fullPath, path);
    put(info.displayName, fileName + QStringLiteral(" producer"));
    return info;
}

// Takes the entry name from the last part of the path, so name and path cannot disagree in a test.
ZebTLSettingsEntry entry(const QString& path, bool enabled)
{
    return ZebTLSettingsEntry{path.section(QLatin1Char('/'), -1), path, enabled};
}

// Starts from a new settings document, so entries of an earlier file are not carried over. A
// failing QVERIFY marks the running test as failed but returns from this helper alone.
void saveSettings(const QString& additional, const ZebTLSettingsEntryList& entries)
{
    QVERIFY(ZebUtil::saveTLSettings(ZebUtil::tlSettingsDocument(), additional, entries));
}

// Lists file names in the order producerItems() returns them, so expected lists must follow the
// order of the tree and not that of the clicks.
QStringList checked(const ZebTLManagerWidget& widget)
{
    QStringList names;
    for (QStandardItem* item : widget.model()->producerItems()) {
        if (item->checkState() == Qt::Checked)
            names << item->data(ZebTLTreeModel::kInfoRole).value<ZK_TL_INFO>().fileName;
    }
    return names;
}

// Compares the whole file name with its case and returns the first match, or nullptr. Most callers
// use the result at once, so the name they ask for has to be in the tree.
QStandardItem* producer(const ZebTLManagerWidget& widget, const QString& fileName)
{
    for (QStandardItem* item : widget.model()->producerItems()) {
        if (QString::fromUtf8(item->data(ZebTLTreeModel::kInfoRole).value<ZK_TL_INFO>().fileName) == fileName)
            return item;
    }
    return nullptr;
}

// Finds the label by its object name, which ties these tests to the names set in the widget. The
// label must exist, as the pointer is used unchecked.
QString labelText(const ZebTLManagerWidget& widget, const char* name)
{
    return widget.findChild<QLabel*>(name)->text();
}

} // namespace

// The GenTL Manager window and its tree model, over hand-made producer
// records and the real tl_settings.xml of the test's home.
class tst_ZebTLManagerWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds its hooks by name: initTestCase() runs once before all tests and cleanup()
    // after each test function, once per data row.
    void initTestCase();
    void cleanup();

    // A slot ending in _data supplies the rows for the test of the same name, so the two must be
    // renamed together.
    void groupsFollowTheTypes_data();
    void groupsFollowTheTypes();
    void checkStatesComeFromTheSettingsFile();
    void checkedProducersAreBoldItalic();
    void pathsMatchExactly();
    void clickFillsTheDescription();
    void restoreDefault_data();
    void restoreDefault();
    void closingWithoutOkDropsChanges();
    void okSavesTreeAndPathAndApplies();
    void failedSaveIsReportedAndNothingApplied();
    void reloadWithoutCamerasAsksNothing();
    void reloadThenOkAppliesOnce();

private:
    QTemporaryDir m_tmp;
};

void tst_ZebTLManagerWidget::initTestCase()
{
    qRegisterMetaType<ZK_TL_INFO>("ZK_TL_INFO");
    // Qt builds per-application standard paths from these two names, so they are set before the
    // configuration folder is asked for.
    QCoreApplication::setApplicationName(QStringLiteral("Zebrant"));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane GmbH"));
    QVERIFY(m_tmp.isValid());
    // A preferred foreign producer, read on first use.
    QDir().mkpath(ZebSettings::instance().configFolder());
    // Vendor and file name here back the "preferred" rows of restoreDefault_data(). The file is
    // closed when this function returns, so its content is on disk before the first test.
    QFile preferred(ZebSettings::instance().configFolder() + QStringLiteral("/tl_preferred.xml"));
    QVERIFY(preferred.open(QIODevice::WriteOnly | QIODevice::Truncate));
    preferred.write("<TLSettingPreferred><TransportLayer><Vendor>Frame Grabbers Inc.</Vendor>"
                    "<TLName>grab.cti</TLName></TransportLayer></TLSettingPreferred>\n");
}

void tst_ZebTLManagerWidget::cleanup()
{
    // QFile::remove() does not delete a folder, and failedSaveIsReportedAndNothingApplied() leaves
    // one at this path. The second call clears that case and does nothing when the path is already
    // gone.
    QFile::remove(ZebUtil::tlSettingsFilePath());
    QDir(ZebUtil::tlSettingsFilePath()).removeRecursively();
}

void tst_ZebTLManagerWidget::groupsFollowTheTypes_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("one type twice") << QStringList{"GEV", "GEV"} << QStringList{"GigE Vision"} << QList<int>{2};
    // The group is chosen without regard to case, so "gev" and "GEV" share one row.
    QTest::newRow("case differs") << QStringList{"gev", "GEV"} << QStringList{"GigE Vision"} << QList<int>{2};
    // Groups stand in the order their type first turns up: U3V opens row 0, CL row 1, and the
    // second U3V joins row 0, which gives the sizes 2 and 1.
    QTest::newRow("first appearance") << QStringList{"U3V", "CL", "U3V"}
                                      << QStringList{"USB3 Vision", "Camera Link"} << QList<int>{2, 1};
    // A type the model does not know still gets a place, under "Custom", rather than being
    // dropped.
    QTest::newRow("unknown type") << QStringList{"Frob"} << QStringList{"Custom"} << QList<int>{1};
}

void tst_ZebTLManagerWidget::groupsFollowTheTypes()
{
    QFETCH(QStringList, types);
    QFETCH(QStringList, groups);
    QFETCH(QList<int>, sizes);
    QList<ZK_TL_INFO> list;
    for (int i = 0; i < types.size(); ++i)
        list << tl(types.at(i), QStringLiteral("/p/t%1.cti").arg(i));
    ZebTLTreeModel model(list);
    // Checked before the loop because item(row) returns null for a row that does not exist.
    QCOMPARE(model.rowCount(), groups.size());
    // Runs on across the groups. Compared with the number of records at the end, it shows that
    // none was lost or listed twice.
    int producer = 0;
    for (int row = 0; row < groups.size(); ++row) {
        QStandardItem* group = model.item(row);
        QCOMPARE(group->text(), groups.at(row));
        QVERIFY(group->font().bold());
        QCOMPARE(group->font().pointSize(), 10);
        QVERIFY(!group->isCheckable());
        QCOMPARE(group->rowCount(), sizes.at(row));
        for (int child = 0; child < group->rowCount(); ++child, ++producer) {
            QStandardItem* item = group->child(child);
            QVERIFY(item->isCheckable());
            // The model by itself starts with everything unchecked; the stored states are brought
            // in by the widget.
            QCOMPARE(item->checkState(), Qt::Unchecked);
            QVERIFY(!item->font().bold());
        }
    }
    QCOMPARE(producer, types.size());
    // Producers keep list order inside their group.
    QCOMPARE(model.producerItems().first()->text(), QStringLiteral("t0.cti producer"));
}

void tst_ZebTLManagerWidget::checkStatesComeFromTheSettingsFile()
{
    // Covers the four combinations: a is stored as enabled, b as disabled, c is reported without
    // an entry, and gone.cti has an entry but no producer. Only a may end up checked.
    saveSettings(QStringLiteral("/opt/extra"), {entry("/p/a.cti", true), entry("/p/b.cti", false),
                                                entry("/p/gone.cti", true)});
    ZebTLManagerWidget widget({tl("GEV", "/p/a.cti"), tl("U3V", "/p/b.cti"), tl("CL", "/p/c.cti")});
    QCOMPARE(widget.windowTitle(), QStringLiteral("GenTL Manager"));
    QCOMPARE(widget.windowModality(), Qt::ApplicationModal);
    QCOMPARE(widget.size(), QSize(660, 480));
    QCOMPARE(widget.minimumSize(), QSize(660, 480));
    QCOMPARE(widget.findChild<QLineEdit*>("lineGenTLPath")->text(), QStringLiteral("/opt/extra"));
    QCOMPARE(checked(widget), QStringList{"a.cti"});
    for (const char* name : {"btnReload", "btnRestoreDefault", "btnSaveAndExit"}) {
        auto* button = widget.findChild<QPushButton*>(name);
        // autoDefault and default are separate button properties: the buttons may answer the Enter
        // key, but none is preset as the one that does.
        QVERIFY(button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

void tst_ZebTLManagerWidget::checkedProducersAreBoldItalic()
{
    ZebTLManagerWidget widget({tl("GEV", "/p/a.cti")});
    QStandardItem* item = producer(widget, "a.cti");
    // Changes the item directly, without a click, so the font must follow the item's state itself.
    // Both directions are tried, since the style has to be taken back as well.
    item->setCheckState(Qt::Checked);
    QVERIFY(item->font().bold() && item->font().italic());
    item->setCheckState(Qt::Unchecked);
    QVERIFY(!item->font().bold() && !item->font().italic());
}

void tst_ZebTLManagerWidget::pathsMatchExactly()
{
    // Two producers differing in case only, and one whose path contains another's.
    saveSettings(QString(), {entry("/p/zk_a.cti", true), entry("/p/x.cti", true)});
    // A stored path must equal the producer's path. "/p/x.cti" is contained in "/p/x.cti.bak" and
    // in "/q//p/x.cti" yet checks neither, and "/p/zk_a.cti" does not check its upper-case twin.
    ZebTLManagerWidget widget(
        {tl("GEV", "/p/ZK_A.cti"), tl("GEV", "/p/zk_a.cti"), tl("GEV", "/p/x.cti.bak"), tl("GEV", "/q//p/x.cti")});
    QCOMPARE(checked(widget), QStringList{"zk_a.cti"});
    QVERIFY(widget.findItemByPath(QStringLiteral("/p/x.cti")) == nullptr);
    // Separators are evened out before the comparison: the backslash form and "/q//p/x.cti" both
    // come down to "/q/p/x.cti".
    QCOMPARE(widget.findItemByPath(QStringLiteral("\\q\\p\\x.cti")), producer(widget, "x.cti"));
}

void tst_ZebTLManagerWidget::clickFillsTheDescription()
{
    ZebTLManagerWidget widget({tl("GEV", "/p/a.cti", "Korvane Imaging", "Model A")});
    widget.show();
    // The tree needs a laid out window before visualRect() gives usable positions to click on.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto* tree = widget.findChild<QTreeView*>("treeView");
    const QModelIndex group = widget.model()->index(0, 0);
    // A row below a collapsed group has an empty rectangle, so the click on this child also
    // depends on the tree opening expanded.
    const QModelIndex item = widget.model()->index(0, 0, group);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(item).center());
    QCOMPARE(labelText(widget, "txtTLID"), QStringLiteral("ID: A"));
    QCOMPARE(labelText(widget, "txtTLName"), QStringLiteral("Name: a.cti"));
    QCOMPARE(labelText(widget, "txtTLPath"), QStringLiteral("Full Path: /p/a.cti"));
    QCOMPARE(labelText(widget, "txtTLVendor"), QStringLiteral("Vendor: Korvane Imaging"));
    QCOMPARE(labelText(widget, "txtTLVersion"), QStringLiteral("Version: 2.5.1"));
    // A group row carries no producer, so selecting it must clear the previous description down to
    // the bare prefixes, including their trailing blank.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(group).center());
    for (const auto& prefix : {std::make_pair("txtTLID", "ID: "), std::make_pair("txtTLName", "Name: "),
                               std::make_pair("txtTLPath", "Full Path: "), std::make_pair("txtTLVendor", "Vendor: "),
                               std::make_pair("txtTLVersion", "Version: ")})
        QCOMPARE(labelText(widget, prefix.first), QString::fromLatin1(prefix.second));
}

void tst_ZebTLManagerWidget::restoreDefault_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("checked");
    QTest::newRow("own") << "Korvane Imaging" << "ZK GigE Vision Producer" << "zk_gev_tl.cti" << true;
    // The own vendor is recognised without regard to case and from a part of the full name.
    QTest::newRow("own, lower-case vendor") << "korvane" << "Producer" << "zk.cti" << true;
    // This row and the next carry the own vendor but have mva or rdma in model and file name,
    // which keeps them out of the default.
    QTest::newRow("own mva") << "Korvane Imaging" << "ZK mva Producer" << "zk_mva.cti" << false;
    QTest::newRow("own rdma, lower case") << "Korvane Imaging" << "GigE rdma" << "zk_rdma.cti" << false;
    // The preferred file says "Frame Grabbers Inc." and "grab.cti", so this row passes with a
    // shorter vendor and a file name in other case.
    QTest::newRow("preferred") << "Frame Grabbers" << "Grabber" << "GRAB.cti" << true;
    // Vendor and file name must both fit: here the file differs, and in the "foreign" row the file
    // fits but the vendor does not.
    QTest::newRow("preferred vendor, other file") << "Frame Grabbers" << "Grabber" << "other.cti" << false;
    // This pair is not in the file written by initTestCase(); it comes from the entry built into
    // the preferred list.
    QTest::newRow("built-in preferred") << "Euresys" << "Coaxlink" << "coaxlink.cti" << true;
    QTest::newRow("foreign") << "Someone" << "Producer" << "grab.cti" << false;
}

void tst_ZebTLManagerWidget::restoreDefault()
{
    QFETCH(QString, vendor);
    QFETCH(QString, model);
    QFETCH(QString, fileName);
    QFETCH(bool, checked);
    const QString path = QStringLiteral("/p/") + fileName;
    // Saved with the opposite state: Restore Default must flip it.
    saveSettings(QString(), {entry(path, !checked)});
    ZebTLManagerWidget widget({tl("GEV", path, vendor, model)});
    // Confirms the opposite starting state; without it the final check could pass although the
    // button did nothing.
    QCOMPARE(producer(widget, fileName)->checkState() == Qt::Checked, !checked);
    QTest::mouseClick(widget.findChild<QPushButton*>("btnRestoreDefault"), Qt::LeftButton);
    QCOMPARE(producer(widget, fileName)->checkState() == Qt::Checked, checked);
}

void tst_ZebTLManagerWidget::closingWithoutOkDropsChanges()
{
    saveSettings(QStringLiteral("/opt/x"), {entry("/p/a.cti", false), entry("/p/b.cti", true)});
    // Keeps the raw bytes, so even a rewrite with the same entries but another layout would be
    // noticed later.
    const QByteArray before = [] {
        QFile file(ZebUtil::tlSettingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ZebTLManagerWidget widget({tl("GEV", "/p/a.cti"), tl("GEV", "/p/b.cti", "Someone")});
    QSignalSpy reverts(&widget, &ZebTLManagerWidget::revertSettings);
    QSignalSpy applies(&widget, &ZebTLManagerWidget::applySettings);
    widget.show();
    QTest::mouseClick(widget.findChild<QPushButton*>("btnRestoreDefault"), Qt::LeftButton);
    // The default swaps the stored states: a has the own vendor and becomes checked, b is foreign
    // and becomes unchecked.
    QCOMPARE(checked(widget), QStringList{"a.cti"});
    widget.close();
    // Closing takes the tree back to the stored state, although the widget object lives on and
    // could be shown again.
    QCOMPARE(checked(widget), QStringList{"b.cti"});
    QFile file(ZebUtil::tlSettingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Without a reload nothing outside the window has changed, so there is neither anything to
    // apply nor to revert.
    QCOMPARE(reverts.size() + applies.size(), 0);
}

void tst_ZebTLManagerWidget::okSavesTreeAndPathAndApplies()
{
    saveSettings(QString(), {entry("/p/a.cti", true), entry("/p/old.cti", true)});
    ZebTLManagerWidget widget({tl("GEV", "/p/a.cti"), tl("U3V", "/p/b.cti")});
    QSignalSpy applies(&widget, &ZebTLManagerWidget::applySettings);
    widget.show();
    producer(widget, "a.cti")->setCheckState(Qt::Unchecked);
    producer(widget, "b.cti")->setCheckState(Qt::Checked);
    widget.findChild<QLineEdit*>("lineGenTLPath")->setText(QStringLiteral("/opt/more"));
    QTest::mouseClick(widget.findChild<QPushButton*>("btnSaveAndExit"), Qt::LeftButton);
    QVERIFY(!widget.isVisible());
    QCOMPARE(applies.size(), 1);

    QDomDocument document;
    QString additional;
    ZebTLSettingsEntryList entries;
    // Reads the result back from the file, not from the widget, so it shows what was really
    // stored.
    QVERIFY(ZebUtil::updateTLSettings(document, additional, entries));
    QCOMPARE(additional, QStringLiteral("/opt/more"));
    QStringList saved;
    // The flag is formatted as a number, 1 for enabled and 0 for disabled.
    for (const ZebTLSettingsEntry& e : entries)
        saved << QStringLiteral("%1 %2 %3").arg(e.name, e.path).arg(e.enabled);
    // Entries are rebuilt from the tree: the producer the SDK no longer reports is dropped.
    QCOMPARE(saved, (QStringList{"a.cti /p/a.cti 0", "b.cti /p/b.cti 1"}));

    // Shown again later: the state is kept, and a plain close applies nothing.
    widget.show();
    QCOMPARE(checked(widget), QStringList{"b.cti"});
    widget.close();
    // Still the one signal from the OK click above.
    QCOMPARE(applies.size(), 1);
}

void tst_ZebTLManagerWidget::failedSaveIsReportedAndNothingApplied()
{
    // A folder where the file should be: the save cannot succeed.
    QVERIFY(QDir().mkpath(ZebUtil::tlSettingsFilePath()));
    ZebTLManagerWidget widget({tl("GEV", "/p/a.cti")});
    QSignalSpy applies(&widget, &ZebTLManagerWidget::applySettings);
    QSignalSpy reverts(&widget, &ZebTLManagerWidget::revertSettings);
    widget.show();
    // Must exist before the click, because the message box comes up while the click is being
    // handled.
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(widget.findChild<QPushButton*>("btnSaveAndExit"), Qt::LeftButton);
    QCOMPARE(boxes.titles(), QStringList{"GenTL Manager"});
    QCOMPARE(boxes.texts(), QStringList{"Saving tl_settings.xml failed!"});
    // A successful save hides the window, but a failed one leaves it open and sends no signal, not
    // even on the later close.
    QVERIFY(widget.isVisible());
    widget.close();
    QCOMPARE(applies.size() + reverts.size(), 0);
}

void tst_ZebTLManagerWidget::reloadWithoutCamerasAsksNothing()
{
    ZebTLManagerWidget widget({tl("GEV", "/p/a.cti")});
    QSignalSpy reloads(&widget, &ZebTLManagerWidget::reload);
    QSignalSpy reverts(&widget, &ZebTLManagerWidget::revertSettings);
    widget.show();
    widget.findChild<QLineEdit*>("lineGenTLPath")->setText(QStringLiteral("/opt/new"));
    ZebMessageBoxCatcher boxes;
    QTest::mouseClick(widget.findChild<QPushButton*>("btnReload"), Qt::LeftButton);
    QCOMPARE(reloads.size(), 1);
    // The reload carries the text now in the field as its first argument, although it has not been
    // saved yet.
    QCOMPARE(reloads.first().first().toString(), QStringLiteral("/opt/new"));
    QVERIFY(boxes.texts().isEmpty());
    // Closing without OK goes back to the stored state.
    widget.close();
    // The reload used a path that was never stored, so closing has to ask for a revert, unlike a
    // close without a reload.
    QCOMPARE(reverts.size(), 1);
}

void tst_ZebTLManagerWidget::reloadThenOkAppliesOnce()
{
    saveSettings(QString(), {entry("/p/a.cti", true)});
    ZebTLManagerWidget widget({tl("GEV", "/p/a.cti"), tl("GEV", "/p/b.cti")});
    QSignalSpy reverts(&widget, &ZebTLManagerWidget::revertSettings);
    QSignalSpy applies(&widget, &ZebTLManagerWidget::applySettings);
    widget.show();
    QTest::mouseClick(widget.findChild<QPushButton*>("btnReload"), Qt::LeftButton);
    producer(widget, "b.cti")->setCheckState(Qt::Checked);
    QTest::mouseClick(widget.findChild<QPushButton*>("btnSaveAndExit"), Qt::LeftButton);
    // After a reload, OK sends revertSettings in place of applySettings. The file is saved by
    // then, so going back to the stored state means taking up the new one.
    QCOMPARE(reverts.size(), 1);
    QCOMPARE(applies.size(), 0);
    // The tree shows what is now stored.
    QCOMPARE(checked(widget), (QStringList{"a.cti", "b.cti"}));
    // OK also ends the pending reload: a second show and close must not send another signal.
    widget.show();
    widget.close();
    QCOMPARE(reverts.size(), 1);
    QCOMPARE(applies.size(), 0);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ZebTLManagerWidget)
#include "tst_ZebTLManagerWidget.moc"
