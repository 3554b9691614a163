/*
 * Limits two spin boxes to ranges starting at 0 and returns their current values as one point.
 */
#include "ZebAddPointDlg.h"
#include "ui_ZebAddPointDlg.h"

ZebAddPointDlg::ZebAddPointDlg(int maxX, int maxY, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::ZebAddPointDlg)
{
    m_ui->setupUi(this);
    m_ui->spinX->setRange(0, maxX);
    m_ui->spinY->setRange(0, maxY);
    m_ui->spinX->setValue(0);
    m_ui->spinY->setValue(0);
}

// Defined here, where Ui::ZebAddPointDlg is complete, because QScopedPointer needs the full type
// to delete it.
ZebAddPointDlg::~ZebAddPointDlg() = default;

QPoint ZebAddPointDlg::point() const
{
    return QPoint(m_ui->spinX->value(), m_ui->spinY->value());
}
