/*
 * Wraps one check box in a centring layout without margins and passes its state and toggled signal
 * on as the widget's own.
 */
#include "ZebCenteredCheckBoxWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>

ZebCenteredCheckBoxWidget::ZebCenteredCheckBoxWidget(QWidget* parent)
    : QWidget(parent)
    , m_checkBox(new QCheckBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_checkBox);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    // Emitted for setChecked() calls that change the state too, not just for clicks.
    connect(m_checkBox, &QCheckBox::toggled, this, &ZebCenteredCheckBoxWidget::toggled);
}

bool ZebCenteredCheckBoxWidget::isChecked() const
{
    return m_checkBox->isChecked();
}

void ZebCenteredCheckBoxWidget::setChecked(bool checked)
{
    m_checkBox->setChecked(checked);
}
