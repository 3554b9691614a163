/*
 * Checks the sequencer table below the window level: the model over lists of named entries, the
 * delegate's spin box, and the XML reading and writing. A test builds items with segment(), puts
 * them in a model or a document, and compares what comes back with the raw stored values. Timings
 * and the PWM period are stored in ticks, shown in microseconds and hertz, and saved as the stored
 * number; duty cycles stay percentages until the camera value is asked for. Items passed to a
 * model are left to it, while the tests delete those that stay outside one.
 */
#include "ZebSequencerDelegate.h"
#include "ZebSequencerItem.h"
#include "ZebSequencerModel.h"
#include "ZebSequencerSettings.h"
#include "ZebSpinBox.h"
#include "ZebUtil.h"

#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <memory>

namespace {
using Columns = QList<ZebSequencerModel::Column>;

// Gives each entry the bounds 5 and 99, so a test can tell where they count: the editor takes the
// 5 as its minimum, while setData() stores 66666 in spite of the 99. The caller gets a raw pointer
// and must hand it to a model or delete it.
ZebSequencerItem* segment(const QList<QPair<QString, qint64>>& values)
{
    QList<ZebSequencerEntry> entries;
    for (const auto& v : values)
        entries << ZebSequencerEntry{v.first, v.second, 5, 99};
    return new ZebSequencerItem(entries);
}

// A file that cannot be opened and an empty file both give an empty array, so a comparison with
// known text fails for either.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first, so each data row of a test can reuse the same file name. A short write counts
// as a failure, and QFile closes on return, before the caller lets anything else open the path.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Finds the column by name, so the tests do not depend on the order of the columns; an unknown
// name gives -1.
int columnOf(const QString& name)
{
    const Columns columns = ZebSequencerModel::standardColumns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).first == name)
            return c;
    }
    return -1;
}
} // namespace

// The sequencer table: units, roles, rows, the cell editor and the file.
class tst_ZebSequencerModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row of its _data partner, and a slot without a partner
    // once. The names and types in QFETCH must match the addColumn calls of the partner.
    void shownValues_data();
    void shownValues();
    void enteredValues_data();
    void enteredValues();
    void cameraValueOfDutyCycles_data();
    void cameraValueOfDutyCycles();
    void missingEntry();
    void rowIndexAndFlags();
    void headers();
    void editorBounds_data();
    void editorBounds();
    void insertAndRemoveRows();

    void fileRoundTrip();
    void segmentLimit_data();
    void segmentLimit();
    void refusedFiles_data();
    void refusedFiles();
    void valueTexts();
    void nestedSegmentsAndComments();
    void rowWithoutPeriodStaysWithout();
    void failedWriteKeepsTheOldFile();

private:
    // One folder for the whole run, deleted with the test object. Each test that writes uses its
    // own file name, so none reads what another left behind.
    QTemporaryDir m_tmp;
};

void tst_ZebSequencerModel::shownValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("shown");
    // The qint64 casts are needed because Qt Test compares the type of each streamed value with
    // its column. Showing ticks rounds: 66666 ticks are about 999.99 us and appear as 1000, where
    // cutting off the fraction would give 999.
    QTest::newRow("1 s") << "SeqInterval" << qint64(66666666) << qint64(1000000);
    QTest::newRow("1000 us back") << "SeqPulseAStop" << qint64(66666) << qint64(1000);
    QTest::newRow("15 us back") << "SeqPulseBStart" << qint64(1000) << qint64(15);
    QTest::newRow("1 s + 2 ticks") << "SeqPulseBStop" << qint64(66666668) << qint64(1000000);
    // Zero stays zero, since a frequency is found by dividing by the stored period. For 3333 ticks
    // the division is about 66666667 / 3333, which gives 20002 Hz.
    QTest::newRow("0 Hz") << "PWMMax" << qint64(0) << qint64(0);
    QTest::newRow("1000 Hz") << "PWMMax" << qint64(66666) << qint64(1000);
    QTest::newRow("20002 Hz") << "PWMMax" << qint64(3333) << qint64(20002);
    QTest::newRow("duty") << "PWMChange2" << qint64(37) << qint64(37);
}

