#pragma once

#include "ZebBalloonTip.h"

#include <QPoint>
#include <QString>
#include <QWidget>

// Shows the range of a clamped entry in the shared balloon tip, pointing 5
// pixels right of the widget's bottom-left corner.
template <typename Number>
void zebShowRangeBalloon(const QWidget* widget, Number minimum, Number maximum)
{
    const QPoint corner = widget->pos() + QPoint(5, widget->height());
    const QWidget* parent = widget->parentWidget();
    const QPoint point = parent ? parent->mapToGlobal(corner) : widget->mapToGlobal(QPoint(5, widget->height()));
    const QString message = QStringLiteral("Minimum:%1").arg(minimum) + QStringLiteral(" Maximum:%1").arg(maximum);
    ZebBalloonTip::showBalloon(3, QStringLiteral("Invalid Value"), message, point);
}

// What the integer and the double spin box share: fixup clamps an
// out-of-range entry and flags it, and the end of the entry then shows the
// range in a balloon tip below the box.
template <typename SpinBox>
class ZebClampingSpinBox : public SpinBox
{
public:
    explicit ZebClampingSpinBox(QWidget* parent)
        : SpinBox(parent)
    {
    }

protected:
    // The text without the suffix and the prefix, in any letter case.
    QString stripAffixes(QString text) const
    {
        const QString suffix = this->suffix();
        const QString prefix = this->prefix();
        if (!suffix.isEmpty())
            text.remove(suffix, Qt::CaseInsensitive);
        if (!prefix.isEmpty())
            text.remove(prefix, Qt::CaseInsensitive);
        return text;
    }

    // Shows the range once after a clamped entry.
    void showRangeBalloon()
    {
        if (!m_outOfRange)
            return;
        m_outOfRange = false;
        zebShowRangeBalloon(this, this->minimum(), this->maximum());
    }

    // Set by fixup when it clamped the entry.
    mutable bool m_outOfRange = false;
};
