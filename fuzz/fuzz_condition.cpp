// Polling condition texts: any text splits into fields, and its value field
// compares with current values of every kind without failing; comparisons of
// an operator and its negation never agree.

#include "ZebCondition.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first eight bytes (when present) give the current value, the rest is the text.
    qint64 number = 0;
    const size_t head = size >= 8 ? 8 : 0;
    std::memcpy(&number, data, head);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + head, int(size - head));
    const QStringList fields = ZebCondition::split(text);
    if (fields.join(QLatin1Char(' ')) != text)
        std::abort();
    if (fields.size() < 3)
        return 0;
    const QString& op = fields.at(1);
    const QString& value = fields.at(2);
    const int index = ZebCondition::operatorIndex(op);
    if (index >= 0 && ZebCondition::operatorSymbol(index) != op)
        std::abort();
    double real = 0;
    std::memcpy(&real, &number, sizeof real);
    const QVariant currents[] = {QVariant(number), QVariant(real), QVariant(number % 2 == 0), QVariant(value),
                                 QVariant(text), QVariant()};
    for (const QVariant& current : currents) {
        const bool equal = ZebCondition::compare(QStringLiteral("=="), value, current);
        const bool notEqual = ZebCondition::compare(QStringLiteral("!="), value, current);
        // NaN compares unequal both ways.
        if (equal && notEqual)
            std::abort();
        ZebCondition::compare(op, value, current);
        for (int i = 0; i < ZebCondition::operatorCount; ++i)
            ZebCondition::compare(ZebCondition::operatorSymbol(i), value, current);
    }
    return 0;
}