void tst_ZebSequencerModel::shownValues()
{
    QFETCH(QString, name);
    QFETCH(qint64, stored);
    QFETCH(qint64, shown);
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), {segment({{name, stored}})}, 16);
    QCOMPARE(model.index(0, columnOf(name)).data().toLongLong(), shown);
    // 132 is Qt::AlignCenter: 128 for the vertical part plus 4 for the horizontal part.
    QCOMPARE(model.index(0, columnOf(name)).data(Qt::TextAlignmentRole).toInt(), 132);
}

void tst_ZebSequencerModel::enteredValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("entered");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("shownAgain");
    // Entering cuts to whole ticks, unlike showing, which rounds: 1000 us are about 66666.67
    // ticks, and 66666 are stored.
    QTest::newRow("1000 us") << "SeqInterval" << qint64(1000) << qint64(66666) << qint64(1000);
    QTest::newRow("15 us") << "SeqPulseAStart" << qint64(15) << qint64(1000) << qint64(15);
    // The result is 66666668, slightly more than the exact 66666666.67. The rounding in the other
    // direction hides the difference, so the cell still shows 1000000.
    QTest::newRow("1000000 us") << "SeqInterval" << qint64(1000000) << qint64(66666668) << qint64(1000000);
    QTest::newRow("1000 Hz") << "PWMMax" << qint64(1000) << qint64(66666) << qint64(1000);
    // Whole ticks cannot hold every frequency: 20000 Hz becomes 3333 ticks, and those read back as
    // 20002 Hz. The cell shows what is stored, not what was typed.
    QTest::newRow("20000 Hz") << "PWMMax" << qint64(20000) << qint64(3333) << qint64(20002);
    QTest::newRow("0 Hz") << "PWMMax" << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("percent") << "PWMChange0" << qint64(50) << qint64(50) << qint64(50);
}

void tst_ZebSequencerModel::enteredValues()
{
    QFETCH(QString, name);
    QFETCH(qint64, entered);
    QFETCH(qint64, stored);
    QFETCH(qint64, shownAgain);
    // Starts at 7, which no data row expects, so an edit that stores nothing cannot pass.
    ZebSequencerItem* item = segment({{name, 7}});
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), {item}, 16);
    // The model does not clamp to the bounds of the entry: 0 and 66666 are both stored although
    // segment() sets 5 to 99.
    QVERIFY(model.setData(model.index(0, columnOf(name)), entered, Qt::EditRole));
    qint64 value = -1;
    QVERIFY(item->value(name, &value));
    QCOMPARE(value, stored);
    QCOMPARE(model.index(0, columnOf(name)).data().toLongLong(), shownAgain);
}

void tst_ZebSequencerModel::cameraValueOfDutyCycles_data()
{
    QTest::addColumn<bool>("hasPeriod");
    QTest::addColumn<qint64>("period");
    QTest::addColumn<qint64>("camera");
    // The camera takes a duty cycle as a share of the period in ticks: 66666 * 50 / 100 = 33333.
    QTest::newRow("half of 66666") << true << qint64(66666) << qint64(33333);
    QTest::newRow("period 0") << true << qint64(0) << qint64(0);
    // A missing period counts like a period of 0 and gives a valid 0. Only a duty cycle that is
    // itself missing would have no value, as missingEntry() shows for another column.
    QTest::newRow("no period") << false << qint64(0) << qint64(0);
}

