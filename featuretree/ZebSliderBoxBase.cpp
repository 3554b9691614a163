#include "ZebSliderBoxBase.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSlider>

ZebSliderBoxBase::ZebSliderBoxBase(QWidget* parent)
    : QWidget(parent)
{
}

void ZebSliderBoxBase::setKeyboardTracking(bool enable)
{
    m_spinBox->setKeyboardTracking(enable);
}

void ZebSliderBoxBase::addEditors(QAbstractSpinBox* spinBox, QSlider* slider, bool sliderFirst)
{
    m_spinBox = spinBox;
    m_slider = slider;

    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(0, 22);
    setMaximumSize(16777215, 22);

    for (QWidget* child : {static_cast<QWidget*>(spinBox), static_cast<QWidget*>(slider)}) {
        child->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        child->setMinimumWidth(60);
        child->setFocusPolicy(Qt::StrongFocus);
        child->installEventFilter(this);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 2, 0);
    layout->setSpacing(6);
    QWidget* first = sliderFirst ? static_cast<QWidget*>(slider) : static_cast<QWidget*>(spinBox);
    QWidget* second = sliderFirst ? static_cast<QWidget*>(spinBox) : static_cast<QWidget*>(slider);
    layout->addWidget(first);
    layout->addWidget(second);
    setFocusProxy(first);
    setTabOrder(first, second);
}

void ZebSliderBoxBase::setSliderQuietly(int position)
{
    const bool blocked = m_slider->blockSignals(true);
    m_slider->setValue(position);
    m_slider->blockSignals(blocked);
}

bool ZebSliderBoxBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            m_focusOutArmed = false;
    } else if (event->type() == QEvent::FocusOut) {
        if (!m_slider->hasFocus() && !m_spinBox->hasFocus() && m_focusOutArmed)
            emit focusOut();
    }
    return QWidget::eventFilter(watched, event);
}
