/*
 * Checks the LUT table model without a view, then the static functions of ZebLUTWidget that write
 * and read the settings file. No widget is created, so the run needs no GUI application. The file
 * tests share one temporary folder that lasts as long as the test object. write() truncates, which
 * lets the data-driven tests use the same file name for each row.
 */
#include "ZebLUTModel.h"
#include "ZebLUTWidget.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The LUT table model alone, and the LUT settings file written and read back.
class tst_ZebLUTModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    void passesTheModelTester();
    void headersNameTheAxesAndLimits();
    void editRoleSetsOneRowInsideTheTable_data();
    void editRoleSetsOneRowInsideTheTable();
    void onlyTheDisplayRoleGivesValues();
    void invertDropsTheFractionFirst();

    void exportRoundsHalvesAwayFromZero();
    void readingCountsEveryChildAndSkipsBadIndices();
    void enableReadsAsANumber_data();
    void enableReadsAsANumber();
    void readingRefuses_data();
    void readingRefuses();
    void nestedSelectorIsRead();
    void unwritableTargetKeepsTheOldFile();

private:
    QString write(const QString& name, const QByteArray& content);
    QTemporaryDir m_tmp;
};

void tst_ZebLUTModel::passesTheModelTester()
{
    ZebLUTModel model({1, 2, 3}, 4095);
    // In this mode the tester reports a broken model rule as a test failure. It checks the model
    // on construction and again whenever the model signals a change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 3);
    // A row has no rows of its own: the model is a flat list, and an answer of 3 here would make
    // it an endless tree.
    QCOMPARE(model.rowCount(model.index(0)), 0);
    // ItemIsEditable is absent although setData() takes the edit role, so a standard item view
    // opens no editor while code can still set values.
    QCOMPARE(model.flags(model.index(0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
}

void tst_ZebLUTModel::headersNameTheAxesAndLimits()
{
    ZebLUTModel model({5, 6}, 255);
    // Section 7 lies beyond the two rows: the axis names, font and limits do not depend on the
    // section.
    for (int section : {0, 7}) {
        QCOMPARE(model.headerData(section, Qt::Horizontal).toString(), QStringLiteral("LUTIndex"));
        QCOMPARE(model.headerData(section, Qt::Vertical).toString(), QStringLiteral("LUTValue"));
        const QFont font = model.headerData(section, Qt::Horizontal, Qt::FontRole).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("sans"));
        QCOMPARE(font.pointSize(), 10);
        // On the 0 to 99 weight scale of Qt 5, 75 is bold.
        QCOMPARE(font.weight(), 75);
        QVERIFY(!font.italic());
        // The limits travel through the header roles. The largest index is the row count less one,
        // so two rows give 1.
        QCOMPARE(model.headerData(section, Qt::Vertical, ZebLUTModel::MaxIndexRole), QVariant(1));
        QCOMPARE(model.headerData(section, Qt::Vertical, ZebLUTModel::MaxValueRole), QVariant(255.0));
    }
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    ZebLUTModel empty({}, 255);
    // An empty table gives 0 - 1 = -1, which a caller must not take for a row.
    QCOMPARE(empty.headerData(0, Qt::Vertical, ZebLUTModel::MaxIndexRole), QVariant(-1));
}

void tst_ZebLUTModel::editRoleSetsOneRowInsideTheTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("row -1") << -1 << false;
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 2 << true;
    QTest::newRow("row count") << 3 << false;
}

void tst_ZebLUTModel::editRoleSetsOneRowInsideTheTable()
{
    QFETCH(int, row);
    QFETCH(bool, accepted);
    ZebLUTModel model({1, 2, 3}, 4095);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A valid index whatever the row: taken from a longer table.
    ZebLUTModel longer(QVector<double>(5, 0), 4095);
    // model.index(3) would be invalid and so repeat the case of row -1. Taken from the five-row
    // table, the index is valid and has to be turned down by its row number.
    const QModelIndex index = row < 0 ? QModelIndex() : longer.index(row);
    QCOMPARE(model.setData(index, 12.25, Qt::EditRole), accepted);
    QVector<double> values;
    for (int r = 0; r < 3; ++r)
        values << model.index(r).data().toDouble();
    QVector<double> expected{1, 2, 3};
    if (accepted)
        expected[row] = 12.25;
    // The whole table is compared: an accepted write keeps its fraction and leaves the other rows
    // alone, and a refused one changes nothing.
    QCOMPARE(values, expected);
    QCOMPARE(changed.count(), 0); // whoever changes rows announces them
    // Row 0 is valid, so it is the role alone that is refused.
    QVERIFY(!model.setData(model.index(0), 9, Qt::DisplayRole));
}

void tst_ZebLUTModel::onlyTheDisplayRoleGivesValues()
{
    ZebLUTModel model({7.5}, 255);
    QCOMPARE(model.index(0).data(Qt::DisplayRole), QVariant(7.5));
    // The edit role works one way: it sets a value but returns none.
    QVERIFY(!model.index(0).data(Qt::EditRole).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
}

void tst_ZebLUTModel::invertDropsTheFractionFirst()
{
    ZebLUTModel model({0, 4095, 100.7}, 4095);
    // The invert role works on the whole table and ignores both the index and the value, hence the
    // invalid index and the 0.
    QVERIFY(model.setData(QModelIndex(), 0, ZebLUTModel::InvertRole));
    QCOMPARE(model.index(0).data().toDouble(), 4095.0);
    QCOMPARE(model.index(1).data().toDouble(), 0.0);
    // 100.7 is cut to 100 and 4095 - 100 = 3995. Rounding to 101 would give 3994, and keeping the
    // fraction 3994.3.
    QCOMPARE(model.index(2).data().toDouble(), 3995.0);
    ZebLUTModel empty({}, 4095);
    // Inverting no rows still counts as success.
    QVERIFY(empty.setData(QModelIndex(), 0, ZebLUTModel::InvertRole));
}

QString tst_ZebLUTModel::write(const QString& name, const QByteArray& content)
{
    const QString path = m_tmp.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The file is closed when it goes out of scope at the return, so the content is on disk before
    // a test opens the path. If the open fails, the empty path returned makes the later read fail.
    file.write(content);
    return path;
}

void tst_ZebLUTModel::exportRoundsHalvesAwayFromZero()
{
    const QString path = m_tmp.filePath("export.xml");
    QDomDocument doc = ZebLUTWidget::_createSettingsDocument();
    // The halves decide the rule: 1.5 becomes 2 and 254.5 becomes 255, where rounding to even
    // would give 254. 2.49 goes down to 2.
    QVERIFY(ZebLUTWidget::_writeSettingsFile(doc, path, {{"Luminance", true, {0, 1.5, 254.5, 2.49}}}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Nine lines are written: the declaration, two opening tags, four LUTData entries and two
    // closing tags. The newline after the last one leaves an empty tenth piece when the text is
    // split.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Attribute order is the document's own; the reader looks attributes up by name.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.at(0), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(lines.at(1).startsWith("<LUTSetting "));
    QVERIFY(lines.at(1).contains(" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""));
    QVERIFY(lines.at(1).contains(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    QVERIFY(lines.at(2).startsWith("    <LUTSelector "));
    QVERIFY(lines.at(2).contains(" name=\"Luminance\"") && lines.at(2).contains(" enable=\"1\""));
    const QList<QByteArray> values{"0", "2", "255", "2"};
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray& line = lines.at(3 + i);
        QVERIFY2(line.startsWith("        <LUTData ") && line.endsWith("/>"), line.constData());
        QVERIFY2(line.contains(" index=\"" + QByteArray::number(i) + '"'), line.constData());
        QVERIFY2(line.contains(" value=\"" + values.at(i) + '"'), line.constData());
    }
    QCOMPARE(lines.at(7), QByteArray("    </LUTSelector>"));
    QCOMPARE(lines.at(8), QByteArray("</LUTSetting>"));

    QDomDocument read;
    QList<ZebLUTSelectorSetting> tables;
    QVERIFY(ZebLUTWidget::_readSettingsFile(read, path, tables));
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.at(0).name, QStringLiteral("Luminance"));
    QVERIFY(tables.at(0).enable);
    // The rounding is final: reading back gives 2 for the 1.5 that was exported.
    QCOMPARE(tables.at(0).values, (QVector<double>{0, 2, 255, 2}));
}

void tst_ZebLUTModel::readingCountsEveryChildAndSkipsBadIndices()
{
    // Red has four child nodes, as the XML comment counts as one. Green has four as well, but just
    // one of them carries an index that fits its table.
    const QString path = write("children.xml", "<LUTSetting><LUTSelector name=\"Red\" enable=\"0\">"
                                               "<LUTData index=\"0\" value=\"10\"/>"
                                               "<!-- note -->"
                                               "<LUTData index=\"2\" value=\"30\"/>"
                                               "<LUTData index=\"3\" value=\"40\"/>"
                                               "</LUTSelector>"
                                               "<LUTSelector name=\"Green\">"
                                               "<LUTData index=\"-1\" value=\"1\"/>"
                                               "<LUTData index=\"4\" value=\"1\"/>"
                                               "<LUTData index=\"x\" value=\"1\"/>"
                                               "<Other index=\"1\" value=\"6\"/>"
                                               "</LUTSelector></LUTSetting>");
    QDomDocument doc;
    QList<ZebLUTSelectorSetting> tables;
    QVERIFY(ZebLUTWidget::_readSettingsFile(doc, path, tables));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("LUTSetting"));
    QCOMPARE(tables.size(), 2);
    // The table's size is the number of children, here 4, and the indices place the values. Index
    // 1 is named by no entry and stays 0. Counting elements alone would give 3 rows and lose index
    // 3.
    QCOMPARE(tables.at(0).values, (QVector<double>{10, 0, 30, 40}));
    QCOMPARE(tables.at(1).name, QStringLiteral("Green"));
    QVERIFY(!tables.at(1).enable);
    // -1 and 4 lie outside 0 to 3 and "x" is no number; it must not pass for index 0, which stays
    // 0. The element named Other is read like a LUTData, so the tag name of a child plays no part.
    QCOMPARE(tables.at(1).values, (QVector<double>{0, 6, 0, 0}));
}

void tst_ZebLUTModel::enableReadsAsANumber_data()
{
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("1") << QByteArray("enable=\"1\"") << true;
    QTest::newRow("2") << QByteArray("enable=\"2\"") << true;
    QTest::newRow("0") << QByteArray("enable=\"0\"") << false;
    // "true" does not convert to a number, so it reads as 0 and counts as off, just like a missing
    // attribute.
    QTest::newRow("true") << QByteArray("enable=\"true\"") << false;
    QTest::newRow("absent") << QByteArray() << false;
}

void tst_ZebLUTModel::enableReadsAsANumber()
{
    QFETCH(QByteArray, attribute);
    QFETCH(bool, enabled);
    // The selector has no children, which still makes one table in the list.
    const QString path = write("enable.xml", "<LUTSetting><LUTSelector name=\"L\" " + attribute + "/></LUTSetting>");
    QDomDocument doc;
    QList<ZebLUTSelectorSetting> tables;
    QVERIFY(ZebLUTWidget::_readSettingsFile(doc, path, tables));
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.at(0).enable, enabled);
}

void tst_ZebLUTModel::readingRefuses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::newRow("wrong root") << QByteArray("<LUTSettings><LUTSelector name=\"L\"/></LUTSettings>") << false;
    // The selector is not closed before the root ends, so the parser itself rejects the text.
    QTest::newRow("not well-formed") << QByteArray("<LUTSetting><LUTSelector name=\"L\"></LUTSetting>") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // A correct root without any table is a valid file: reading succeeds and the list stays empty.
    QTest::newRow("no table") << QByteArray("<LUTSetting/>") << true;
}

void tst_ZebLUTModel::readingRefuses()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    const QString path = write("refuse.xml", content);
    // The document passed in is already made up and not blank, and the result must still follow
    // from the file's content alone.
    QDomDocument doc = ZebLUTWidget::_createSettingsDocument();
    QList<ZebLUTSelectorSetting> tables;
    QCOMPARE(ZebLUTWidget::_readSettingsFile(doc, path, tables), ok);
    // Holds for the accepted row as well as for the refused ones: no half-read table is left in
    // the list.
    QVERIFY(tables.isEmpty());
    QDomDocument none;
    QVERIFY(!ZebLUTWidget::_readSettingsFile(none, m_tmp.filePath("missing.xml"), tables));
}

void tst_ZebLUTModel::nestedSelectorIsRead()
{
    // The selector sits one level below the root's own children, so the search must go through the
    // whole tree.
    const QString path = write("nested.xml", "<LUTSetting><Group><LUTSelector name=\"Blue\" enable=\"1\">"
                                             "<LUTData index=\"0\" value=\"7\"/></LUTSelector></Group></LUTSetting>");
    QDomDocument doc;
    QList<ZebLUTSelectorSetting> tables;
    QVERIFY(ZebLUTWidget::_readSettingsFile(doc, path, tables));
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.at(0).name, QStringLiteral("Blue"));
    QCOMPARE(tables.at(0).values, QVector<double>{7});
}

void tst_ZebLUTModel::unwritableTargetKeepsTheOldFile()
{
    // A folder in the way: the save cannot replace it.
    const QString blocked = m_tmp.filePath("blocked.xml");
    QVERIFY(QDir().mkpath(blocked));
    QDomDocument doc = ZebLUTWidget::_createSettingsDocument();
    QVERIFY(!ZebLUTWidget::_writeSettingsFile(doc, blocked, {{"L", false, {1}}}));
    QVERIFY(QFileInfo(blocked).isDir());

    // A read-only folder: the old file stays as it was.
    QDir sub(m_tmp.filePath("ro"));
    QVERIFY(QDir().mkpath(sub.path()));
    const QString old = sub.filePath("old.xml");
    {
        // The inner block closes the file, so that the old content is on disk before the folder is
        // made read-only.
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    // Without write permission no file can be created or replaced in the folder. The old file
    // itself stays writable, so a save that opened it in place would succeed and destroy its
    // content.
    QVERIFY(QFile::setPermissions(sub.path(), QFile::ReadOwner | QFile::ExeOwner));
    QDomDocument doc2 = ZebLUTWidget::_createSettingsDocument();
    const bool written = ZebLUTWidget::_writeSettingsFile(doc2, old, {{"L", false, {1, 2}}});
    // Write permission comes back before anything is checked, because a failed check leaves the
    // function at once and the temporary folder could then not be cleared.
    QVERIFY(QFile::setPermissions(sub.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile file(old);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Root is not bound by the permission bits, so the save can succeed there and the result says
    // nothing.
    if (geteuid() != 0) {
        QVERIFY(!written);
        QCOMPARE(file.readAll(), QByteArray("old content"));
    }
}

QTEST_GUILESS_MAIN(tst_ZebLUTModel)
#include "tst_ZebLUTModel.moc"