void tst_ZebSequencerModel::cameraValueOfDutyCycles()
{
    QFETCH(bool, hasPeriod);
    QFETCH(qint64, period);
    QFETCH(qint64, camera);
    QList<QPair<QString, qint64>> values{{"PWMChange1", 50}, {"SeqInterval", 1234}};
    // The period comes after the duty cycle in the item, so it has to be found by name and not by
    // position.
    if (hasPeriod)
        values << qMakePair(QStringLiteral("PWMMax"), period);
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), {segment(values)}, 16);
    QCOMPARE(model.index(0, columnOf("PWMChange1")).data(ZebSequencerModel::CameraValueRole).toLongLong(), camera);
    // Other columns hand the stored ticks to the camera.
    QCOMPARE(model.index(0, columnOf("SeqInterval")).data(ZebSequencerModel::CameraValueRole).toLongLong(),
             qint64(1234));
}

void tst_ZebSequencerModel::missingEntry()
{
    // The PWMMax column has a cell here but no entry behind it. Reading gives an invalid QVariant,
    // which keeps "absent" apart from a stored 0, and an edit is refused.
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), {segment({{"SeqInterval", 66666}})}, 16);
    const QModelIndex cell = model.index(0, columnOf("PWMMax"));
    QVERIFY(!cell.data().isValid());
    QVERIFY(!cell.data(ZebSequencerModel::CameraValueRole).isValid());
    QVERIFY(!cell.data(ZebSequencerModel::MinValueRole).isValid());
    QVERIFY(!model.setData(cell, 1000, Qt::EditRole));
    // Column 0 shows the row number, which has no value to edit.
    QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
}

void tst_ZebSequencerModel::rowIndexAndFlags()
{
    // The segments have no entries, so everything checked here depends on the position of the cell
    // alone.
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), {segment({}), segment({}), segment({})}, 16);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model.index(row, 0).data().toInt(), row);
    QVERIFY(!model.setData(model.index(1, 0), 5, Qt::EditRole));
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(model.index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Editing goes through Qt::EditRole; another role is refused even on an editable cell.
    QVERIFY(!model.setData(model.index(0, 1), 5, Qt::ToolTipRole));
    // A cell without an entry still leads to the item of its row. The pointer travels in the
    // QVariant as QObject* and has to be cast back.
    QObject* item = model.index(2, 3).data(ZebSequencerModel::SequencerItemRole).value<QObject*>();
    QVERIFY(qobject_cast<ZebSequencerItem*>(item));
}

void tst_ZebSequencerModel::headers()
{
    // Headers come from the column list and the capacity from the constructor argument, so no rows
    // are needed.
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), {}, 12);
    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("SeqSelector"));
    // The shown text holds a line break and the unit. Code that needs the plain feature name must
    // ask for FeatureNameRole instead.
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("SeqInterval\n (us)"));
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("PWMMax\n (hz)"));
    QCOMPARE(model.headerData(10, Qt::Horizontal).toString(), QStringLiteral("PWMChange3\n (%)"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Index to the sequencer array"));
    QCOMPARE(model.headerData(9, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("This feature sets the Duty Cycle for PWM register."));
    QCOMPARE(model.headerData(3, Qt::Horizontal, ZebSequencerModel::FeatureNameRole).toString(),
             QStringLiteral("SeqPulseAStop"));
    // The capacity belongs to the whole table, so the section is ignored: 42 lies far beyond the
    // 11 columns and still gives 12.
    for (int section : {0, 5, 42})
        QCOMPARE(model.headerData(section, Qt::Horizontal, ZebSequencerModel::MaxEntryCountRole).toInt(), 12);
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, ZebSequencerModel::MaxEntryCountRole).isValid());
}

void tst_ZebSequencerModel::editorBounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("storedAfter60");
    // A percentage ends at 100, the other units at the largest int. The maximum of 99 in the entry
    // is used for neither.
    QTest::newRow("duty") << "PWMChange3" << 100 << qint64(40) << qint64(60);
    // The 60 set in the editor is in the shown unit: 60 us become 4000 ticks here, and 60 Hz
    // become 1111111 ticks in the next row.
    QTest::newRow("timing") << "SeqInterval" << 2147483647 << qint64(666666) << qint64(4000);
    QTest::newRow("period") << "PWMMax" << 2147483647 << qint64(66666) << qint64(1111111);
}

