/*
 * Checks how the feature tree's item delegate opens, fills, validates and commits its editors. One
 * group of tests drives the delegate alone: record() and its wrappers build a ZebFeatureData,
 * RecordCell puts it in a small item model, and the test opens an editor, changes it, commits and
 * reads back what reached the model. The other group calls buildView() first, which sets up a
 * simulated camera, a model and a shown tree view, then works through openEditor() and
 * leaveEditor() and compares the camera's list of writes. QtTest calls each test slot once per row
 * of its _data function, and cleanup() after each run takes the window and the camera down again.
 */
#include "ZebBalloonTip.h"
#include "ZebDoubleSliderBox.h"
#include "ZebDoubleSpinBox.h"
#include "ZebFeatureTreeDelegate.h"
#include "ZebFeatureTreeModel.h"
#include "ZebHexIntLineEdit.h"
#include "ZebInt64Validator.h"
#include "ZebSlider.h"
#include "ZebSliderBox.h"
#include "ZebSpinBox.h"
#include "ZebTestSupport.h"
#include "ZebTreeTestCamera.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include <climits>
#include <cstring>
#include <memory>

namespace {

// Builds the part that all kinds of record share. The name also serves as the display name, and
// the value is kept as the given QVariant, so the caller decides its type.
ZebFeatureData record(uint8_t type, const char* name, const QVariant& value)
{
    ZebFeatureData data;
    data.info.type = type;
    // Copying one byte less than the array holds leaves its last byte untouched, so a name that is
    // too long is cut instead of running over the end.
    std::strncpy(data.info.name, name, sizeof data.info.name - 1);
    std::strncpy(data.info.displayName, name, sizeof data.info.displayName - 1);
    data.value = value;
    return data;
}

// The value comes after the three range numbers, so integer(2, 100, 4, 50) is a range of 2 to 100
// in steps of 4 that starts at 50. Among the tests here, representation 5 gives the IPv4 editor
// and 4 the hexadecimal one.
ZebFeatureData integer(qint64 minimum, qint64 maximum, qint64 increment, qint64 value, uint8_t representation = 0)
{
    ZebFeatureData data = record(ZK_FEATURE_INTEGER, "Hand", value);
    data.info.intMin = minimum;
    data.info.intMax = maximum;
    data.info.intIncrement = increment;
    data.info.representation = representation;
    return data;
}

// An increment of 0 stands for a feature without one, in which case the editor has to find its own
// step from the unit. Notation and precision describe how the value is displayed, which the tests
// set apart from the digits the editor must keep.
ZebFeatureData floating(const char* name, double minimum, double maximum, double increment, const char* unit,
                        double value = 0, uint8_t notation = 0, int precision = 0)
{
    ZebFeatureData data = record(ZK_FEATURE_FLOAT, name, value);
    data.info.floatMin = minimum;
    data.info.floatMax = maximum;
    data.info.floatIncrement = increment;
    data.info.notation = notation;
    data.info.precision = precision;
    std::strncpy(data.info.unit, unit, sizeof data.info.unit - 1);
    return data;
}

// One value cell holding a hand-made record, for the delegate alone.
class RecordCell
{
public:
    explicit RecordCell(const ZebFeatureData& data)
        : m_model(1, 2)
    {
        // The whole record goes in under its own role and its text under the display role. The
        // delegate reads the first, while written() uses the second to tell whether a commit took
        // place.
        m_model.setData(index(), QVariant::fromValue(data), ZebFeatureTreeModel::FeatureDataRole);
        m_model.setData(index(), ZebFeatureTreeModel::valueText(data), Qt::DisplayRole);
        m_model.setData(index(), QStringLiteral("unwritten"), Qt::UserRole + 20);
    }
    QModelIndex index() const { return m_model.index(0, 1); }
    // Does by hand what a view does when editing starts: create the editor, then fill it from the
    // index. Returns null when the delegate offers no editor. The cell keeps ownership, and a
    // second call destroys the editor of the first.
    QWidget* open()
    {
        m_editor.reset(m_delegate.createEditor(&m_parent, QStyleOptionViewItem(), index()));
        if (m_editor)
            m_delegate.setEditorData(m_editor.get(), index());
        return m_editor.get();
    }
    // No view listens to the delegate here, so a commit happens only when the test calls this. It
    // needs an editor from open().
    void commit() { m_delegate.setModelData(m_editor.get(), &m_model, index()); }
    // Shows the open editor in its parent, one row high, as a view would.
    void showEditor()
    {
        m_parent.resize(360, 120);
        m_editor->setGeometry(20, 20, 320, 18);
        m_parent.show();
    }
    // What setModelData wrote with Qt::EditRole; invalid when nothing.
    QVariant written() const
    {
        const QVariant value = m_model.data(index(), Qt::EditRole);
        // QStandardItem keeps the edit and display roles in one place, so a commit replaces the
        // text set by the constructor. Text equal to that of the record therefore means nothing
        // was written. For this reason a test must expect a value that differs from its starting
        // value; writing the same value again could not be told from no write.
        return value.toString() == ZebFeatureTreeModel::valueText(feature()).toString() ? QVariant() : value;
    }
    bool wroteAnything() const { return m_writes > 0; }
    ZebFeatureData feature() const
    {
        return index().data(ZebFeatureTreeModel::FeatureDataRole).value<ZebFeatureData>();
    }
    ZebFeatureTreeDelegate& delegate() { return m_delegate; }

    void countWrites()
    {
        QObject::connect(&m_model, &QStandardItemModel::dataChanged, [this] { ++m_writes; });
    }

private:
    QStandardItemModel m_model;
    ZebFeatureTreeDelegate m_delegate;
    QWidget m_parent;
    // Declared after m_parent, so it is destroyed first and takes itself out of the parent's
    // children. In the opposite order the parent would delete the editor and this pointer would
    // delete it a second time.
    std::unique_ptr<QWidget> m_editor;
    int m_writes = 0;
};

} // namespace

