/*
 * Drives the software polling window through its real controls and checks that user actions arrive
 * in a polling manager. Before a test, init() calls build(), which makes a fresh manager, a window
 * showing the manager's items, the signal connections between them, and three signal spies. Tests
 * then click, type or select, and compare three things: the signals recorded by the spies, the
 * text in the table, and the manager's items as rendered by zebDescribe(). Modal dialogs are
 * answered by handlers registered on a ZebMessageBoxCatcher before the click that opens them. Some
 * tests call build() again for other start data, and a few exercise the model or the add dialog
 * without using the window.
 */
#include "ZebConditionDialog.h"
#include "ZebSoftwarePollingAddDialog.h"
#include "ZebSoftwarePollingManager.h"
#include "ZebSoftwarePollingModel.h"
#include "ZebSoftwarePollingWidget.h"
#include "ZebStandardFeatureNames.h"

#include "ZebPollingTestSupport.h"
#include "ZebTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

using Info = ZebSoftwarePollingItemInfo;
using InfoList = QList<ZebSoftwarePollingItemInfo>;

namespace {

// Fills the add dialog and presses OK (or Cancel).
void fillAddDialog(ZebSoftwarePollingAddDialog* dialog, const Info& entry, bool accept = true)
{
    // The fields are looked up by object name, so renaming a widget in the dialog breaks this
    // helper. Setting values from code also works on the condition field, which starts out
    // disabled for a user.
    dialog->findChild<QLineEdit*>("txtName")->setText(entry.name);
    dialog->findChild<QSpinBox*>("spinBoxPollTime")->setValue(entry.pollTime);
    dialog->findChild<QCheckBox*>("chkEnabled")->setChecked(entry.enabled);
    dialog->findChild<QLineEdit*>("txtCondition")->setText(entry.condition);
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    // click() does nothing on a disabled button, so accepting needs a name that has enabled OK.
    buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
}

} // namespace

// The polling window over its own model, wired to a polling manager as the
// main window wires them.
class tst_ZebSoftwarePollingWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for each data
    // row, so rows don't see one another's changes.
    void init();
    void cleanup();

    void modelRowsAndRoles();
    void windowAsBuilt();
    void addedEntryReachesTheManagerWithoutUpdates();
    void addingAListedNameIgnoringCaseShowsAlreadyExist_data();
    void addingAListedNameIgnoringCaseShowsAlreadyExist();
    void addDialogAcceptsOnlyRealNames_data();
    void addDialogAcceptsOnlyRealNames();
    void completerOffersStandardNamesContainingTheText_data();
    void completerOffersStandardNamesContainingTheText();
    void deleteEntry_data();
    void deleteEntry();
    void conditionClickOpensTheDialogWithThatText_data();
    void conditionClickOpensTheDialogWithThatText();
    void checkBoxToggleEmitsOneUpdate();
    void addingWhileSortedLeavesEveryOtherRow();
    void passingOverAnIntervalChangesNothing_data();
    void passingOverAnIntervalChangesNothing();
    void editedIntervalReachesTheManager();
    void groupBoxSwitchesPollingAndTheControls();
    void importedItemsReplaceTheTable_data();
    void importedItemsReplaceTheTable();
    void actionsAskForImportAndExport();

private:
    // Replaces the whole fixture. Pointers and indexes taken from the former window are invalid
    // afterwards, so fetch them again through table(), button() and cell().
    void build(bool enabled, const InfoList& items);
    QTableView* table() const { return m_window->findChild<QTableView*>("tableView"); }
    QPushButton* button(const char* name) const { return m_window->findChild<QPushButton*>(name); }
    // Rows are counted as the view shows them. After a sort they can differ from the order in
    // m_window->items().
    QModelIndex cell(int row, int column) const { return table()->model()->index(row, column); }
    // Pass `boxes` when the test wants to read message boxes that follow the dialog; with null, a
    // catcher local to the call is used.
    void openAddDialog(const Info& entry, bool accept = true, ZebMessageBoxCatcher* boxes = nullptr);

    std::unique_ptr<ZebSoftwarePollingManager> m_manager;
    std::unique_ptr<ZebSoftwarePollingWidget> m_window;
    std::unique_ptr<QSignalSpy> m_added;
    std::unique_ptr<QSignalSpy> m_removed;
    std::unique_ptr<QSignalSpy> m_updated;
};

