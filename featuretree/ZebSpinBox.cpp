/*
 * Keeps out-of-range input alive while typing and corrects it when editing ends: validate
 * tolerates it, fixup replaces it with the nearest limit and notes this in m_outOfRange, and the
 * end of editing calls showRangeBalloon.
 */
#include "ZebSpinBox.h"

ZebSpinBox::ZebSpinBox(QWidget* parent)
    : ZebClampingSpinBox(parent)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, &ZebSpinBox::_onEditingFinished);
}

QValidator::State ZebSpinBox::validate(QString& text, int& pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    const QString rest = stripAffixes(text).trimmed();
    bool ok = false;
    rest.toInt(&ok, 10);
    // Any whole number that fits an int, or a lone minus sign, may stand for now; letters are
    // refused at once.
    return ok || rest == QLatin1String("-") ? QValidator::Intermediate : QValidator::Invalid;
}

void ZebSpinBox::fixup(QString& text) const
{
    const QString number = stripAffixes(text);
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    QString replacement;
    if (!ok) {
        // Unreadable input falls back to the last value. With a maximum of 100, 250 becomes 100.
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
    // Replacing an empty string would insert the value between all characters, so the text is
    // rebuilt instead.
    if (number.trimmed().isEmpty())
        text = prefix() + replacement + suffix();
    else
        text.replace(number, replacement);
}

void ZebSpinBox::_onEditingFinished()
{
    showRangeBalloon();
}