// Each slot named with _data fills the table for the slot of the same name without it, and the
// bodies fetch their columns with QFETCH by name and type. A column renamed or retyped in one
// place must be changed in the other.
class tst_ZebFeatureTreeDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // The delegate alone, over hand-made records.
    void integerIsSnappedToItsIncrement_data();
    void integerIsSnappedToItsIncrement();
    void integerBeyond32BitsIsWrittenWhole();
    void integerBeyond32BitsIsClampedWithABalloon_data();
    void integerBeyond32BitsIsClampedWithABalloon();
    void ipv4AndHexValidators_data();
    void ipv4AndHexValidators();
    void lineEditsWriteTheirNumbers_data();
    void lineEditsWriteTheirNumbers();
    void floatStepRules_data();
    void floatStepRules();
    void floatEditorKeepsTheDigitsOfTheValue_data();
    void floatEditorKeepsTheDigitsOfTheValue();
    void exposureFeaturesGetTheLogarithmicSlider_data();
    void exposureFeaturesGetTheLogarithmicSlider();
    void fillingAnEditorNeverCommits();
    void rowsAre18PixelsHigh();

    // In the tree view over the simulated camera.
    void editorKindsInTheTree_data();
    void editorKindsInTheTree();
    void openingAndClosingEveryEditorWritesNothing();
    void typedIntegerIsWritten();
    void outOfRangeIsClampedWithABalloon();
    void badAddressIsNotWritten();
    void comboWritesOnlyOnAChange();
    void returnOnACommandExecutesItOnce();
    void exposureSliderWritesTheLogarithmicValue();
    void invalidationRefillsAnOpenEditorWithoutWriting();
    void grabTheTree();

private:
    void buildView(int level = 2);
    QModelIndex valueIndex(const QString& name) const;
    QWidget* openEditor(const QString& name);
    void leaveEditor();

    // Declared before m_window so that, on destruction too, the widgets and the model go before
    // the camera whose features the model was given.
    std::unique_ptr<ZebTreeTestCamera> m_cam;
    std::unique_ptr<QWidget> m_window;
    // The view, the line edit and the model belong to m_window through Qt parentage. These
    // pointers only refer to them and are good from buildView() until the window is reset.
    QTreeView* m_view = nullptr;
    // A second widget that can take the focus, which is how leaveEditor() makes an open editor
    // lose it.
    QLineEdit* m_elsewhere = nullptr;
    ZebFeatureTreeModel* m_model = nullptr;
};

void tst_ZebFeatureTreeDelegate::initTestCase()
{
    qRegisterMetaType<ZebFeatureData>("ZebFeatureData");
}