void tst_ZebSequencerModel::editorBounds()
{
    QFETCH(QString, name);
    QFETCH(int, maximum);
    QFETCH(qint64, stored);
    QFETCH(qint64, storedAfter60);
    ZebSequencerItem* item = segment({{name, stored}});
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), {item}, 16);
    ZebSequencerDelegate delegate;
    QWidget parent;
    const QModelIndex cell = model.index(0, columnOf(name));
    // createEditor() returns a raw widget that also has a parent. The unique_ptr is declared after
    // the parent, so it deletes the editor first and the parent finds no child left to delete.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), cell));
    auto* box = qobject_cast<ZebSpinBox*>(editor.get());
    QVERIFY(box);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->minimum(), 5); // the entry's stored minimum
    delegate.setEditorData(box, cell);
    // The editor is filled with the shown number and not with ticks: 666666 ticks appear as 10000.
    QCOMPARE(box->value(), int(cell.data().toLongLong()));
    box->setValue(60);
    delegate.setModelData(box, &model, cell);
    qint64 value = 0;
    QVERIFY(item->value(name, &value));
    QCOMPARE(value, storedAfter60);
}

void tst_ZebSequencerModel::insertAndRemoveRows()
{
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), {segment({{"SeqInterval", 1}}), segment({})}, 16);
    // A row equal to rowCount() is allowed and appends. Further down, row 5 in a table of 3 is
    // past that point and is refused.
    QVERIFY(model.insertRows(2, 1));
    QCOMPARE(model.rowCount(), 3);
    auto* added = qobject_cast<ZebSequencerItem*>(model.index(2, 0).data(ZebSequencerModel::SequencerItemRole).value<QObject*>());
    QVERIFY(added);
    // The new segment gets an entry for each of the 11 columns except the row number.
    QCOMPARE(added->entryCount(), 10);
    QStringList names;
    ZebSequencerEntry entry;
    // entryAt() returns false past the last entry, which ends the loop.
    for (int i = 0; added->entryAt(i, &entry); ++i) {
        names << entry.name;
        QCOMPARE(entry.value, qint64(0));
        QCOMPARE(entry.minimum, qint64(0));
        QCOMPARE(entry.maximum, qint64(1000));
    }
    QCOMPARE(names.first(), QStringLiteral("SeqInterval"));
    QCOMPARE(names.last(), QStringLiteral("PWMChange3"));
    QVERIFY(!model.insertRows(5, 1));
    QVERIFY(model.removeRows(0, 1));
    QCOMPARE(model.rowCount(), 2);
    // Two rows are left, so 0 and 1 are the valid positions and 2 is already outside. A refused
    // call must leave the count unchanged.
    QVERIFY(!model.removeRows(2, 1));
    QVERIFY(!model.removeRows(-1, 1));
    QCOMPARE(model.rowCount(), 2);
}

