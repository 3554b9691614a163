#pragma once

#include <QWidget>

class QAbstractSpinBox;
class QSlider;

// What the integer and the double slider box share: a spin box and a slider
// side by side in a row of fixed height, and focusOut when the focus leaves
// both of them, unless Return or Enter was pressed in the box.
class ZebSliderBoxBase : public QWidget
{
    Q_OBJECT

public:
    void setKeyboardTracking(bool enable);

signals:
    void focusOut();

protected:
    explicit ZebSliderBoxBase(QWidget* parent);

    // Lays the pair out; the first of them takes the focus.
    void addEditors(QAbstractSpinBox* spinBox, QSlider* slider, bool sliderFirst);
    // Moves the slider without it signalling.
    void setSliderQuietly(int position);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractSpinBox* m_spinBox = nullptr;
    QSlider* m_slider = nullptr;
    bool m_focusOutArmed = true;
};