// Also runs after tests that never called buildView(), so the window and the camera may both be
// null here.
void tst_ZebFeatureTreeDelegate::cleanup()
{
    ZebBalloonTip::hideBalloon();
    // The window goes first because it owns the view, and the view owns the delegate and the
    // model, which works on the camera's features. Releasing the camera before it would leave the
    // model with features that no longer exist.
    m_window.reset();
    m_view = nullptr;
    m_model = nullptr;
    // The simulator is reached through the camera object, so it has to be reset before that object
    // is released.
    if (m_cam)
        m_cam->sim().reset();
    m_cam.reset();
    // Closed editors are released with deleteLater(). Sending the deferred deletes now keeps them
    // from reaching into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts from a freshly reset simulator, so tests can rely on its starting values, for example a
// Width of 1280. The level is handed on to the model.
void tst_ZebFeatureTreeDelegate::buildView(int level)
{
    m_cam.reset(new ZebTreeTestCamera);
    QVERIFY(m_cam->isValid());
    m_cam->sim().reset();
    m_window.reset(new QWidget);
    auto* layout = new QVBoxLayout(m_window.get());
    m_view = new QTreeView(m_window.get());
    m_elsewhere = new QLineEdit(m_window.get());
    layout->addWidget(m_view);
    layout->addWidget(m_elsewhere);
    // With no edit triggers, neither a click nor a key opens an editor, so the only ones that
    // appear are those openEditor() asks for.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setItemDelegate(new ZebFeatureTreeDelegate(m_view));
    m_model = new ZebFeatureTreeModel(m_cam->features(), level, false, m_view);
    m_view->setModel(m_model);
    m_view->expandAll();
    m_view->header()->resizeSection(0, 260);
    m_window->resize(620, 1800);
    m_window->show();
    // The tests depend on focus moving between widgets, and Qt gives keyboard focus only within
    // the active window. Waiting here keeps later setFocus() calls from being without effect.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Comes last, after the view has been filled, since the tests expect writes() to be empty
    // until they change something themselves.
    m_cam->mark();
}

QModelIndex tst_ZebFeatureTreeDelegate::valueIndex(const QString& name) const
{
    // Features sit below categories, so the search must be recursive. It runs over column 0,
    // compares the name exactly and stops at the first hit; the result is then moved to column 1
    // of the same row, where the value is shown and edited. An unknown name gives an invalid
    // index.
    const QModelIndexList hits = m_model->match(m_model->index(0, 0), ZebFeatureTreeModel::FeatureNameRole, name, 1,
                                                Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.first().sibling(hits.first().row(), 1);
}

// Returns null both for an unknown name and for a feature that gets no editor. The view owns the
// editor, so the pointer must not be used after leaveEditor().
QWidget* tst_ZebFeatureTreeDelegate::openEditor(const QString& name)
{
    const QModelIndex index = valueIndex(name);
    if (!index.isValid())
        return nullptr;
    m_view->scrollTo(index);
    m_view->setCurrentIndex(index);
    m_view->edit(index);
    // The view tells only through indexWidget() whether edit() led to an open editor.
    QWidget* editor = m_view->indexWidget(index);
    // Without the focus on the editor, leaveEditor() would cause no focus-out event and the editor
    // would not be asked to close.
    if (editor)
        editor->setFocus();
    return editor;
}

// Focus leaves the editor for another widget, as a click elsewhere would do.
void tst_ZebFeatureTreeDelegate::leaveEditor()
{
    m_elsewhere->setFocus();
    QCoreApplication::processEvents();
    // processEvents() lets the close go through but may leave the deferred delete pending, so it
    // is sent explicitly. After that the old editor is really gone and the next one can be opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The grid counts from the minimum, not from zero: minimum 2 and increment 4 give 2, 6, 10, 14. An
// entry of 7 is 5 above the minimum, one step and a remainder of 1, so it goes down to 6; 8 leaves
// a remainder of 2, half a step, and goes up to 10. From -10 the grid is -10, -6, -2, so -7 lands
// on -6. Increments of zero or less turn snapping off.
void tst_ZebFeatureTreeDelegate::integerIsSnappedToItsIncrement_data()
{
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("increment");
    QTest::addColumn<int>("entered");
    QTest::addColumn<qint64>("written");
    QTest::newRow("7 goes down to 6") << qint64(2) << qint64(4) << 7 << qint64(6);
    QTest::newRow("8, half a step, goes up to 10") << qint64(2) << qint64(4) << 8 << qint64(10);
    QTest::newRow("4 goes up to 6") << qint64(2) << qint64(4) << 4 << qint64(6);
    QTest::newRow("on the grid") << qint64(2) << qint64(4) << 14 << qint64(14);
    QTest::newRow("negative minimum") << qint64(-10) << qint64(4) << -7 << qint64(-6);
    QTest::newRow("increment 0 writes as entered") << qint64(2) << qint64(0) << 7 << qint64(7);
    QTest::newRow("negative increment writes as entered") << qint64(2) << qint64(-4) << 7 << qint64(7);
}

void tst_ZebFeatureTreeDelegate::integerIsSnappedToItsIncrement()
{
    QFETCH(qint64, minimum);
    QFETCH(qint64, increment);
    QFETCH(int, entered);
    QFETCH(qint64, written);
    // The start value of 50 differs from each expected result, so written() cannot mistake a
    // commit for no change.
    RecordCell cell(integer(minimum, 100, increment, 50));
    auto* box = qobject_cast<ZebSliderBox*>(cell.open());
    QVERIFY(box);
    box->setValue(entered);
    cell.commit();
    QCOMPARE(cell.written().toLongLong(), written);
}

// A range that does not fit into int cannot use the spin box, so the delegate must give a line
// edit with a 64-bit validator. The maximum here is 2^48 - 1.
void tst_ZebFeatureTreeDelegate::integerBeyond32BitsIsWrittenWhole()
{
    const qint64 big = Q_INT64_C(1099511627776); // 2^40
    RecordCell cell(integer(0, Q_INT64_C(281474976710655), 1000, big));
    auto* edit = qobject_cast<QLineEdit*>(cell.open());
    QVERIFY2(edit && !qobject_cast<ZebHexIntLineEdit*>(edit), "a decimal line edit, no 32-bit spin box");
    QCOMPARE(edit->text(), QString::number(big));
    auto* validator = qobject_cast<const ZebInt64Validator*>(edit->validator());
    QVERIFY(validator);
    QCOMPARE(validator->maximum(), Q_INT64_C(281474976710655));

    // Unchanged: nothing is written; changed: snapped in 64 bits.
    cell.commit();
    // The start value is itself off the grid of 1000: it ends in 776, and snapping would make it
    // 1099511628000. An unchanged commit must therefore be recognised before any snapping, or just
    // opening and closing the editor would alter the feature.
    QVERIFY(!cell.written().isValid());
    edit->setText(QStringLiteral("123456789012"));
    cell.commit();
    // 123456789012 is 12 above a multiple of 1000, less than half a step, and goes down.
    QCOMPARE(cell.written().toLongLong(), Q_INT64_C(123456789000));
}

// The range runs from -2^40 to 2^48 - 1. The entry of twenty nines does not even fit into 64 bits,
// so it must still be seen as too large and end at the maximum, not fail to parse or wrap round.
void tst_ZebFeatureTreeDelegate::integerBeyond32BitsIsClampedWithABalloon_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<bool>("balloon");
    QTest::newRow("above the maximum") << "300000000000000" << Q_INT64_C(281474976710655) << true;
    QTest::newRow("below the minimum") << "-5000000000000" << Q_INT64_C(-1099511627776) << true;
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << Q_INT64_C(281474976710655) << true;
    QTest::newRow("inside the range") << "123456789012" << Q_INT64_C(123456789012) << false;
}

void tst_ZebFeatureTreeDelegate::integerBeyond32BitsIsClampedWithABalloon()
{
    QFETCH(QString, typed);
    QFETCH(qint64, written);
    QFETCH(bool, balloon);
    RecordCell cell(integer(Q_INT64_C(-1099511627776), Q_INT64_C(281474976710655), 1, Q_INT64_C(1099511627776)));
    auto* edit = qobject_cast<QLineEdit*>(cell.open());
    QVERIFY(edit && qobject_cast<const ZebInt64Validator*>(edit->validator()));
    // The delegate filters the editor's keys as in a view: Return fixes the entry up first.
    edit->installEventFilter(&cell.delegate());
    cell.showEditor();
    QVERIFY(QTest::qWaitForWindowExposed(edit->window()));

    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The text is already corrected by the Return key, before commit() runs. The commit then has
    // to write that same number.
    QCOMPARE(edit->text(), QString::number(written));
    cell.commit();
    QCOMPARE(cell.written().toLongLong(), written);

    QCOMPARE(ZebBalloonTip::isBalloonVisible(), balloon);
    if (balloon) {
        ZebBalloonTip* tip = ZebBalloonTip::current();
        QVERIFY(tip && tip->isVisible());
        QStringList texts;
        for (const QLabel* label : tip->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                texts << label->text();
        }
        // Labels are found in the order of the balloon's object tree, which is no part of what is
        // tested, so the texts are sorted before comparing. Empty labels were left out above.
        texts.sort();
        QCOMPARE(texts, (QStringList{"Invalid Value", "Minimum:-1099511627776 Maximum:281474976710655"}));
        // Arrow at the top left, on the editor's bottom-left corner moved 5 pixels right.
        QCOMPARE(tip->pos(), edit->mapToGlobal(QPoint(5, edit->height())) - QPoint(18, 0));
        // The editor's window with the balloon drawn where it is shown.
        QWidget* window = edit->window();
        // Balloon and editor are separate windows, so the picture is put together in the
        // coordinates of the editor's window. With the editor at 20, 20 and 18 high, the balloon
        // starts at 20 + 5 - 18 = 7 across and 38 down. The united rectangle grows to hold
        // whatever sticks out, and subtracting its top left corner keeps positions inside the
        // pixmap.
        const QPoint offset = tip->pos() - window->mapToGlobal(QPoint(0, 0));
        const QRect area = QRect(QPoint(0, 0), window->size()).united(QRect(offset, tip->size()));
        QPixmap shot(area.size());
        shot.fill(Qt::white);
        {
            QPainter painter(&shot);
            painter.drawPixmap(-area.topLeft(), window->grab());
            // Clipping to the balloon's mask lets the window show around its outline instead of
            // the corners of a plain rectangle. The inner block ends the painter before the pixmap
            // is saved.
            painter.setClipRegion(tip->mask().translated(offset - area.topLeft()));
            painter.drawPixmap(offset - area.topLeft(), tip->grab());
        }
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        zebSaveShot(shot, QStringLiteral("zeb_int64_clamped_%1.png").arg(tag));
    }

    // A following accepted entry shows no balloon.
    ZebBalloonTip::hideBalloon();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("42"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), QStringLiteral("42"));
    QVERIFY(!ZebBalloonTip::isBalloonVisible());
}

// The hexadecimal field also takes plain decimal digits, so 31 passes while 1F needs its 0x. Nine
// hex digits exceed the maximum of 4294967295, which is 0xFFFFFFFF.
void tst_ZebFeatureTreeDelegate::ipv4AndHexValidators_data()
{
    QTest::addColumn<int>("representation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("address") << 5 << "192.168.1.1" << true;
    QTest::newRow("address with 255") << 5 << "255.255.255.0" << true;
    QTest::newRow("octet above 255") << 5 << "256.1.1.1" << false;
    QTest::newRow("three octets") << 5 << "10.1.2" << false;
    QTest::newRow("five octets") << 5 << "10.1.2.3.4" << false;
    QTest::newRow("letters") << 5 << "10.1.2.x" << false;
    QTest::newRow("comma") << 5 << "10,1,2,3" << false;
    QTest::newRow("hex") << 4 << "0x1F" << true;
    QTest::newRow("decimal in a hex field") << 4 << "31" << true;
    QTest::newRow("nine hex digits") << 4 << "0x123456789" << false;
    QTest::newRow("hex without 0x") << 4 << "1F" << false;
}

void tst_ZebFeatureTreeDelegate::ipv4AndHexValidators()
{
    QFETCH(int, representation);
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    RecordCell cell(integer(0, 4294967295LL, 1, 0, uint8_t(representation)));
    auto* edit = qobject_cast<QLineEdit*>(cell.open());
    QVERIFY(edit);
    QCOMPARE(qobject_cast<ZebHexIntLineEdit*>(edit) != nullptr, representation == 4);
    QVERIFY(edit->isClearButtonEnabled());
    QVERIFY(!edit->isReadOnly());
    // setText() bypasses the validator, so even text that could never be typed gets into the
    // field, and hasAcceptableInput() then gives the verdict on the whole entry.
    edit->setText(text);
    QCOMPARE(edit->hasAcceptableInput(), acceptable);
}

void tst_ZebFeatureTreeDelegate::lineEditsWriteTheirNumbers_data()
{
    QTest::addColumn<int>("representation");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("written");
    QTest::newRow("IPv4") << 5 << "192.168.1.1" << "10.0.0.10" << qint64(167772170);
    QTest::newRow("IPv4 above 2^31") << 5 << "192.168.1.1" << "255.255.255.0" << qint64(4294967040LL);
    QTest::newRow("hex") << 4 << "0xC0A80101" << "0x1F" << qint64(31);
    QTest::newRow("hex, lower case") << 4 << "0xC0A80101" << "0xff" << qint64(255);
    QTest::newRow("decimal in the hex field") << 4 << "0xC0A80101" << "123" << qint64(123);
}

void tst_ZebFeatureTreeDelegate::lineEditsWriteTheirNumbers()
{
    QFETCH(int, representation);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(qint64, written);
    RecordCell cell(integer(0, 4294967295LL, 1, qint64(3232235777LL), uint8_t(representation)));
    auto* edit = qobject_cast<QLineEdit*>(cell.open());
    QVERIFY(edit);
    QCOMPARE(edit->text(), shown);
    edit->setText(typed);
    cell.commit();
    QCOMPARE(cell.written().toLongLong(), written);
}

// An increment greater than 0 is used as the step. Without one the unit decides, whatever its
// case: 1 for us, 0.1 for ms and 0.01 otherwise. The scale turns values into whole slider
// positions and is 1 divided by the step, but stays at 1 for a step of 25, where a division would
// give 0.04.
void tst_ZebFeatureTreeDelegate::floatStepRules_data()
{
    QTest::addColumn<ZebFeatureData>("data");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("scale");
    // The expected step goes through float on purpose: QCOMPARE on doubles is strict enough to
    // tell 0.01 from 0.01f widened to double.
    QTest::newRow("no increment, maximum 5") << floating("F", 0, 5, 0, "") << double(0.01f) << 100.0;
    QTest::newRow("no increment, maximum 10") << floating("F", 0, 10, 0, "dB") << double(0.01f) << 100.0;
    QTest::newRow("microseconds") << floating("F", 0, 1000, 0, "us") << 1.0 << 1.0;
    QTest::newRow("microseconds in capitals") << floating("F", 0, 1000, 0, "US") << 1.0 << 1.0;
    QTest::newRow("milliseconds") << floating("F", 0, 1000, 0, "ms") << double(0.1f) << 10.0;
    QTest::newRow("the increment") << floating("F", 0, 1000, 0.5, "us") << 0.5 << 2.0;
    QTest::newRow("an increment of 25") << floating("F", 0, 1000, 25, "") << 25.0 << 1.0;
}

void tst_ZebFeatureTreeDelegate::floatStepRules()
{
    QFETCH(ZebFeatureData, data);
    QFETCH(double, step);
    QFETCH(double, scale);
    RecordCell cell(data);
    auto* box = qobject_cast<ZebDoubleSliderBox*>(cell.open());
    QVERIFY(box);
    QCOMPARE(box->spinBox()->singleStep(), step);
    QCOMPARE(box->scale(), scale);
    QCOMPARE(box->spinBox()->suffix(), QString::fromLatin1(data.info.unit));
    // With keyboard tracking off, the spin box does not report a new value for each key, so a
    // half-typed number is not taken as an entry.
    QVERIFY(!box->spinBox()->keyboardTracking());
    // Linear slider over the scaled range.
    QCOMPARE(box->slider()->maximum(), qRound(data.info.floatMax * scale));
}

// The digits of the editor must not follow the step or the displayed precision alone. 0.125 needs
// three decimals although its default step is 0.01, and 12.345 is displayed with a precision of 1
// but must keep all three.
void tst_ZebFeatureTreeDelegate::floatEditorKeepsTheDigitsOfTheValue_data()
{
    QTest::addColumn<ZebFeatureData>("data");
    QTest::addColumn<double>("changed");
    QTest::newRow("0.125, automatic notation, precision 6") << floating("F", 0, 1, 0, "", 0.125, 0, 6) << 0.375;
    QTest::newRow("0.125, fixed, precision 3") << floating("F", 0, 1, 0, "", 0.125, 1, 3) << 0.875;
    QTest::newRow("increment 0.005") << floating("F", 0, 100, 0.005, "", 12.345, 1, 1) << 12.005;
    QTest::newRow("12345.678 us, precision 8") << floating("F", 10, 1e6, 0, "us", 12345.678, 0, 8) << 20000.125;
}

void tst_ZebFeatureTreeDelegate::floatEditorKeepsTheDigitsOfTheValue()
{
    QFETCH(ZebFeatureData, data);
    QFETCH(double, changed);
    RecordCell cell(data);
    auto* box = qobject_cast<ZebDoubleSliderBox*>(cell.open());
    QVERIFY(box);
    // If the spin box had rounded the value while it was filled, this would fail, and an untouched
    // editor would later write the rounded number back.
    QCOMPARE(box->value(), data.value.toDouble());
    cell.commit();
    QVERIFY2(!cell.written().isValid(), "an unchanged editor writes nothing");
    box->setValue(changed);
    cell.commit();
    QCOMPARE(cell.written().toDouble(), changed);
}

// The name must match as a whole but in either case, so ExposureTimeAbs, which merely begins with
// a matching name, keeps the linear slider.
void tst_ZebFeatureTreeDelegate::exposureFeaturesGetTheLogarithmicSlider_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("logarithmic");
    QTest::newRow("ExposureTime") << QByteArray("ExposureTime") << true;
    QTest::newRow("exposuretimemin") << QByteArray("exposuretimemin") << true;
    QTest::newRow("EXPOSURETIMEMAX") << QByteArray("EXPOSURETIMEMAX") << true;
    QTest::newRow("ExposureTimeAbs") << QByteArray("ExposureTimeAbs") << false;
    QTest::newRow("Gain") << QByteArray("Gain") << false;
}

void tst_ZebFeatureTreeDelegate::exposureFeaturesGetTheLogarithmicSlider()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, logarithmic);
    RecordCell cell(floating(name.constData(), 10, 1e7, 0, "us", 10000));
    auto* box = qobject_cast<ZebDoubleSliderBox*>(cell.open());
    QVERIFY(box);
    QCOMPARE(box->slider()->isLogarithmic(), logarithmic);
    QCOMPARE(box->slider()->maximum(), logarithmic ? 99 : 10000000);
    // The range of 10 to 1e7 covers six decades, and 10000 lies three decades above the minimum,
    // so the logarithmic position is 99 * 3 / 6 = 49.5 before rounding. The linear slider has a
    // scale of 1 for us and shows the value itself.
    QCOMPARE(box->slider()->value(), logarithmic ? qRound(99 * std::log(1000.0) / std::log(1e6)) : 10000);
}

