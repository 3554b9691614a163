/*
 * Pins down how a condition such as "Gain > 10" is cut into fields, how its operator is looked up
 * and when it holds for a current value. The operator tests walk the index that ties text and
 * symbol together. The comparison rows are grouped by the form of the written value, since
 * integer, real, boolean and other text each follow their own rules. No test needs a camera or a
 * window.
 */
#include "ZebCondition.h"

#include <QtTest>

#include <limits>

class tst_ZebCondition : public QObject
{
    Q_OBJECT

private slots:
    void operators();
    void splitKeepsEmptyFields_data();
    void splitKeepsEmptyFields();
    void compare_data();
    void compare();
};

void tst_ZebCondition::operators()
{
    const QStringList texts{"Equal", "Not Equal", "Greater Than", "Greater Than or Equal", "Less Than",
                            "Less Than or Equal"};
    // Same order as the texts above: the position is the operator index, so symbol, text and index
    // have to agree for each i.
    const QStringList symbols{"==", "!=", ">", ">=", "<", "<="};
    QCOMPARE(ZebCondition::operatorCount, 6);
    for (int i = 0; i < ZebCondition::operatorCount; ++i) {
        QCOMPARE(ZebCondition::operatorText(i), texts.at(i));
        QCOMPARE(ZebCondition::operatorSymbol(i), symbols.at(i));
        QCOMPARE(ZebCondition::operatorIndex(symbols.at(i)), i);
    }
    // An unknown symbol gives -1. The match is exact, without trimming, so a leading blank is
    // enough to miss.
    QCOMPARE(ZebCondition::operatorIndex(">>"), -1);
    QCOMPARE(ZebCondition::operatorIndex(" =="), -1);
    QCOMPARE(ZebCondition::operatorIndex("="), -1);
    // An index outside 0 to 5 gives an empty string on either side of the range.
    QCOMPARE(ZebCondition::operatorSymbol(6), QString());
    QCOMPARE(ZebCondition::operatorSymbol(-1), QString());
}

void tst_ZebCondition::splitKeepsEmptyFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fields");
    QTest::newRow("three") << "Gain > 10" << 3;
    // Each blank separates, so two in a row enclose an empty field: "Gain", "", "==", "5".
    QTest::newRow("two blanks") << "Gain  == 5" << 4;
    QTest::newRow("two blanks twice") << "Gain  ==  5" << 5;
    QTest::newRow("missing value") << "Gain ==" << 2;
    // The blank after the operator opens a third, empty field. This is what tells an empty value
    // from a missing one in the row above.
    QTest::newRow("trailing blank") << "Gain == " << 3;
    QTest::newRow("leading blank") << " Gain == 5" << 4;
}

void tst_ZebCondition::splitKeepsEmptyFields()
{
    QFETCH(QString, text);
    QFETCH(int, fields);
    QCOMPARE(ZebCondition::split(text).size(), fields);
}

