#pragma once

#include <QComboBox>

// A combo box that takes the mouse wheel only while it has the keyboard
// focus; otherwise the wheel scrolls what holds it.
class ZebComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
