#pragma once

#include "ZebBalloonTip.h"

#include <QPoint>
#include <QString>
#include <QWidget>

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
        const QPoint corner = this->pos() + QPoint(5, this->height());
        const QWidget* parent = this->parentWidget();
        const QPoint point = parent ? parent->mapToGlobal(corner) : this->mapToGlobal(QPoint(5, this->height()));
        const QString message = QStringLiteral("Minimum:%1").arg(this->minimum())
            + QStringLiteral(" Maximum:%1").arg(this->maximum());
        ZebBalloonTip::showBalloon(3, QStringLiteral("Invalid Value"), message, point);
    }

    // Set by fixup when it clamped the entry.
    mutable bool m_outOfRange = false;
};