void tst_ZebFeatureTreeDelegate::fillingAnEditorNeverCommits()
{
    const QList<ZebFeatureData> records{integer(0, 100, 1, 40), floating("F", 0, 5, 0, "", 2.5),
                                        [] {
                                            ZebFeatureData d = record(ZK_FEATURE_ENUMERATION, "E", 2);
                                            d.entries = QStringList{"A", "B", "C"};
                                            // The value says entry 2 and the index says entry 0,
                                            // so this combo box would be the one to move its
                                            // selection, and to commit, if filling were treated
                                            // like a choice by the user.
                                            d.info.enumIndex = 0; // stale index: filling must still not write
                                            return d;
                                        }()};
    for (const ZebFeatureData& data : records) {
        RecordCell cell(data);
        // The spy is set up before open(), so it covers the first filling as well as the repeated
        // one below, which is what a refresh of an open editor amounts to.
        QSignalSpy commits(&cell.delegate(), &QAbstractItemDelegate::commitData);
        QWidget* editor = cell.open();
        QVERIFY(editor);
        cell.delegate().setEditorData(editor, cell.index());
        QCOMPARE(commits.count(), 0);
    }
}

void tst_ZebFeatureTreeDelegate::rowsAre18PixelsHigh()
{
    RecordCell cell(integer(0, 10, 1, 1));
    QStyleOptionViewItem option;
    QCOMPARE(cell.delegate().sizeHint(option, cell.index()).height(), 18);
}

