#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class ZebSoftwarePollingAddDialog;
}

// Asks for a new polled feature: name (completed from the given names),
// interval, on/off and an optional condition from the condition dialog.
class ZebSoftwarePollingAddDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZebSoftwarePollingAddDialog(const QStringList& names, QWidget* parent = nullptr);
    ~ZebSoftwarePollingAddDialog() override;

    QString name() const;
    int pollTime() const;
    bool enabled() const;
    QString condition() const;

private slots:
    void _onFeatureNameTextChange(QString text);
    void on_btnCondition_clicked();
    void on_txtName_textChanged(QString text);

private:
    void _enableOk(const QString& text);

    Ui::ZebSoftwarePollingAddDialog* ui;
};
