#pragma once

#include "ZebSliderBoxBase.h"

class QSlider;
class ZebSpinBox;

// An integer spin box and a slider kept in step; the slider snaps to the
// step grid from its minimum.
class ZebSliderBox : public ZebSliderBoxBase
{
    Q_OBJECT

public:
    explicit ZebSliderBox(QWidget* parent = nullptr, bool sliderFirst = false);

    void setRange(int minimum, int maximum);
    void setSingleStep(int step);
    void setSuffix(const QString& suffix);
    void setValue(int value);
    int value() const;

    ZebSpinBox* spinBox() const { return m_spinBox; }
    QSlider* slider() const { return m_slider; }

signals:
    void valueChanged(int value);

private slots:
    void _onSliderValueChanged(int position);
    void _onSpinBoxChanged(int value);

private:
    ZebSpinBox* m_spinBox;
    QSlider* m_slider;
};
