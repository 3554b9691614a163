#include "ZebDefectMatchTemplate.h"

#include <QtTest>

namespace {
// Five rows from one text: rows separated by '|', cells by blanks.
QList<QStringList> rows(const QString& text)
{
    QList<QStringList> out;
    for (const QString& row : text.split(QLatin1Char('|')))
        out << row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return out;
}

ZebDefectMatchTemplate::Neighbourhood cells(const QString& text)
{
    ZebDefectMatchTemplate::Neighbourhood out {};
    const QString digits = QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('|'));
    for (int i = 0; i < ZebDefectMatchTemplate::kCells && i < digits.size(); ++i)
        out[size_t(i)] = digits[i] == QLatin1Char('1') ? 1 : 0;
    return out;
}

const QString kIsolated = QStringLiteral("-1 -1 -1 -1 -1|-1 0 0 0 -1|-1 0 1 0 -1|-1 0 0 0 -1|-1 -1 -1 -1 -1");
} // namespace

class tst_ZebDefectMatchTemplate : public QObject
{
    Q_OBJECT

private slots:
    void malformedValuesAreRefused_data()
    {
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<QStringList>("code");
        QTest::newRow("short row") << "-1 -1 -1 -1|-1 0 0 0 -1|-1 0 1 0 -1|-1 0 0 0 -1|-1 -1 -1 -1 -1"
                                   << QStringList{"111"};
        QTest::newRow("four rows") << "-1 0 0 0 -1|-1 0 1 0 -1|-1 0 0 0 -1|-1 -1 -1 -1 -1" << QStringList{"111"};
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
        QTest::newRow("outer ring is any") << kIsolated << "11111|10001|10101|10001|11111" << true;
        QTest::newRow("inner neighbour") << kIsolated << "00000|00000|00110|00000|00000" << false;
        QTest::newRow("text counts as 0") << "x x x x x|x x x x x|x x 1 x x|x x x x x|x x x x x"
                                          << "00000|00000|00100|00000|00000" << true;
        QTest::newRow("text is no wildcard") << "x x x x x|x x x x x|x x 1 x x|x x x x x|x x x x x"
                                             << "10000|00000|00100|00000|00000" << false;
    }

    void matching()
    {
        QFETCH(QString, templateRows);
        QFETCH(QString, neighbourhood);
        QFETCH(bool, matches);
        ZebDefectMatchTemplate t;
        QVERIFY(ZebDefectMatchTemplate::fromValues(rows(templateRows), {" 111 ", "ignored"}, &t));
        QCOMPARE(t.code(), 111);
        QCOMPARE(t.matches(cells(neighbourhood)), matches);
    }
};

QTEST_MAIN(tst_ZebDefectMatchTemplate)
#include "tst_ZebDefectMatchTemplate.moc"
