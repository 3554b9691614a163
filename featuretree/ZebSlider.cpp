#include "ZebSlider.h"

#include <cmath>

ZebSlider::ZebSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}

void ZebSlider::setMapping(int valueLow, int valueHigh, int positionLow, int positionHigh)
{
    m_valueLow = valueLow;
    m_valueHigh = valueHigh;
    m_positionLow = positionLow;
    m_positionHigh = positionHigh;
}

int ZebSlider::valueAt(int position) const
{
    if (!isLogarithmic())
        return position;
    const double lnLow = std::log(double(m_valueLow));
    const double lnHigh = std::log(double(m_valueHigh));
    const double perPosition = (lnHigh - lnLow) / double(m_positionHigh - m_positionLow);
    return int(std::lround(std::exp(perPosition * double(position - m_positionLow) + lnLow)));
}

int ZebSlider::positionOf(int value) const
{
    if (!isLogarithmic())
        return value;
    const double lnLow = std::log(double(m_valueLow));
    const double lnHigh = std::log(double(m_valueHigh));
    const double perPosition = (lnHigh - lnLow) / double(m_positionHigh - m_positionLow);
    const double lnValue = std::log(double(qMax(value, m_valueLow)));
    return int(std::lround((lnValue - lnLow) / perPosition + m_positionLow));
}

void ZebSlider::_onSliderValueChanged(int position)
{
    emit ValueChanged(valueAt(position));
}
