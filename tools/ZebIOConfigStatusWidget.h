#pragma once

#include <QWidget>

class QLabel;

// A red or green light for a line's level; the image changes only with the state.
class ZebIOConfigStatusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZebIOConfigStatusWidget(QWidget* parent = nullptr);

    void setStatus(bool on);
    bool status() const { return m_status; }
    QLabel* label() const { return m_label; }

private:
    void _show(const QString& resource);

    QLabel* m_label;
    bool m_status = false;
};
