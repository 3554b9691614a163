/*
 * Turns operator indexes into texts and symbols and back, cuts a condition into its fields and
 * evaluates one comparison. The table position is the operator index everywhere: the dialog lists
 * the operators by it, and ordered and equality switch on it. compare lets the value text choose
 * the kind, converts the current value to that kind and hands both to one of those two helpers.
 */
#include "ZebCondition.h"

#include <array>

namespace {

struct Operator
{
    const char* text;
    const char* symbol;
};

// Rows must stay in the order of OperatorIndex, or a symbol would run another row's comparison.
constexpr std::array<Operator, ZebCondition::operatorCount> kOperators{{
    {"Equal", "=="},
    {"Not Equal", "!="},
    {"Greater Than", ">"},
    {"Greater Than or Equal", ">="},
    {"Less Than", "<"},
    {"Less Than or Equal", "<="},
}};

enum OperatorIndex { Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual };

template <typename T>
bool ordered(int op, const T& left, const T& right)
{
    switch (op) {
    case Equal:
        return left == right;
    case NotEqual:
        return !(left == right);
    case Greater:
        return left > right;
    case GreaterOrEqual:
        return left >= right;
    case Less:
        return left < right;
    case LessOrEqual:
        return left <= right;
    default:
        return false;
    }
}

// Kinds without an order answer false to the four ordering operators.
template <typename T>
bool equality(int op, const T& left, const T& right)
{
    if (op == Equal)
        return left == right;
    if (op == NotEqual)
        return !(left == right);
    return false;
}

} // namespace

QString ZebCondition::operatorText(int index)
{
    if (index < 0 || index >= operatorCount)
        return QString();
    return QLatin1String(kOperators[static_cast<size_t>(index)].text);
}

QString ZebCondition::operatorSymbol(int index)
{
    if (index < 0 || index >= operatorCount)
        return QString();
    return QLatin1String(kOperators[static_cast<size_t>(index)].symbol);
}

int ZebCondition::operatorIndex(const QString& symbol)
{
    for (int i = 0; i < operatorCount; ++i) {
        if (symbol == QLatin1String(kOperators[static_cast<size_t>(i)].symbol))
            return i;
    }
    return -1;
}

QStringList ZebCondition::split(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

bool ZebCondition::compare(const QString& op, const QString& valueText, const QVariant& current)
{
    // The written value stands on the left: "Gain > 5" with a current value of 3 tests 5 > 3 and
    // holds.
    const int index = operatorIndex(op);
    if (index < 0)
        return false;

    bool ok = false;
    const int intValue = valueText.toInt(&ok, 10);
    if (ok)
        return ordered(index, intValue, current.toInt());

    // "5.0" and integers too large for int, such as "3000000000", fail toInt and are compared as
    // doubles here.
    const double doubleValue = valueText.toDouble(&ok);
    if (ok)
        return ordered(index, doubleValue, current.toDouble());

    if (valueText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || valueText.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        const bool boolValue = valueText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return equality(index, boolValue, current.toBool());
    }

    return equality(index, valueText, current.toString());
}
