#pragma once

#include "ZebSliderBoxBase.h"

class ZebDoubleSpinBox;
class ZebSlider;

// A double spin box and a slider kept in step. The slider runs over the
// values times a whole-number scale, linearly or, with position limits, on
// a logarithmic scale.
class ZebDoubleSliderBox : public ZebSliderBoxBase
{
    Q_OBJECT

public:
    explicit ZebDoubleSliderBox(QWidget* parent = nullptr, bool sliderFirst = false);

    // A step of 0 becomes 0.01; the scale is round(1 / step), at least 1.
    void setSingleStep(double step);
    // Position limits other than 0, 0 ask for a logarithmic slider over
    // them; it needs a positive scaled minimum below the scaled maximum,
    // otherwise the slider is linear.
    void setRange(double minimum, double maximum, double positionLow, double positionHigh);
    // Digits after the point; set before the range and the value.
    void setDecimals(int decimals);
    void setSuffix(const QString& suffix);
    void setValue(double value);
    double value() const;
    double scale() const { return m_scale; }

    ZebDoubleSpinBox* spinBox() const { return m_spinBox; }
    ZebSlider* slider() const { return m_slider; }

signals:
    void valueChanged(double value);

private slots:
    void _onSliderValueChanged(int value);
    void _onDoubleSpinBoxChanged(double value);

private:
    ZebDoubleSpinBox* m_spinBox;
    ZebSlider* m_slider;
    double m_scale = 1.0;
};