void tst_ZebFeatureTreeDelegate::editorKindsInTheTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("integer") << "Width" << QByteArray("ZebSliderBox");
    QTest::newRow("IPv4 address") << "GevPersistentIPAddress" << QByteArray("QLineEdit");
    QTest::newRow("hexadecimal") << "UserOutputValueAll" << QByteArray("ZebHexIntLineEdit");
    QTest::newRow("command") << "TimestampLatch" << QByteArray("QPushButton");
    QTest::newRow("float") << "Gain" << QByteArray("ZebDoubleSliderBox");
    QTest::newRow("string") << "DeviceUserID" << QByteArray("QLineEdit");
    QTest::newRow("enumeration") << "PixelFormat" << QByteArray("QComboBox");
    QTest::newRow("boolean: the check box only") << "ReverseX" << QByteArray();
    QTest::newRow("read-only: none") << "SensorWidth" << QByteArray();
}

// Checks the editor for each kind of feature and, for some of them, the limits, text and
// properties it was filled with from the simulated camera.
void tst_ZebFeatureTreeDelegate::editorKindsInTheTree()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    buildView();
    QWidget* editor = openEditor(name);
    if (kind.isEmpty()) {
        QVERIFY(!editor);
        return;
    }
    QVERIFY(editor);
    // The exact class name is compared because a cast would be too lenient: a ZebHexIntLineEdit
    // also passes as a QLineEdit. Once it matches, the static casts below are valid.
    QCOMPARE(QByteArray(editor->metaObject()->className()), kind);
    QCOMPARE(editor->focusPolicy(), Qt::StrongFocus);
    if (name == QLatin1String("Width")) {
        auto* box = static_cast<ZebSliderBox*>(editor);
        QCOMPARE(box->spinBox()->minimum(), 16);
        QCOMPARE(box->spinBox()->maximum(), 1280);
        QCOMPARE(box->spinBox()->singleStep(), 16);
        QCOMPARE(box->spinBox()->suffix(), QStringLiteral("px"));
        QCOMPARE(box->value(), 1280);
    } else if (name == QLatin1String("GevPersistentIPAddress")) {
        QCOMPARE(static_cast<QLineEdit*>(editor)->text(), QStringLiteral("192.168.10.11"));
        QVERIFY(qobject_cast<const QRegularExpressionValidator*>(static_cast<QLineEdit*>(editor)->validator()));
    } else if (name == QLatin1String("TimestampLatch")) {
        auto* button = static_cast<QPushButton*>(editor);
        QCOMPARE(button->text(), QStringLiteral("Timestamp Latch"));
        QVERIFY(button->isDefault());
        QCOMPARE(button->property("Hint").toString(), QStringLiteral("Button"));
        QCOMPARE(button->property("Clicked").toBool(), false);
    } else if (name == QLatin1String("Gain")) {
        auto* box = static_cast<ZebDoubleSliderBox*>(editor);
        QCOMPARE(box->spinBox()->singleStep(), 0.1);
        QCOMPARE(box->spinBox()->maximum(), 24.0);
        QCOMPARE(box->spinBox()->suffix(), QStringLiteral("dB"));
    } else if (name == QLatin1String("DeviceUserID")) {
        QCOMPARE(static_cast<QLineEdit*>(editor)->maxLength(), 16);
        QCOMPARE(static_cast<QLineEdit*>(editor)->text(), QStringLiteral("Line1"));
    } else if (name == QLatin1String("PixelFormat")) {
        auto* combo = static_cast<QComboBox*>(editor);
        QCOMPARE(combo->count(), 6);
        QCOMPARE(combo->currentText(), QStringLiteral("Mono8"));
        QVERIFY(!combo->hasFrame());
        QVERIFY(!combo->isEditable());
    }
    QCOMPARE(m_cam->writes(), QStringList());
}

