/*
 * An ignored wheel event is passed by Qt to the parent widget.
 */
#include "ZebComboBox.h"

#include <QWheelEvent>

void ZebComboBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}