// The written value is the left operand, the current value the right one.
void tst_ZebCondition::compare_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("current");
    QTest::addColumn<bool>("holds");

    const double nan = std::numeric_limits<double>::quiet_NaN();

    // integers
    QTest::newRow("10 > gain 5") << ">" << "10" << QVariant(qint64(5)) << true;
    QTest::newRow("10 > gain 15") << ">" << "10" << QVariant(qint64(15)) << false;
    QTest::newRow("10 > gain 10") << ">" << "10" << QVariant(qint64(10)) << false;
    QTest::newRow("10 >= gain 10") << ">=" << "10" << QVariant(qint64(10)) << true;
    // The written value is an integer but the current one a double; the two still compare as
    // numbers.
    QTest::newRow("5000 < exposure 8000") << "<" << "5000" << QVariant(8000.0) << true;
    QTest::newRow("5000 < exposure 3000") << "<" << "5000" << QVariant(3000.0) << false;
    QTest::newRow("5000 <= 5000") << "<=" << "5000" << QVariant(qint64(5000)) << true;
    QTest::newRow("-5 == -5") << "==" << "-5" << QVariant(qint64(-5)) << true;
    QTest::newRow("-5 != 5") << "!=" << "-5" << QVariant(qint64(5)) << true;
    // Text that is no number counts as 0 against an integer, so "0" equals "Off".
    QTest::newRow("int against text") << "==" << "0" << QVariant(QStringLiteral("Off")) << true;
    QTest::newRow("int against numeric text") << "==" << "3" << QVariant(QStringLiteral("3")) << true;
    QTest::newRow("int against bool") << "==" << "1" << QVariant(true) << true;

    // reals
    QTest::newRow("10.0 == 10") << "==" << "10.0" << QVariant(10.0) << true;
    QTest::newRow("10.0 != 10.5") << "!=" << "10.0" << QVariant(10.5) << true;
    QTest::newRow("0.125 < 0.25") << "<" << "0.125" << QVariant(0.25) << true;
    QTest::newRow("0.125 == 0.125") << "==" << "0.125" << QVariant(0.125) << true;
    QTest::newRow("exponent") << ">" << "1e3" << QVariant(999.0) << true;
    // 2^32 does not fit an int, yet it has to equal the same 64-bit value.
    QTest::newRow("beyond int") << "==" << "4294967296" << QVariant(qint64(4294967296LL)) << true;
    // A comma does not make a real in any locale, so both sides are compared as text and are
    // equal.
    QTest::newRow("comma is no real") << "==" << "0,5" << QVariant(QStringLiteral("0,5")) << true;
    // With NaN on one side only != holds, as usual for floating point.
    QTest::newRow("nan current ==") << "==" << "1.5" << QVariant(nan) << false;
    QTest::newRow("nan current !=") << "!=" << "1.5" << QVariant(nan) << true;
    QTest::newRow("nan current <") << "<" << "1.5" << QVariant(nan) << false;

    // booleans
    QTest::newRow("TRUE == on") << "==" << "TRUE" << QVariant(true) << true;
    // The words true and false are recognised in any case.
    QTest::newRow("true == off") << "==" << "true" << QVariant(false) << false;
    QTest::newRow("True != off") << "!=" << "True" << QVariant(false) << true;
    QTest::newRow("false == off") << "==" << "False" << QVariant(false) << true;
    QTest::newRow("true < on") << "<" << "true" << QVariant(true) << false;
    // Ordering operators do not hold for booleans. Taken as numbers, 1 >= 0 would be true, but the
    // expected result is false.
    QTest::newRow("true >= off") << ">=" << "true" << QVariant(false) << false;

    // text
    QTest::newRow("Mono8 == Mono8") << "==" << "Mono8" << QVariant(QStringLiteral("Mono8")) << true;
    // Other text is compared with case, unlike the boolean words.
    QTest::newRow("mono8 == Mono8") << "==" << "mono8" << QVariant(QStringLiteral("Mono8")) << false;
    QTest::newRow("On != Off") << "!=" << "On" << QVariant(QStringLiteral("Off")) << true;
    QTest::newRow("On > On") << ">" << "On" << QVariant(QStringLiteral("On")) << false;
    QTest::newRow("empty value == empty") << "==" << "" << QVariant(QString()) << true;

    // operators taken exactly
    QTest::newRow(">> never") << ">>" << "10" << QVariant(qint64(5)) << false;
    // The operands are equal here, so a false result can only come from the operator being
    // unknown.
    QTest::newRow("= never") << "=" << "10" << QVariant(qint64(10)) << false;
    QTest::newRow("empty operator") << "" << "10" << QVariant(qint64(10)) << false;
}

void tst_ZebCondition::compare()
{
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QVariant, current);
    QFETCH(bool, holds);
    QCOMPARE(ZebCondition::compare(op, value, current), holds);
}

QTEST_GUILESS_MAIN(tst_ZebCondition)
#include "tst_ZebCondition.moc"