void tst_ZebSoftwarePollingWidget::init()
{
    // Tests address these entries by row: 0 has no condition, 1 is the disabled one, 2 is last.
    // Changing their order or values breaks expectations throughout the class.
    build(true, {zebPollingEntry("Gain", 500, true), zebPollingEntry("ExposureTime", 2000, false, "TriggerMode == On"),
                 zebPollingEntry("DeviceTemperature", 1000, true, "TriggerMode == Off")});
}

void tst_ZebSoftwarePollingWidget::cleanup()
{
    // Spies go first, then the window, then the manager it is connected to. Resetting an empty
    // pointer is harmless, which lets build() call this even when nothing has been built yet.
    m_added.reset();
    m_removed.reset();
    m_updated.reset();
    m_window.reset();
    m_manager.reset();
}

void tst_ZebSoftwarePollingWidget::build(bool enabled, const InfoList& items)
{
    // A test may call build() after init() has already built the default fixture, so the old one
    // is torn down first and the spies start again from zero.
    cleanup();
    m_manager.reset(new ZebSoftwarePollingManager);
    // The manager is filled before the window exists, because the window takes its starting rows
    // from GetItems().
    for (const Info& entry : items)
        m_manager->Add(entry);
    m_manager->SetEnable(enabled);
    m_window.reset(new ZebSoftwarePollingWidget(enabled, m_manager->GetItems()));
    // Sender and receiver live in one thread, so these connections call the manager directly,
    // before the emitting code continues. They are made before the spies, and slots run in
    // connection order: once a spy has counted a signal, the manager has already handled it.
    connect(m_window.get(), &ZebSoftwarePollingWidget::entryAdded, m_manager.get(),
            QOverload<ZebSoftwarePollingItemInfo>::of(&ZebSoftwarePollingManager::Add));
    connect(m_window.get(), &ZebSoftwarePollingWidget::entryRemoved, m_manager.get(),
            QOverload<QString>::of(&ZebSoftwarePollingManager::Remove));
    connect(m_window.get(), &ZebSoftwarePollingWidget::entryUpdated, m_manager.get(),
            QOverload<ZebSoftwarePollingItemInfo>::of(&ZebSoftwarePollingManager::Update));
    // Created after the set-up above, so the counts cover just what the test does to the window.
    m_added.reset(new QSignalSpy(m_window.get(), &ZebSoftwarePollingWidget::entryAdded));
    m_removed.reset(new QSignalSpy(m_window.get(), &ZebSoftwarePollingWidget::entryRemoved));
    m_updated.reset(new QSignalSpy(m_window.get(), &ZebSoftwarePollingWidget::entryUpdated));
    m_window->show();
    // Clicks and cell rectangles need a window that is laid out and on screen. On failure QVERIFY
    // returns from build() alone; the test is marked as failed, but its caller keeps running.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_ZebSoftwarePollingWidget::openAddDialog(const Info& entry, bool accept, ZebMessageBoxCatcher* boxes)
{
    // Declared outside the `if` so that a locally made catcher lives until the click below has
    // returned.
    std::unique_ptr<ZebMessageBoxCatcher> own;
    if (!boxes) {
        own.reset(new ZebMessageBoxCatcher);
        boxes = own.get();
    }
    bool seen = false;
    // Must be registered before the click, since `seen` is checked as soon as click() returns.
    boxes->handleDialog([&](QDialog* shown) {
        auto* dialog = qobject_cast<ZebSoftwarePollingAddDialog*>(shown);
        if (!dialog) {
            // A dialog of another type is closed rather than left open; `seen` then stays false
            // and the check after the click fails.
            shown->reject();
            return;
        }
        seen = true;
        fillAddDialog(dialog, entry, accept);
    });
    button("btnAdd")->click();
    QVERIFY(seen);
}

void tst_ZebSoftwarePollingWidget::modelRowsAndRoles()
{
    // Tests the model alone, with no view, so the signals counted here come from direct calls.
    ZebSoftwarePollingModel model({zebPollingEntry("Gain", 500, true), zebPollingEntry("Width", 20, false, "A == 1")});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The model is a flat table: a valid cell used as parent has no rows or columns below it.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QSignalSpy updated(&model, &ZebSoftwarePollingModel::itemUpdated);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Polling Time(ms)"));
    QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("Enabled"));
    // Column 2 carries its state twice, as display text and as a check state, and the two must
    // agree.
    QCOMPARE(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
    // The columns differ in how they are changed: the interval is edited in the cell, the enabled
    // state by its check box, and the condition is neither editable nor checkable here because it
    // is changed through a dialog.
    QCOMPARE(model.flags(model.index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    QCOMPARE(model.flags(model.index(0, 2)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    QCOMPARE(model.flags(model.index(0, 3)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    QVERIFY(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    // Refused writes return false and emit nothing: display text can't be written, and row 5
    // doesn't exist in a two-row model.
    QVERIFY(!model.setData(model.index(1, 1), 30, Qt::DisplayRole));
    QVERIFY(!model.setData(model.index(5, 1), 30));
    // An interval below the minimum is raised, not refused: 0 is stored as 10, as the second
    // update shows.
    QVERIFY(model.setData(model.index(1, 1), 0));
    QCOMPARE(updated.count(), 2);
    // The format is name|interval|enabled|condition. Each update carries the complete entry, so
    // the second one still has the enabled state set by the first.
    QCOMPARE(zebDescribe(updated.at(0).at(0)), QStringLiteral("Width|20|1|A == 1"));
    QCOMPARE(zebDescribe(updated.at(1).at(0)), QStringLiteral("Width|10|1|A == 1"));

    // Two blank rows go in before Width, giving Gain, blank, blank, Width; appending Height makes
    // five, with Height at row 4.
    QVERIFY(model.insertRows(1, 2));
    model.appendItem(zebPollingEntry("Height", 40, true));
    QCOMPARE(model.rowCount(), 5);
    // Rows 4 and 5 are asked for but 4 is the last, so the whole request is refused; row 4 isn't
    // removed on its own.
    QVERIFY(!model.removeRows(4, 2));
    QVERIFY(!model.removeRows(-1, 1));
    QVERIFY(model.removeRows(1, 2));
    QCOMPARE(zebDescribe(model.items()), QStringLiteral("Gain|500|1|, Width|10|1|A == 1, Height|40|1|"));
    // Inserting, appending and removing rows don't count as updates, so the total is still the two
    // from setData().
    QCOMPARE(updated.count(), 2);
    // One signal covers a whole range. Argument 1 is the first row and argument 2 the last: 1 to 2
    // for the blank pair, then 4 for the appended entry.
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(inserted.at(1).at(1).toInt(), 4);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(removed.at(0).at(2).toInt(), 2);
}

void tst_ZebSoftwarePollingWidget::windowAsBuilt()
{
    zebSaveShot(m_window->grab(), QStringLiteral("software_polling.png"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Software Polling"));
    QCOMPARE(m_window->objectName(), QStringLiteral("ZebSoftwarePollingWidget"));
    QCOMPARE(m_window->minimumSize(), QSize(600, 400));
    QVERIFY(!m_window->parentWidget());
    auto* groupBox = m_window->findChild<QGroupBox*>("groupBox");
    QVERIFY(groupBox->isCheckable());
    QVERIFY(groupBox->isChecked());
    QCOMPARE(groupBox->title(), QStringLiteral("Enable Software Polling"));
    QCOMPARE(button("btnAdd")->text(), QStringLiteral("Add Entry..."));
    QCOMPARE(button("btnDelete")->text(), QStringLiteral("Delete Entry"));
    // Delete is enabled although nothing has been selected; it depends on the table having rows,
    // as deleteEntry() shows.
    QVERIFY(button("btnDelete")->isEnabled());
    QCOMPARE(button("btnDelete")->shortcut(), QKeySequence(Qt::Key_Delete));

    auto* tool = m_window->findChild<QToolButton*>("toolBtnImportExport");
    QStringList actions;
    for (QAction* action : tool->actions())
        actions << action->text();
    QCOMPARE(actions, (QStringList{"Import...", "Export..."}));
    // The default action is what a plain click on the tool button triggers, which
    // actionsAskForImportAndExport() relies on.
    QCOMPARE(tool->defaultAction()->text(), QStringLiteral("Import..."));
    QVERIFY(!tool->defaultAction()->icon().isNull());

    QStringList headers;
    for (int column = 0; column < table()->model()->columnCount(); ++column)
        headers << table()->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Feature Name", "Polling Time(ms)", "Enable/Disable", "Condition"}));
    QVERIFY(table()->verticalHeader()->isHidden());
    QCOMPARE(table()->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table()->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(table()->isSortingEnabled());
    QStringList rows;
    for (int row = 0; row < table()->model()->rowCount(); ++row)
        rows << cell(row, 0).data().toString() + "|" + cell(row, 1).data().toString() + "|"
                + cell(row, 2).data().toString() + "|" + cell(row, 3).data().toString();
    QCOMPARE(rows, (QStringList{"Gain|500|Enabled|", "ExposureTime|2000|Disabled|TriggerMode == On",
                                "DeviceTemperature|1000|Enabled|TriggerMode == Off"}));
    // Every header text is shown in full.
    QHeaderView* header = table()->horizontalHeader();
    // Asks for 20 pixels beyond the text: a header text 90 pixels wide needs a section of at least
    // 110.
    for (int column = 0; column < header->count(); ++column)
        QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(headers.at(column)) + 20,
                 qPrintable(headers.at(column)));
}

void tst_ZebSoftwarePollingWidget::addedEntryReachesTheManagerWithoutUpdates()
{
    // Disabled on purpose, as the dialog starts with the entry enabled; the 0 in the signal shows
    // that the check box is read.
    openAddDialog(zebPollingEntry("Width", 250, false, "TriggerMode == On"));
    QCOMPARE(m_added->count(), 1);
    QCOMPARE(zebDescribe(m_added->at(0).at(0)), QStringLiteral("Width|250|0|TriggerMode == On"));
    // An add must arrive as one entryAdded and nothing else. An extra entryUpdated would make the
    // manager process an entry it had just been given.
    QCOMPARE(m_updated->count(), 0);
    QCOMPARE(zebDescribe(m_manager->GetItems()),
             QStringLiteral("Gain|500|1|, ExposureTime|2000|0|TriggerMode == On, DeviceTemperature|1000|1|TriggerMode "
                            "== Off, Width|250|0|TriggerMode == On"));
    // No sort has been asked for here, so the new entry follows the three from init() and lands at
    // row 3.
    QCOMPARE(cell(3, 0).data().toString(), QStringLiteral("Width"));

    // Cancel adds nothing.
    openAddDialog(zebPollingEntry("Height", 250, true), false);
    // The count is still the 1 from the first add, and the table holds the three starting entries
    // plus Width.
    QCOMPARE(m_added->count(), 1);
    QCOMPARE(table()->model()->rowCount(), 4);
}

void tst_ZebSoftwarePollingWidget::addingAListedNameIgnoringCaseShowsAlreadyExist_data()
{
    // `listed` is already in the table and `typed` is entered in the dialog; row names read "typed
    // over listed".
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Gain over gain") << "gain" << "Gain";
    QTest::newRow("GAIN over Gain") << "Gain" << "GAIN";
    QTest::newRow("same case") << "Gain" << "Gain";
}

void tst_ZebSoftwarePollingWidget::addingAListedNameIgnoringCaseShowsAlreadyExist()
{
    QFETCH(QString, listed);
    QFETCH(QString, typed);
    // The clashing entry sits in the second row, so a comparison with the first row alone would
    // not find it.
    build(true, {zebPollingEntry("Width", 100, true), zebPollingEntry(listed, 500, true)});
    const QString before = zebDescribe(m_manager->GetItems());
    ZebMessageBoxCatcher boxes;
    openAddDialog(zebPollingEntry(typed, 300, true), true, &boxes);
    // The message quotes the name as typed, not as listed: GAIN over Gain says "GAIN is already on
    // the list". The box may come up after the add dialog has closed, hence the retrying compare.
    QTRY_COMPARE(boxes.texts(), QStringList{typed + " is already on the list"});
    QCOMPARE(boxes.titles(), QStringList{"Already Exist"});
    QCOMPARE(m_added->count(), 0);
    QCOMPARE(m_updated->count(), 0);
    QCOMPARE(table()->model()->rowCount(), 2);
    // The listed entry keeps its interval of 500; the 300 from the dialog is dropped, not merged
    // into it.
    QCOMPARE(zebDescribe(m_manager->GetItems()), before);
}

// A name of blanks only cannot be added; other blanks are kept as typed.
void tst_ZebSoftwarePollingWidget::addDialogAcceptsOnlyRealNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("okEnabled");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("name") << "Width" << true;
    QTest::newRow("trailing blank") << "Width " << true;
}

void tst_ZebSoftwarePollingWidget::addDialogAcceptsOnlyRealNames()
{
    QFETCH(QString, typed);
    QFETCH(bool, okEnabled);
    // Each data row gets a new dialog, so the defaults checked below are those before any input.
    ZebSoftwarePollingAddDialog dialog(standardFeatureNames);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add New Entry"));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    auto* spin = dialog.findChild<QSpinBox*>("spinBoxPollTime");
    QCOMPARE(spin->minimum(), 10);
    QCOMPARE(spin->maximum(), 1000000);
    QCOMPARE(spin->singleStep(), 10);
    QCOMPARE(spin->value(), 1000);
    QVERIFY(dialog.enabled());
    QVERIFY(!dialog.findChild<QLineEdit*>("txtCondition")->isEnabled());
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    // Checked before typing too, so OK has to become enabled through the typed name.
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(dialog.findChild<QLineEdit*>("txtName"), typed);
    QCOMPARE(ok->isEnabled(), okEnabled);
    // name() returns the text untrimmed: "Width " comes back with its blank, although blanks alone
    // do not enable OK.
    QCOMPARE(dialog.name(), typed);
}

void tst_ZebSoftwarePollingWidget::completerOffersStandardNamesContainingTheText_data()
{
    QTest::addColumn<QString>("typed");
    // Covers a word that can stand at the end of a name, a different case, and a fragment from
    // inside one, such as "ureTi" in ExposureTime.
    QTest::newRow("Temperature") << "Temperature";
    QTest::newRow("lower case gain") << "gain";
    QTest::newRow("middle of a name") << "ureTi";
}

void tst_ZebSoftwarePollingWidget::completerOffersStandardNamesContainingTheText()
{
    QFETCH(QString, typed);
    ZebSoftwarePollingAddDialog dialog(standardFeatureNames);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* name = dialog.findChild<QLineEdit*>("txtName");
    // A completer reacts to key presses, not to setText(), so the field needs the focus and real
    // key events.
    name->setFocus();
    QTest::keyClicks(name, typed);
    QCompleter* completer = name->completer();
    QVERIFY(completer);
    QTRY_VERIFY(completer->popup()->isVisible());
    QStringList offered;
    // completionModel() holds just the rows matching the typed text, in the order the popup lists
    // them.
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        offered << completer->completionModel()->index(row, 0).data().toString();
    QStringList expected;
    for (const QString& standard : standardFeatureNames) {
        if (standard.contains(typed, Qt::CaseInsensitive))
            expected << standard;
    }
    // Without this, a text matching no standard name would pass by comparing two empty lists.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(offered, expected);

    if (typed == QLatin1String("Temperature")) {
        // The dialog with its open completer, as the user sees them.
        QWidget* popup = completer->popup();
        // The popup is a window of its own, so grabbing the dialog leaves it out. Both are painted
        // into one picture spanning their common rectangle, by subtracting its top left corner
        // from screen positions: with the corner at (100, 50), a popup at (110, 120) is drawn at
        // (10, 70).
        const QRect dialogRect = dialog.frameGeometry();
        const QRect popupRect(popup->mapToGlobal(QPoint(0, 0)), popup->size());
        const QRect all = dialogRect.united(popupRect);
        QPixmap shot(all.size());
        // A new pixmap has undefined content, and the two windows need not cover all of it.
        shot.fill(Qt::white);
        QPainter painter(&shot);
        painter.drawPixmap(dialog.mapToGlobal(QPoint(0, 0)) - all.topLeft(), dialog.grab());
        painter.drawPixmap(popupRect.topLeft() - all.topLeft(), popup->grab());
        // Painting has to end before the pixmap is passed on for saving.
        painter.end();
        zebSaveShot(shot, QStringLiteral("software_polling_add.png"));
    }
}

// select: the row selected before Delete (-1 none); removed: the name
// reported, empty for none.
void tst_ZebSoftwarePollingWidget::deleteEntry_data()
{
    // `rows` is the table size before the deletion; `left` and `deleteEnabled` describe the state
    // after it.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("select");
    QTest::addColumn<bool>("useKey");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::newRow("nothing selected") << 3 << -1 << false << "" << "Gain|500|1|, ExposureTime|2000|0|TriggerMode == On, DeviceTemperature|1000|1|TriggerMode == Off" << true;
    QTest::newRow("middle row") << 3 << 1 << false << "ExposureTime" << "Gain|500|1|, DeviceTemperature|1000|1|TriggerMode == Off" << true;
    QTest::newRow("Delete key") << 3 << 2 << true << "DeviceTemperature" << "Gain|500|1|, ExposureTime|2000|0|TriggerMode == On" << true;
    QTest::newRow("last row") << 1 << 0 << false << "Gain" << "" << false;
}

void tst_ZebSoftwarePollingWidget::deleteEntry()
{
    QFETCH(int, rows);
    QFETCH(int, select);
    QFETCH(bool, useKey);
    QFETCH(QString, removed);
    QFETCH(QString, left);
    QFETCH(bool, deleteEnabled);
    // init() has already built the three-row table, so just the one-row case needs its own.
    if (rows == 1)
        build(true, {zebPollingEntry("Gain", 500, true)});
    table()->clearSelection();
    if (select >= 0)
        table()->selectRow(select);
    if (useKey) {
        // The Delete key works as the button's shortcut, and shortcuts fire only in the active
        // window.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_Delete);
    } else {
        button("btnDelete")->click();
    }
    // A shortcut clicks its button a moment later.
    QTRY_COMPARE(m_removed->count(), removed.isEmpty() ? 0 : 1);
    if (!removed.isEmpty())
        QCOMPARE(m_removed->at(0).at(0).toString(), removed);
    QCOMPARE(zebDescribe(m_manager->GetItems()), left);
    // A deletion takes one row from the table, 3 to 2 or 1 to 0; with nothing selected the count
    // stays at 3.
    QCOMPARE(table()->model()->rowCount(), rows - (removed.isEmpty() ? 0 : 1));
    QCOMPARE(button("btnDelete")->isEnabled(), deleteEnabled);
}

void tst_ZebSoftwarePollingWidget::conditionClickOpensTheDialogWithThatText_data()
{
    // `typed` is put into the dialog whether it is accepted or not; `entry` is what the manager
    // must hold afterwards.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Cancel") << 1 << false << "DeviceTemperature > 40" << "ExposureTime|2000|0|TriggerMode == On";
    QTest::newRow("OK") << 1 << true << "DeviceTemperature > 40" << "ExposureTime|2000|0|DeviceTemperature > 40";
    QTest::newRow("empty condition") << 0 << true << "Gain == 3" << "Gain|500|1|Gain == 3";
}

void tst_ZebSoftwarePollingWidget::conditionClickOpensTheDialogWithThatText()
{
    QFETCH(int, row);
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    const QString shown = cell(row, 3).data().toString();
    // A marker no entry uses as its condition, so a dialog that never opened can't be mistaken for
    // one opened on an empty condition.
    QString opened = QStringLiteral("<not opened>");
    ZebMessageBoxCatcher boxes;
    boxes.handleDialog([&](QDialog* shown) {
        auto* dialog = qobject_cast<ZebConditionDialog*>(shown);
        if (!dialog) {
            shown->reject();
            return;
        }
        opened = dialog->condition();
        // The text is changed before a cancel as well, which shows that rejecting discards the
        // edit instead of there being nothing to save.
        dialog->setCondition(typed);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    // visualRect() gives viewport coordinates, so the click has to be sent to the viewport and not
    // to the table.
    const QRect rect = table()->visualRect(cell(row, 3));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QVERIFY(boxes.dialogs().isEmpty());
    QCOMPARE(opened, shown);
    QCOMPARE(m_updated->count(), accept ? 1 : 0);
    QVERIFY(zebDescribe(m_manager->GetItems()).contains(entry));
    // Cancel leaves the old text in the cell; OK shows the new one without the table being
    // reloaded.
    QCOMPARE(cell(row, 3).data().toString(), accept ? typed : shown);
}

void tst_ZebSoftwarePollingWidget::checkBoxToggleEmitsOneUpdate()
{
    const QModelIndex index = cell(1, 2);
    // Clicking the middle of the cell could miss the check box, so the style is asked where it
    // draws the indicator. It needs the cell's rectangle and the HasCheckIndicator flag, without
    // which it reserves no room for one.
    QStyleOptionViewItem option;
    option.initFrom(table()->viewport());
    option.rect = table()->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect check = table()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table());
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
    QTRY_COMPARE(m_updated->count(), 1);
    QCOMPARE(zebDescribe(m_updated->at(0).at(0)), QStringLiteral("ExposureTime|2000|1|TriggerMode == On"));
    QCOMPARE(cell(1, 2).data().toString(), QStringLiteral("Enabled"));
    // The entry started disabled, so a running timer shows that the toggle got through to the
    // manager.
    QVERIFY(m_manager->findTimer("ExposureTime")->isActive());
}

void tst_ZebSoftwarePollingWidget::addingWhileSortedLeavesEveryOtherRow()
{
    // Puts the rows in the order 2000, 1000, 500. A new entry of 1500 belongs in the middle, so
    // the view has to move rows while the add is under way, and no existing entry may change by
    // that.
    table()->sortByColumn(1, Qt::DescendingOrder);
    const InfoList before = m_window->items();
    const QString managerBefore = zebDescribe(m_manager->GetItems());
    openAddDialog(zebPollingEntry("Width", 1500, true, "TriggerMode == On"));
    QCOMPARE(m_updated->count(), 0);
    // The window's own list is not reordered by the sort: the new entry is at its end, while the
    // view shows it at row 1. `before` is copied, so it stays unchanged.
    QCOMPARE(m_window->items(), InfoList(before) << zebPollingEntry("Width", 1500, true, "TriggerMode == On"));
    QCOMPARE(zebDescribe(m_manager->GetItems()), managerBefore + ", Width|1500|1|TriggerMode == On");
    // The view shows the new row in its sorted place.
    QStringList times;
    for (int row = 0; row < table()->model()->rowCount(); ++row)
        times << cell(row, 1).data().toString();
    // The order is numeric; compared as text, "500" would come first.
    QCOMPARE(times, (QStringList{"2000", "1500", "1000", "500"}));
}

// The interval editor opens when its cell becomes current and closes when
// the user moves on; an interval the user did not touch stays as it was,
// also beyond the editor's range.
void tst_ZebSoftwarePollingWidget::passingOverAnIntervalChangesNothing_data()
{
    QTest::addColumn<int>("interval");
    QTest::newRow("500000") << 500000;
    // The editor stops at 1000000, so writing its value back on closing would cut 5000000 down to
    // that.
    QTest::newRow("beyond the editor") << 5000000;
    QTest::newRow("100000") << 100000;
}

void tst_ZebSoftwarePollingWidget::passingOverAnIntervalChangesNothing()
{
    QFETCH(int, interval);
    build(true, {zebPollingEntry("Gain", interval, true), zebPollingEntry("Width", 100, true)});
    table()->setFocus();
    // Making the cell current is enough to open the editor; no click or key press is sent.
    table()->setCurrentIndex(cell(0, 1));
    QTRY_VERIFY(table()->findChild<QSpinBox*>("spinBoxPollTimeEditor"));
    table()->setCurrentIndex(cell(1, 0));
    // A closed editor may be hidden first and deleted later, so either state counts as closed.
    QTRY_VERIFY(!table()->findChild<QSpinBox*>("spinBoxPollTimeEditor")
                || !table()->findChild<QSpinBox*>("spinBoxPollTimeEditor")->isVisible());
    QCOMPARE(m_updated->count(), 0);
    QCOMPARE(cell(0, 1).data().toInt(), interval);
    QCOMPARE(zebDescribe(m_manager->GetItems()), QStringLiteral("Gain|%1|1|, Width|100|1|").arg(interval));
}

void tst_ZebSoftwarePollingWidget::editedIntervalReachesTheManager()
{
    table()->setFocus();
    table()->setCurrentIndex(cell(0, 1));
    QSpinBox* editor = nullptr;
    // The assignment is repeated on each retry, so `editor` is set once the check passes. The
    // inner parentheses keep it a single expression.
    QTRY_VERIFY((editor = table()->findChild<QSpinBox*>("spinBoxPollTimeEditor")));
    QCOMPARE(editor->value(), 500);
    QCOMPARE(editor->minimum(), 10);
    QCOMPARE(editor->maximum(), 1000000);
    // Selects the present 500 so that the typed digits replace it.
    editor->selectAll();
    QTest::keyClicks(editor, "750000");
    // Return commits the value; typing alone is not relied on to send the update.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m_updated->count(), 1);
    QCOMPARE(zebDescribe(m_updated->at(0).at(0)), QStringLiteral("Gain|750000|1|"));
    // The running timer must take the new interval too, beyond the stored entry.
    QCOMPARE(m_manager->findTimer("Gain")->interval(), 750000);
}

void tst_ZebSoftwarePollingWidget::groupBoxSwitchesPollingAndTheControls()
{
    // build() has no spy for this signal, so the test adds its own.
    QSignalSpy enable(m_window.get(), &ZebSoftwarePollingWidget::enable);
    auto* groupBox = m_window->findChild<QGroupBox*>("groupBox");
    groupBox->setChecked(false);
    // Each change of the check state emits once with the new state; the controls inside follow it.
    QCOMPARE(enable.count(), 1);
    QCOMPARE(enable.at(0).at(0).toBool(), false);
    QVERIFY(!button("btnAdd")->isEnabled());
    QVERIFY(!button("btnDelete")->isEnabled());
    QVERIFY(!table()->isEnabled());
    groupBox->setChecked(true);
    QCOMPARE(enable.count(), 2);
    QCOMPARE(enable.at(1).at(0).toBool(), true);
    QVERIFY(table()->isEnabled());

    // Starts with polling off, to show that the window takes its state from the constructor as
    // well as from a click. The `enable` spy belonged to the window that build() has just
    // replaced.
    build(false, {zebPollingEntry("Gain", 500, true)});
    QVERIFY(!m_window->findChild<QGroupBox*>("groupBox")->isChecked());
    QVERIFY(!table()->isEnabled());
}

void tst_ZebSoftwarePollingWidget::importedItemsReplaceTheTable_data()
{
    QTest::addColumn<InfoList>("imported");
    QTest::newRow("two entries") << InfoList{zebPollingEntry("Width", 300, false), zebPollingEntry("Height", 400, true, "A == 1")};
    QTest::newRow("none") << InfoList{};
}

void tst_ZebSoftwarePollingWidget::importedItemsReplaceTheTable()
{
    QFETCH(InfoList, imported);
    // Mirrors an import: the manager is emptied and refilled first, then the window is handed the
    // manager's items.
    m_manager->Clear();
    for (const Info& entry : imported)
        m_manager->Add(entry, false);
    m_window->setItems(m_manager->GetItems());
    QCOMPARE(m_window->items(), imported);
    QCOMPARE(table()->model()->rowCount(), imported.size());
    // An empty import must disable Delete, just as deleting the last row does.
    QCOMPARE(button("btnDelete")->isEnabled(), !imported.isEmpty());
    if (imported.isEmpty())
        return;
    // After the replacement, edits must still reach the manager: checking Width turns its 0 into
    // 1. A count of exactly one update also shows that setItems() reported none.
    QVERIFY(table()->model()->setData(cell(0, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(m_updated->count(), 1);
    QCOMPARE(zebDescribe(m_manager->GetItems()), QStringLiteral("Width|300|1|, Height|400|1|A == 1"));
}

void tst_ZebSoftwarePollingWidget::actionsAskForImportAndExport()
{
    QSignalSpy imports(m_window.get(), &ZebSoftwarePollingWidget::importActionTriggered);
    QSignalSpy exports(m_window.get(), &ZebSoftwarePollingWidget::exportActionTriggered);
    auto* tool = m_window->findChild<QToolButton*>("toolBtnImportExport");
    // A click on the button runs its default action, Import; Export is reached as the second
    // action in its list.
    tool->click();
    QCOMPARE(imports.count(), 1);
    tool->actions().at(1)->trigger();
    QCOMPARE(exports.count(), 1);
    QCOMPARE(imports.count(), 1);
}

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because a class with Q_OBJECT is defined in a source file rather than a header.
QTEST_MAIN(tst_ZebSoftwarePollingWidget)
#include "tst_ZebSoftwarePollingWidget.moc"