void tst_ZebFeatureTreeDelegate::openingAndClosingEveryEditorWritesNothing()
{
    buildView();
    QModelIndexList editable;
    // A std::function, because the lambda has to call itself by name. Values sit in column 1,
    // while child rows hang below column 0, so the test for an editable cell and the descent use
    // different columns.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex value = m_model->index(row, 1, parent);
            if (m_model->flags(value) & Qt::ItemIsEditable)
                editable << value;
            walk(m_model->index(row, 0, parent));
        }
    };
    walk(QModelIndex());
    // Guards against a walk that finds nothing, with which the loop below would pass without
    // testing anything. The count of opened editors at the end does the same for openEditor().
    QVERIFY(editable.count() > 60);
    int opened = 0;
    for (const QModelIndex& index : qAsConst(editable)) {
        const QString name = index.data(ZebFeatureTreeModel::FeatureNameRole).toString();
        QWidget* editor = openEditor(name);
        // An editable cell may still get no editor, so this is skipped and not counted as a
        // failure.
        if (!editor)
            continue;
        ++opened;
        leaveEditor();
        QVERIFY2(!m_view->indexWidget(index), qPrintable(name + " stays open"));
        QVERIFY2(m_cam->writes().isEmpty(), qPrintable(name + ": " + m_cam->writes().join(" | ")));
    }
    QVERIFY(opened > 50);
}

