#include "ZebSliderBox.h"

#include "ZebSpinBox.h"

#include <QSlider>

ZebSliderBox::ZebSliderBox(QWidget* parent, bool sliderFirst)
    : ZebSliderBoxBase(parent)
    , m_spinBox(new ZebSpinBox(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    addEditors(m_spinBox, m_slider, sliderFirst);

    connect(m_slider, &QSlider::valueChanged, this, &ZebSliderBox::_onSliderValueChanged);
    connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &ZebSliderBox::_onSpinBoxChanged);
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
    if (m_slider->value() != m_spinBox->value())
        setSliderQuietly(m_spinBox->value());
}

void ZebSliderBox::_onSpinBoxChanged(int value)
{
    setSliderQuietly(value);
    emit valueChanged(value);
}
