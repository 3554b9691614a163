/*
 * Lets callers read, set and watch an inner check box through the widget around it.
 */
#pragma once

#include <QWidget>

class QCheckBox;

// A check box centred in its cell.
class ZebCenteredCheckBoxWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZebCenteredCheckBoxWidget(QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return m_checkBox; }
    bool isChecked() const;
    void setChecked(bool checked);

signals:
    void toggled(bool checked);

private:
    // Child of this widget, which deletes it.
    QCheckBox* m_checkBox;
};
