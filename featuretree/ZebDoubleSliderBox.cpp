/*
 * Couples a real-valued spin box to an integer slider through a common scale. The spin box holds
 * the value: slider moves are rounded to a step and written into it, and its change signal then
 * positions the slider and emits valueChanged. setSingleStep has to precede setRange, which
 * converts the limits with the scale in force at that time.
 */
#include "ZebDoubleSliderBox.h"

#include "ZebDoubleSpinBox.h"
#include "ZebSlider.h"

#include <climits>
#include <cmath>

namespace {

// Rounds into the int range a slider can hold.
int toSliderInt(double value)
{
    // Only NaN differs from itself; it has no integer counterpart and becomes 0.
    if (!(value == value))
        return 0;
    return int(std::llround(qBound(double(INT_MIN), value, double(INT_MAX))));
}

} // namespace

ZebDoubleSliderBox::ZebDoubleSliderBox(QWidget* parent, bool sliderFirst)
    : ZebSliderBoxBase(parent)
    , m_spinBox(new ZebDoubleSpinBox(this))
    , m_slider(new ZebSlider(Qt::Horizontal, this))
{
    connect(m_slider, SIGNAL(valueChanged(int)), m_slider, SLOT(_onSliderValueChanged(int)));

    addEditors(m_spinBox, m_slider, sliderFirst);

    connect(m_slider, &ZebSlider::ValueChanged, this, &ZebDoubleSliderBox::_onSliderValueChanged);
    connect(m_spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ZebDoubleSliderBox::_onDoubleSpinBoxChanged);
}

// A step of 0.01 gives scale 100, 0.3 gives 3, and 5 rounds to 0 and is raised to 1.
void ZebDoubleSliderBox::setSingleStep(double step)
{
    if (step == 0.0)
        step = 0.01;
    // A step above 2 would give a scale of 0; the slider then moves by whole values.
    m_scale = qMax(1.0, std::round(1.0 / step));
    m_spinBox->setSingleStep(step);
    m_slider->setSingleStep(1);
}

void ZebDoubleSliderBox::setRange(double minimum, double maximum, double positionLow, double positionHigh)
{
    const int low = toSliderInt(minimum * m_scale);
    const int high = toSliderInt(maximum * m_scale);
    int pLow = int(positionLow);
    int pHigh = int(positionHigh);
    const bool logarithmic = (pLow != 0 || pHigh != 0) && low > 0 && high > low && pHigh != pLow;
    if (!logarithmic) {
        pLow = 0;
        pHigh = 0;
    }
    // A new range can move the slider's value; unblocked, that would write into the spin box
    // before the mapping is updated.
    const bool blocked = m_slider->blockSignals(true);
    if (logarithmic)
        m_slider->setRange(pLow, pHigh);
    else
        m_slider->setRange(low, high);
    m_slider->blockSignals(blocked);
    m_slider->setMapping(low, high, pLow, pHigh);
    // Comes last because clamping the value here can emit valueChanged, whose handler needs the
    // new mapping.
    m_spinBox->setRange(minimum, maximum);
}

void ZebDoubleSliderBox::setDecimals(int decimals)
{
    m_spinBox->setDecimals(decimals);
}

void ZebDoubleSliderBox::setSuffix(const QString& suffix)
{
    m_spinBox->setSuffix(suffix);
}

void ZebDoubleSliderBox::setValue(double value)
{
    m_spinBox->setValue(value);
}

double ZebDoubleSliderBox::value() const
{
    return m_spinBox->value();
}

void ZebDoubleSliderBox::_onSliderValueChanged(int value)
{
    const qint64 step = qMax(1, m_slider->singleStep());
    const qint64 minimum = m_slider->minimum();
    // Rounds to the nearest step from the minimum: minimum 10, step 5 and value 13 give k = 1,
    // hence 15.
    const qint64 k = (value + step / 2 - minimum) / step;
    m_spinBox->setValue(double(k * step + minimum) / m_scale);
}

void ZebDoubleSliderBox::_onDoubleSpinBoxChanged(double value)
{
    setSliderQuietly(m_slider->positionOf(toSliderInt(value * m_scale)));
    emit valueChanged(value);
}
