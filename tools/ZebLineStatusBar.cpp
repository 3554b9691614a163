/*
 * Shows the line, state and time texts as three fixed-size labels in a status bar, with
 * setLineStatus replacing all of them together.
 */
#include "ZebLineStatusBar.h"

#include <QLabel>

namespace {
QLabel* makeLabel(const QString& text, int width)
{
    auto* label = new QLabel(text);
    label->setFixedSize(width, 20);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
} // namespace

ZebLineStatusBar::ZebLineStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_time(makeLabel(QStringLiteral("Time: "), 200))
    , m_status(makeLabel(QStringLiteral("Status: "), 120))
    , m_line(makeLabel(QStringLiteral("Line: "), 180))
{
    // Mirrors the layout, so the labels, added as status, time and line, read line, time, status
    // from the left. Adding them also gives the bar ownership.
    setLayoutDirection(Qt::RightToLeft);
    setSizeGripEnabled(false);
    addPermanentWidget(m_status);
    addPermanentWidget(m_time);
    addPermanentWidget(m_line);
}

void ZebLineStatusBar::setLineStatus(const QString& line, const QString& state, const QString& time)
{
    m_line->setText(QStringLiteral("Line: ") + line);
    m_time->setText(QStringLiteral("Time: ") + time);
    m_status->setText(QStringLiteral("Status: ") + state);
}
