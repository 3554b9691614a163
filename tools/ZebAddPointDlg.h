#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class ZebAddPointDlg;
}

// Asks for one knee point of the LUT editor: X 0 … maxX, Y 0 … maxY.
class ZebAddPointDlg : public QDialog
{
    Q_OBJECT

public:
    ZebAddPointDlg(int maxX, int maxY, QWidget* parent = nullptr);
    ~ZebAddPointDlg() override;

    QPoint point() const;

private:
    QScopedPointer<Ui::ZebAddPointDlg> m_ui;
};
