#pragma once

#include <QSlider>

// A slider that reports scaled values: its own position as is, or, with a
// logarithmic mapping, the value of its position between value low and
// value high.
class ZebSlider : public QSlider
{
    Q_OBJECT

public:
    explicit ZebSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Position limits both 0: linear (positions are values).
    void setMapping(int valueLow, int valueHigh, int positionLow, int positionHigh);
    bool isLogarithmic() const { return m_positionLow != 0 || m_positionHigh != 0; }

    int valueLow() const { return m_valueLow; }
    int valueHigh() const { return m_valueHigh; }
    int positionLow() const { return m_positionLow; }
    int positionHigh() const { return m_positionHigh; }

    // The scaled value of a position, and the position of a scaled value.
    int valueAt(int position) const;
    int positionOf(int value) const;

signals:
    void ValueChanged(int value);

private slots:
    void _onSliderValueChanged(int position);

private:
    int m_valueLow = 0;
    int m_valueHigh = 0;
    int m_positionLow = 0;
    int m_positionHigh = 0;
};