void tst_ZebFeatureTreeDelegate::typedIntegerIsWritten()
{
    buildView();
    auto* box = qobject_cast<ZebSliderBox*>(openEditor(QStringLiteral("Height")));
    QVERIFY(box);
    // The keys are sent to the line edit inside the spin box, the widget that holds the text while
    // a user types.
    QLineEdit* text = box->spinBox()->findChild<QLineEdit*>();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("481"));
    QCOMPARE(m_cam->writes(), QStringList()); // no keyboard tracking
    QTest::keyClick(text, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Height has minimum 2 and increment 2: 481 lies on the half step and goes up.
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "Height"), QByteArray("482"));
    // Return both finishes the entry in the spin box and commits the editor, yet the camera must
    // receive a single write.
    QCOMPARE(m_cam->writes().count(), 1);
    QCOMPARE(valueIndex(QStringLiteral("Height")).data().toString(), QStringLiteral("482"));
}

void tst_ZebFeatureTreeDelegate::outOfRangeIsClampedWithABalloon()
{
    buildView();
    // The simulator starts with a Width of 1280, which is also the maximum. Setting 640 first
    // makes the clamped result a real change, so that exactly one write can be expected.
    QCOMPARE(m_cam->sim().setValue(m_cam->remote(), "Width", "640"), 0);
    // The value was set directly in the simulator, so the signal tells the model that its Width is
    // out of date before the editor is opened.
    emit m_cam->features()->featureInvalidated(QStringLiteral("Width"));
    m_cam->mark();
    auto* box = qobject_cast<ZebSliderBox*>(openEditor(QStringLiteral("Width")));
    QVERIFY(box);
    QCOMPARE(box->value(), 640);
    QLineEdit* text = box->spinBox()->findChild<QLineEdit*>();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("5000"));
    QTest::keyClick(text, Qt::Key_Return);
    QCoreApplication::processEvents();

    QCOMPARE(m_cam->sim().value(m_cam->remote(), "Width"), QByteArray("1280"));
    QCOMPARE(m_cam->writes().count(), 1);
    ZebBalloonTip* tip = ZebBalloonTip::current();
    QVERIFY(tip && tip->isVisible());
    QStringList texts;
    for (const QLabel* label : tip->findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("Invalid Value")));
    QVERIFY(texts.contains(QStringLiteral("Minimum:16 Maximum:1280")));
    zebSaveShot(m_window->grab(), QStringLiteral("zeb_tree_clamped.png"));
    zebSaveShot(tip->grab(), QStringLiteral("zeb_tree_clamped_balloon.png"));

    QTest::mouseClick(m_elsewhere, Qt::LeftButton);
    QVERIFY(!ZebBalloonTip::isBalloonVisible());
}

void tst_ZebFeatureTreeDelegate::badAddressIsNotWritten()
{
    buildView();
    auto* edit = qobject_cast<QLineEdit*>(openEditor(QStringLiteral("GevPersistentIPAddress")));
    QVERIFY(edit);
    edit->clear();
    // Three octets can be typed because they may still become an address, which the validator lets
    // pass as an intermediate entry. Only finishing the entry requires the fourth.
    QTest::keyClicks(edit, QStringLiteral("10.1.2"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY2(m_view->indexWidget(valueIndex(QStringLiteral("GevPersistentIPAddress"))), "Return does not close it");
    leaveEditor();
    QCOMPARE(m_cam->writes(), QStringList());
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "GevPersistentIPAddress"), QByteArray("3232238091"));

    edit = qobject_cast<QLineEdit*>(openEditor(QStringLiteral("GevPersistentIPAddress")));
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("10.1.2.3"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "GevPersistentIPAddress"), QByteArray("167838211"));
    QCOMPARE(valueIndex(QStringLiteral("GevPersistentIPAddress")).data().toString(), QStringLiteral("10.1.2.3"));

    // The hexadecimal field refuses what it cannot hold.
    auto* hex = qobject_cast<ZebHexIntLineEdit*>(openEditor(QStringLiteral("UserOutputValueAll")));
    QVERIFY(hex);
    hex->clear();
    QTest::keyClicks(hex, QStringLiteral("1F"));
    // Typed keys go through the validator one by one: the 1 is accepted, while 1F without 0x can
    // never become valid, so the F is refused and the 1 stays.
    QCOMPARE(hex->text(), QStringLiteral("1"));
    hex->clear();
    QTest::keyClicks(hex, QStringLiteral("0x5"));
    QTest::keyClick(hex, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "UserOutputValueAll"), QByteArray("5"));
    QCOMPARE(valueIndex(QStringLiteral("UserOutputValueAll")).data().toString(), QStringLiteral("0x5"));
}

