/*
 * Draws one of two light images in a centred label and remembers the last state, so repeated calls
 * with the same value load no image.
 */
#include "ZebIOConfigStatusWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

ZebIOConfigStatusWidget::ZebIOConfigStatusWidget(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_label);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    // Matches the initial m_status of false: setStatus(false) returns early and would leave the
    // label empty.
    _show(QStringLiteral(":/res/icon/red_light.png"));
}

void ZebIOConfigStatusWidget::_show(const QString& resource)
{
    m_label->setPixmap(QPixmap(resource).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_label->setScaledContents(true);
}

void ZebIOConfigStatusWidget::setStatus(bool on)
{
    if (on == m_status)
        return;
    _show(on ? QStringLiteral(":/res/icon/green_light.png") : QStringLiteral(":/res/icon/red_light.png"));
    m_status = on;
}
