/*
 * Checks how defect-match templates are built from text, compared with a 5 x 5 neighbourhood of
 * zeros and ones, and loaded from an INI file. Compact strings in the data tables pass through
 * rows() and cells() to become the arguments of fromValues() and matches(). The loading test
 * writes its INI text to a temporary file and compares the codes of the templates that come back,
 * in order. The simulated SDK must be loaded first, since the skip message counted there travels
 * through it.
 */
#include "ZebDefectMatchTemplate.h"
#include "ZebSdkLogCatcher.h"
#include "ZebSimSdk.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Five rows from one text: rows separated by '|', cells by blanks.
QList<QStringList> rows(const QString& text)
{
    // The number of rows and cells is not checked, which lets the malformed cases pass through.
    // Repeated blanks make no empty cells.
    QList<QStringList> out;
    for (const QString& row : text.split(QLatin1Char('|')))
        out << row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return out;
}

ZebDefectMatchTemplate::Neighbourhood cells(const QString& text)
{
    // Starts with all cells 0, so a text that is too short leaves the rest clear.
    ZebDefectMatchTemplate::Neighbourhood out {};
    const QString digits = QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('|'));
    // With bars and blanks gone, the index is row * 5 + column: the centre is 12. Surplus digits
    // are ignored.
    for (int i = 0; i < ZebDefectMatchTemplate::kCells && i < digits.size(); ++i)
        out[size_t(i)] = digits[i] == QLatin1Char('1') ? 1 : 0;
    return out;
}

// A set centre with its eight neighbours clear; -1 in the outer ring accepts either value.
const QString kIsolated = QStringLiteral("-1 -1 -1 -1 -1|-1 0 0 0 -1|-1 0 1 0 -1|-1 0 0 0 -1|-1 -1 -1 -1 -1");
} // namespace

class tst_ZebDefectMatchTemplate : public QObject
{
    Q_OBJECT

private:
    ZebSimSdk m_sim; // the log trace goes through the SDK

private slots:
    void initTestCase() { QVERIFY(m_sim.load()); }

    void malformedValuesAreRefused_data()
    {
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<QStringList>("code");
        QTest::newRow("short row") << "-1 -1 -1 -1|-1 0 0 0 -1|-1 0 1 0 -1|-1 0 0 0 -1|-1 -1 -1 -1 -1"
                                   << QStringList{"111"};
        QTest::newRow("four rows") << "-1 0 0 0 -1|-1 0 1 0 -1|-1 0 0 0 -1|-1 -1 -1 -1 -1" << QStringList{"111"};
        // The rows are valid here, so only the empty code can cause the refusal.
        QTest::newRow("code without item") << kIsolated << QStringList();
    }

    void malformedValuesAreRefused()
    {
        QFETCH(QString, rowText);
        QFETCH(QStringList, code);
        ZebDefectMatchTemplate t;
        QVERIFY(!ZebDefectMatchTemplate::fromValues(rows(rowText), code, &t));
    }

    void matching_data()
    {
        QTest::addColumn<QString>("templateRows");
        QTest::addColumn<QString>("neighbourhood");
        QTest::addColumn<bool>("matches");
        QTest::newRow("isolated centre") << kIsolated << "00000|00000|00100|00000|00000" << true;
        // Every ring cell is set, yet the inner 3 x 3 is unchanged, so the template still matches.
        QTest::newRow("outer ring is any") << kIsolated << "11111|10001|10101|10001|11111" << true;
        QTest::newRow("inner neighbour") << kIsolated << "00000|00000|00110|00000|00000" << false;
        QTest::newRow("text counts as 0") << "x x x x x|x x x x x|x x 1 x x|x x x x x|x x x x x"
                                          << "00000|00000|00100|00000|00000" << true;
        // Partner of the row above: the set first cell meets an x. Read as -1 it would match; read
        // as 0 it must not.
        QTest::newRow("text is no wildcard") << "x x x x x|x x x x x|x x 1 x x|x x x x x|x x x x x"
                                             << "10000|00000|00100|00000|00000" << false;
    }

    void matching()
    {
        QFETCH(QString, templateRows);
        QFETCH(QString, neighbourhood);
        QFETCH(bool, matches);
        ZebDefectMatchTemplate t;
        // The code is the first item, with blanks trimmed; a second item that is no number does no
        // harm.
        QVERIFY(ZebDefectMatchTemplate::fromValues(rows(templateRows), {" 111 ", "ignored"}, &t));
        QCOMPARE(t.code(), 111);
        QCOMPARE(t.matches(cells(neighbourhood)), matches);
    }
    // Defect-match files: groups in sorted order; a group with other than six
    // keys leaves no template; an unmatchable template is skipped and logged.
    void loadingTheFile_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("logged");
        // Keys a to e hold the five rows and f, added by each case, the code. QSettings splits
        // unquoted commas into a string list.
        const QByteArray isolated = "a=-1, -1, -1, -1, -1\nb=-1, 0, 0, 0, -1\nc=-1, 0, 1, 0, -1\n"
                                    "d=-1, 0, 0, 0, -1\ne=-1, -1, -1, -1, -1\n";
        QTest::newRow("two groups, sorted") << "[DefMatch01]\n" + isolated + "f=112\n[DefMatch00]\n" + isolated + "f=111\n"
                                            << QList<int>{111, 112} << 0;
        // The wrong key count empties the whole result, although the second group is valid.
        QTest::newRow("first group with five keys")
            << "[DefMatch00]\na=1\nb=1\nc=1\nd=1\ne=1\n[DefMatch01]\n" + isolated + "f=112\n" << QList<int>{} << 0;
        // The template already read from the first group is dropped as well.
        QTest::newRow("later group with seven keys")
            << "[DefMatch00]\n" + isolated + "f=111\n[DefMatch01]\n" + isolated + "f=112\ng=1\n" << QList<int>{} << 0;
        // Six keys pass the count, but row a has two cells, so only this group is skipped and 112
        // remains.
        QTest::newRow("short row skipped")
            << "[DefMatch00]\na=-1, -1\nb=-1, 0, 0, 0, -1\nc=-1, 0, 1, 0, -1\nd=-1, 0, 0, 0, -1\ne=-1, -1, -1, -1, -1\n"
               "f=111\n[DefMatch01]\n" + isolated + "f=112\n"
            << QList<int>{112} << 1;
        QTest::newRow("code list") << "[DefMatch00]\n" + isolated + "f=113, 7\n" << QList<int>{113} << 0;
    }

    void loadingTheFile()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<int>, codes);
        QFETCH(int, logged);
        QTemporaryDir dir;
        QFile file(dir.filePath("deffmatch.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        // Closing flushes the text to disk before QSettings reads it.
        file.close();
        QSettings settings(file.fileName(), QSettings::IniFormat);
        // Created before load(), so that it can catch the message.
        ZebSdkLogCatcher log;
        const QList<ZebDefectMatchTemplate> templates = ZebDefectMatchTemplate::load(&settings);
        QList<int> seen;
        for (const ZebDefectMatchTemplate& t : templates)
            seen << t.code();
        QCOMPARE(seen, codes);
        // The text names DefMatch00, so a skip of another group would not be counted.
        QCOMPARE(log.count("8 ZebDefectMatchTemplate::load Template skipped: DefMatch00"), logged);
    }
};

QTEST_MAIN(tst_ZebDefectMatchTemplate)
#include "tst_ZebDefectMatchTemplate.moc"