void tst_ZebSequencerModel::fileRoundTrip()
{
    // The -5 shows that the file takes the stored number as it is, with neither a conversion to
    // hertz nor a check against the bounds.
    std::unique_ptr<ZebSequencerItem> first(segment({{"SeqInterval", 66666}, {"PWMMax", -5}, {"PWMChange0", 25}}));
    std::unique_ptr<ZebSequencerItem> second(segment({}));
    QDomDocument document = ZebSequencerSettings::createSequencerDocument();
    QVERIFY(ZebSequencerSettings::appendSequencerItem(document, first.get()));
    QVERIFY(ZebSequencerSettings::appendSequencerItem(document, second.get()));
    const QString path = m_tmp.filePath("round.seqsetting");
    QVERIFY(ZebUtil::saveDomToFile(document, path));
    const QByteArray text = readFile(path);
    QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(text.contains("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""));
    QVERIFY(text.contains("<PWMMax>-5</PWMMax>"));

    QDomDocument read;
    QList<ZebSequencerItem*> items;
    QVERIFY(ZebSequencerSettings::loadSequencerSettings(read, path, items));
    // The segment without entries comes back as well, so the rows after an empty one would keep
    // their positions.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->entryCount(), 3);
    qint64 value = 0;
    QVERIFY(items.at(0)->value("PWMMax", &value));
    QCOMPARE(value, qint64(-5));
    QVERIFY(items.at(0)->value("PWMChange0", &value));
    QCOMPARE(value, qint64(25));
    QCOMPARE(items.at(1)->entryCount(), 0);
    // The loader hands its items to the caller, who must delete them unless a model takes them.
    qDeleteAll(items);
    QVERIFY(!ZebSequencerSettings::appendSequencerItem(document, nullptr));
    // A default-constructed QDomDocument is null and has no root element to append to.
    QDomDocument null;
    QVERIFY(!ZebSequencerSettings::appendSequencerItem(null, first.get()));
}

void tst_ZebSequencerModel::segmentLimit_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("accepted");
    // 16 is the limit when the caller passes none of its own.
    QTest::newRow("16") << 16 << true;
    QTest::newRow("17") << 17 << false;
}

void tst_ZebSequencerModel::segmentLimit()
{
    QFETCH(int, segments);
    QFETCH(bool, accepted);
    QByteArray text = "<SequencerSetting>";
    for (int s = 0; s < segments; ++s)
        text += "<SeqSelector><SeqInterval>" + QByteArray::number(s) + "</SeqInterval></SeqSelector>";
    text += "</SequencerSetting>";
    const QString path = m_tmp.filePath("limit.seqsetting");
    QVERIFY(writeFile(path, text));
    QDomDocument document;
    QList<ZebSequencerItem*> items;
    QCOMPARE(ZebSequencerSettings::loadSequencerSettings(document, path, items), accepted);
    // Loading is all or nothing: 17 segments leave the list empty rather than cut to 16.
    QCOMPARE(items.size(), accepted ? segments : 0);
    qDeleteAll(items);
}

void tst_ZebSequencerModel::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not xml") << QByteArray("SeqSelector;1;2");
    QTest::newRow("unclosed") << QByteArray("<SequencerSetting><SeqSelector>");
    // The root name is compared exactly, so a different case is refused, and so is a namespace
    // prefix in front of the right name.
    QTest::newRow("case") << QByteArray("<sequencersetting/>");
    QTest::newRow("prefix") << QByteArray("<a:SequencerSetting xmlns:a=\"x\"/>");
    // A SeqSelector inside is not enough; the root element decides whether the file is accepted.
    QTest::newRow("other root") << QByteArray("<LUTSetting><SeqSelector/></LUTSetting>");
    QTest::newRow("empty") << QByteArray();
}

void tst_ZebSequencerModel::refusedFiles()
{
    QFETCH(QByteArray, content);
    const QString path = m_tmp.filePath("refused.seqsetting");
    QVERIFY(writeFile(path, content));
    // The document starts with content, so the test can see that a failed load changes neither it
    // nor the list.
    QDomDocument document = ZebSequencerSettings::createSequencerDocument();
    const QString before = document.toString();
    QList<ZebSequencerItem*> items;
    QVERIFY(!ZebSequencerSettings::loadSequencerSettings(document, path, items));
    QVERIFY(items.isEmpty());
    QCOMPARE(document.toString(), before);
    QVERIFY(!ZebSequencerSettings::loadSequencerSettings(document, m_tmp.filePath("missing"), items));
}

void tst_ZebSequencerModel::valueTexts()
{
    QDomDocument document;
    QVERIFY(document.setContent(QByteArray("<SequencerSetting><SeqSelector><SeqInterval>1e3</SeqInterval>"
                                           "<PWMMax>12.9</PWMMax><PWMChange0>-5</PWMChange0>"
                                           "<PWMChange1>text</PWMChange1></SeqSelector></SequencerSetting>")));
    QList<ZebSequencerItem*> items;
    ZebSequencerSettings::parseSequencerItems(document, items);
    QCOMPARE(items.size(), 1);
    qint64 value = -1;
    // Numbers are read as floating point and cut toward zero, so 1e3 gives 1000 and 12.9 gives 12.
    // Text that is no number gives 0, and its entry is kept.
    const QList<QPair<const char*, qint64>> expected{
        {"SeqInterval", 1000}, {"PWMMax", 12}, {"PWMChange0", -5}, {"PWMChange1", 0}};
    for (const auto& e : expected) {
        QVERIFY(items.first()->value(e.first, &value));
        QCOMPARE(value, e.second);
    }
    qDeleteAll(items);
}

