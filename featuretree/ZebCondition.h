#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The text of a polling condition: the tested feature's name, an operator
// symbol and a value, joined by single blanks. The value written in the
// condition is the left operand, the feature's current value the right one.
class ZebCondition
{
public:
    // The operators as the condition dialog offers them, by index.
    static constexpr int operatorCount = 6;
    static QString operatorText(int index);
    static QString operatorSymbol(int index);
    // The index of an operator symbol, compared exactly; -1 when unknown.
    static int operatorIndex(const QString& symbol);

    // Cuts at every single blank; empty fields are kept.
    static QStringList split(const QString& text);

    // Compares the value text with the current value under the operator.
    // The value text decides the kind: integer, real, boolean, then text.
    static bool compare(const QString& op, const QString& valueText, const QVariant& current);
};
