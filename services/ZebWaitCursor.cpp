#include "ZebWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

ZebWaitCursor::ZebWaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

ZebWaitCursor::~ZebWaitCursor()
{
    restore();
}

void ZebWaitCursor::restore()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
    m_active = false;
}
