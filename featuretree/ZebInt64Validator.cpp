#include "ZebInt64Validator.h"

#include <QRegularExpression>

namespace {

// Optional sign and digits only.
bool isIntegerText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[-+]?[0-9]+$"));
    return pattern.match(text).hasMatch();
}

} // namespace

ZebInt64Validator::ZebInt64Validator(qint64 minimum, qint64 maximum, QObject* parent)
    : QValidator(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
}

QValidator::State ZebInt64Validator::validate(QString& text, int& /*pos*/) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("-") || trimmed == QLatin1String("+"))
        return Intermediate;
    if (!isIntegerText(trimmed))
        return Invalid;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return Intermediate;
    return value >= m_minimum && value <= m_maximum ? Acceptable : Intermediate;
}

void ZebInt64Validator::fixup(QString& text) const
{
    m_outOfRange = false;
    const QString trimmed = text.trimmed();
    if (!isIntegerText(trimmed))
        return;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (ok) {
        const qint64 bounded = qBound(m_minimum, value, m_maximum);
        m_outOfRange = bounded != value;
        text = QString::number(bounded);
        return;
    }
    // Beyond 64 bits: the bound on the side of the sign.
    text = QString::number(trimmed.startsWith(QLatin1Char('-')) ? m_minimum : m_maximum);
    m_outOfRange = true;
}

bool ZebInt64Validator::takeOutOfRange() const
{
    const bool outOfRange = m_outOfRange;
    m_outOfRange = false;
    return outOfRange;
}
