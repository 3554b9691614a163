#pragma once

#include <QStatusBar>

class QLabel;

// The line status window's status bar: the line, state and time under the cursor.
class ZebLineStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit ZebLineStatusBar(QWidget* parent = nullptr);

    void setLineStatus(const QString& line, const QString& state, const QString& time);

    QLabel* timeLabel() const { return m_time; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* lineLabel() const { return m_line; }

private:
    QLabel* m_time;
    QLabel* m_status;
    QLabel* m_line;
};
