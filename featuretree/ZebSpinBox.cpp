#include "ZebSpinBox.h"

#include "ZebBalloonTip.h"

namespace {

QString stripAffixes(QString text, const QString& prefix, const QString& suffix)
{
    if (!suffix.isEmpty())
        text.remove(suffix, Qt::CaseInsensitive);
    if (!prefix.isEmpty())
        text.remove(prefix, Qt::CaseInsensitive);
    return text;
}

} // namespace

ZebSpinBox::ZebSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, &ZebSpinBox::_onEditingFinished);
}

QValidator::State ZebSpinBox::validate(QString& text, int& pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    const QString rest = stripAffixes(text, prefix(), suffix()).trimmed();
    bool ok = false;
    rest.toInt(&ok, 10);
    return ok || rest == QLatin1String("-") ? QValidator::Intermediate : QValidator::Invalid;
}

void ZebSpinBox::fixup(QString& text) const
{
    const QString number = stripAffixes(text, prefix(), suffix());
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    QString replacement;
    if (!ok) {
        replacement = QString::number(this->value());
        m_outOfRange = false;
    } else if (value > maximum()) {
        replacement = QString::number(maximum());
        m_outOfRange = true;
    } else if (value < minimum()) {
        replacement = QString::number(minimum());
        m_outOfRange = true;
    } else {
        m_outOfRange = false;
        return;
    }
    if (number.trimmed().isEmpty())
        text = prefix() + replacement + suffix();
    else
        text.replace(number, replacement);
}

void ZebSpinBox::_onEditingFinished()
{
    if (!m_outOfRange)
        return;
    m_outOfRange = false;
    const QPoint corner = pos() + QPoint(5, height());
    const QPoint point = parentWidget() ? parentWidget()->mapToGlobal(corner) : mapToGlobal(QPoint(5, height()));
    const QString message = QStringLiteral("Minimum:%1").arg(minimum()) + QStringLiteral(" Maximum:%1").arg(maximum());
    ZebBalloonTip::showBalloon(3, QStringLiteral("Invalid Value"), message, point);
}