void tst_ZebSequencerModel::nestedSegmentsAndComments()
{
    QDomDocument document;
    // The Group element shows that a segment is found at any depth, not just directly below the
    // root.
    QVERIFY(document.setContent(QByteArray("<SequencerSetting><Group><SeqSelector><!-- a note -->"
                                           "<SeqInterval>5</SeqInterval></SeqSelector></Group></SequencerSetting>")));
    QList<ZebSequencerItem*> items;
    ZebSequencerSettings::parseSequencerItems(document, items);
    QCOMPARE(items.size(), 1);
    // The comment inside the segment counts as an entry too. It comes first, with an empty name
    // and the value 0, and moves SeqInterval to position 1.
    QCOMPARE(items.first()->entryCount(), 2);
    ZebSequencerEntry entry;
    QVERIFY(items.first()->entryAt(0, &entry));
    QCOMPARE(entry.name, QString());
    QCOMPARE(entry.value, qint64(0));
    // No column shows the unnamed entry.
    ZebSequencerModel model(ZebSequencerModel::standardColumns(), items, 16);
    // Cells find their entry by name, so the shifted position does no harm. The model now has the
    // items, which is why this test does not delete them.
    QCOMPARE(model.index(0, 1).data().toLongLong(), ZebSequencerModel::ticksToMicroseconds(5));
}

void tst_ZebSequencerModel::rowWithoutPeriodStaysWithout()
{
    std::unique_ptr<ZebSequencerItem> item(segment({{"SeqInterval", 9}}));
    QDomDocument document = ZebSequencerSettings::createSequencerDocument();
    QVERIFY(ZebSequencerSettings::appendSequencerItem(document, item.get()));
    QList<ZebSequencerItem*> items;
    ZebSequencerSettings::parseSequencerItems(document, items);
    QCOMPARE(items.size(), 1);
    // An absent period is neither written as 0 nor filled in on reading. The difference has to
    // survive the file, because Apply writes no period for such a row.
    QVERIFY(!items.first()->findEntry("PWMMax"));
    qDeleteAll(items);
}

void tst_ZebSequencerModel::failedWriteKeepsTheOldFile()
{
    const QString path = m_tmp.filePath("kept.seqsetting");
    QVERIFY(writeFile(path, "old content that must survive"));
    QDomDocument document = ZebSequencerSettings::createSequencerDocument();
    std::unique_ptr<ZebSequencerItem> item(segment({{"SeqInterval", 66666}}));
    // Each segment takes at least 59 characters, so 200 of them make more than 11800 bytes, well
    // above the limit of 1024 set below.
    for (int k = 0; k < 200; ++k)
        ZebSequencerSettings::appendSequencerItem(document, item.get());
    // A file-size limit below the document's size makes the write fail.
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Copying the old limits keeps the hard limit, so the soft limit can be raised again
    // afterwards without special rights.
    struct rlimit small = old;
    small.rlim_cur = 1024;
    // SIGXFSZ ends the process by default. When it is ignored, the write that crosses the limit
    // returns an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the old limit is back. A failing QVERIFY leaves
    // the function at once, and the low limit would then hold for the whole process.
    const bool saved = ZebUtil::saveDomToFile(document, path);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
    QVERIFY(!saved);
    QCOMPARE(readFile(path), QByteArray("old content that must survive"));
}

// The editor test creates widgets, so it needs the QApplication this macro sets up. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ZebSequencerModel)
#include "tst_ZebSequencerModel.moc"
