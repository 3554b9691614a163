/*
 * Accepts numbers outside the range while they are typed and corrects them at the end. Qt calls
 * fixup for an entry still judged Intermediate; fixup clamps it and sets m_outOfRange, which the
 * editingFinished slot then uses to show the range.
 */
#include "ZebDoubleSpinBox.h"

#include "ZebUtil.h"

ZebDoubleSpinBox::ZebDoubleSpinBox(QWidget* parent)
    : ZebClampingSpinBox(parent)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, &ZebDoubleSpinBox::_onEditingFinished);
}

QValidator::State ZebDoubleSpinBox::validate(QString& text, int& pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    // The base class refused the text; a parsable number or a lone sign or separator may still
    // continue.
    const QString rest = stripAffixes(text).trimmed();
    bool ok = false;
    ZebUtil::toDouble(rest, &ok);
    if (ok || rest == QLatin1String("-") || rest == QLatin1String(".") || rest == QLatin1String(","))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

void ZebDoubleSpinBox::fixup(QString& text) const
{
    const QString number = stripAffixes(text).trimmed();
    bool ok = false;
    const double value = ZebUtil::toDouble(number, &ok);
    QString replacement;
    // Unreadable text falls back to the current value without a balloon.
    if (!ok) {
        replacement = QString::number(this->value(), 'g', 6);
        m_outOfRange = false;
    } else if (value > maximum()) {
        replacement = locale().toString(maximum(), 'g', 6);
        m_outOfRange = true;
    } else if (value < minimum()) {
        replacement = locale().toString(minimum(), 'g', 6);
        m_outOfRange = true;
    } else {
        replacement = locale().toString(value, 'g', 6);
        m_outOfRange = false;
    }
    // Replacing an empty string would insert the number between all characters, so the text is
    // rebuilt.
    if (number.isEmpty())
        text = prefix() + replacement + suffix();
    else
        text.replace(number, replacement);
}

void ZebDoubleSpinBox::_onEditingFinished()
{
    showRangeBalloon();
}