// A choice in the list is written at once, without waiting for the focus to leave. The
// SelectedIndex property follows the written entry, so leaving the editor afterwards finds no
// difference and adds no second write.
void tst_ZebFeatureTreeDelegate::comboWritesOnlyOnAChange()
{
    buildView();
    auto* combo = qobject_cast<QComboBox*>(openEditor(QStringLiteral("PixelFormat")));
    QVERIFY(combo);
    QCOMPARE(combo->property("SelectedIndex").toInt(), 0);
    combo->setCurrentIndex(0);
    QCOMPARE(m_cam->writes(), QStringList());
    combo->setCurrentIndex(2);
    QCOMPARE(m_cam->writes().count(), 1);
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "PixelFormat"), QByteArray("Mono12"));
    QCOMPARE(combo->property("SelectedIndex").toInt(), 2);
    leaveEditor();
    QCOMPARE(m_cam->writes().count(), 1);
    QCOMPARE(valueIndex(QStringLiteral("PixelFormat")).data().toString(), QStringLiteral("Mono12"));
}

// The key press only schedules the click, so nothing has been executed right after it, and
// QTRY_COMPARE runs the event loop until the command arrives. Leaving the editor must not execute
// it again.
void tst_ZebFeatureTreeDelegate::returnOnACommandExecutesItOnce()
{
    buildView();
    auto* button = qobject_cast<QPushButton*>(openEditor(QStringLiteral("TimestampLatch")));
    QVERIFY(button);
    QVERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(m_cam->writes(), QStringList()); // the click follows later
    QTRY_COMPARE(m_cam->writes().count(), 1);
    QVERIFY(m_cam->writes().first().startsWith(QLatin1String("ZKFeatureCommandExecute")));
    QCOMPARE(button->property("Clicked").toBool(), false); // refilled after the run
    leaveEditor();
    QCoreApplication::processEvents();
    QCOMPARE(m_cam->writes().count(), 1);
}

void tst_ZebFeatureTreeDelegate::exposureSliderWritesTheLogarithmicValue()
{
    buildView();
    auto* box = qobject_cast<ZebDoubleSliderBox*>(openEditor(QStringLiteral("ExposureTime")));
    QVERIFY(box);
    QCOMPARE(box->slider()->maximum(), 99);
    QCOMPARE(box->spinBox()->singleStep(), 1.0);
    QCOMPARE(box->slider()->value(), qRound(99 * std::log(1000.0) / std::log(1e6)));
    box->slider()->setValue(60);
    // Position 60 of 99 over the six decades from 10 is 10 * 10^(360 / 99), about 43287.6, which
    // is rounded to 43288 to match the step of 1.
    const double expected = double(qRound(10.0 * std::pow(10.0, 6.0 * 60 / 99)));
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "ExposureTime").toDouble(), expected);
    QCOMPARE(m_cam->writes().count(), 1);
    // The rounded value is shown in the editor after the write, and converting it back must give
    // the same position; otherwise the slider would jump under the user's hand.
    QCOMPARE(box->slider()->value(), 60);
    QCOMPARE(box->value(), expected);
}

// Changes the value in the simulator while its editor is open. The refill must take place within
// the signal, as no events are processed before the check, and must not count as an entry when the
// editor is left.
void tst_ZebFeatureTreeDelegate::invalidationRefillsAnOpenEditorWithoutWriting()
{
    buildView();
    auto* box = qobject_cast<ZebDoubleSliderBox*>(openEditor(QStringLiteral("ExposureTime")));
    QVERIFY(box);
    QCOMPARE(m_cam->sim().setValue(m_cam->remote(), "ExposureTime", "2500"), 0);
    m_cam->mark();
    emit m_cam->features()->featureInvalidated(QStringLiteral("ExposureTime"));
    QCOMPARE(box->value(), 2500.0);
    leaveEditor();
    QCOMPARE(m_cam->writes(), QStringList());
    QCOMPARE(valueIndex(QStringLiteral("ExposureTime")).data().toString(), QStringLiteral("2500.00 us"));
}

// Saves pictures of the tree with different editors open. They are not compared with anything;
// what is checked is that taking them wrote nothing to the camera.
void tst_ZebFeatureTreeDelegate::grabTheTree()
{
    buildView();
    // Lower than the height set by buildView(), so the tree scrolls and each group has to be
    // brought into view before its picture is taken.
    m_window->resize(620, 900);
    QCOMPARE(m_cam->sim().setValue(m_cam->remote(), "ReverseX", "1"), 0);
    emit m_cam->features()->featureInvalidated(QStringLiteral("ReverseX"));
    m_view->scrollTo(valueIndex(QStringLiteral("DeviceControl")));
    QCoreApplication::processEvents();
    zebSaveShot(m_window->grab(), QStringLiteral("zeb_tree_top.png"));
    openEditor(QStringLiteral("PixelFormat"));
    zebSaveShot(m_window->grab(), QStringLiteral("zeb_tree_combo.png"));
    leaveEditor();
    openEditor(QStringLiteral("ExposureTime"));
    zebSaveShot(m_window->grab(), QStringLiteral("zeb_tree_exposure.png"));
    leaveEditor();
    m_view->scrollTo(valueIndex(QStringLiteral("GevSCDA")));
    openEditor(QStringLiteral("GevPersistentIPAddress"));
    zebSaveShot(m_window->grab(), QStringLiteral("zeb_tree_gige.png"));
    leaveEditor();
    openEditor(QStringLiteral("TimestampLatch"));
    zebSaveShot(m_window->grab(), QStringLiteral("zeb_tree_command.png"));
    leaveEditor();
    QCOMPARE(m_cam->writes(), QStringList());
}

// Supplies a main function with the QApplication that widgets need and runs the test class. The
// moc file must be included in this source because the Q_OBJECT class is declared here and not in
// a header.
QTEST_MAIN(tst_ZebFeatureTreeDelegate)
#include "tst_ZebFeatureTreeDelegate.moc"
