#include "ZebSliderBox.h"

#include "ZebSpinBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSlider>

ZebSliderBox::ZebSliderBox(QWidget* parent, bool sliderFirst)
    : QWidget(parent)
    , m_spinBox(new ZebSpinBox(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(0, 22);
    setMaximumSize(16777215, 22);

    for (QWidget* child : {static_cast<QWidget*>(m_spinBox), static_cast<QWidget*>(m_slider)}) {
        child->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        child->setMinimumWidth(60);
        child->setFocusPolicy(Qt::StrongFocus);
        child->installEventFilter(this);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 2, 0);
    layout->setSpacing(6);
    QWidget* first = sliderFirst ? static_cast<QWidget*>(m_slider) : static_cast<QWidget*>(m_spinBox);
    QWidget* second = sliderFirst ? static_cast<QWidget*>(m_spinBox) : static_cast<QWidget*>(m_slider);
    layout->addWidget(first);
    layout->addWidget(second);
    setFocusProxy(first);
    setTabOrder(first, second);

    m_slider->setSingleStep(1);
    m_spinBox->setSingleStep(1);

    connect(m_slider, &QSlider::valueChanged, this, &ZebSliderBox::_onSliderValueChanged);
    connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &ZebSliderBox::_onSpinBoxChanged);
}

void ZebSliderBox::setKeyboardTracking(bool enable)
{
    m_spinBox->setKeyboardTracking(enable);
}

void ZebSliderBox::setRange(int minimum, int maximum)
{
    m_spinBox->setRange(minimum, maximum);
    m_slider->setRange(minimum, maximum);
}

void ZebSliderBox::setSingleStep(int step)
{
    m_slider->setSingleStep(step);
    m_spinBox->setSingleStep(step);
}

void ZebSliderBox::setSuffix(const QString& suffix)
{
    m_spinBox->setSuffix(suffix);
}

void ZebSliderBox::setValue(int value)
{
    m_spinBox->setValue(value);
}

int ZebSliderBox::value() const
{
    return m_spinBox->value();
}

bool ZebSliderBox::eventFilter(QObject* watched, QEvent* event)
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

void ZebSliderBox::_onSliderValueChanged(int position)
{
    // 64-bit arithmetic: the grid may span the whole int range. A step below 1
    // has no grid.
    const qint64 step = m_slider->singleStep();
    const qint64 minimum = m_slider->minimum();
    const qint64 snapped = step < 1 ? position : ((position + step / 2 - minimum) / step) * step + minimum;
    m_spinBox->setValue(int(qBound<qint64>(m_spinBox->minimum(), snapped, m_spinBox->maximum())));
    // When the snapped value is the one shown already, the spin box is silent:
    // the slider goes back to it here.
    if (m_slider->value() != m_spinBox->value()) {
        const bool blocked = m_slider->blockSignals(true);
        m_slider->setValue(m_spinBox->value());
        m_slider->blockSignals(blocked);
    }
}

void ZebSliderBox::_onSpinBoxChanged(int value)
{
    const bool blocked = m_slider->blockSignals(true);
    m_slider->setValue(value);
    m_slider->blockSignals(blocked);
    emit valueChanged(value);
}
