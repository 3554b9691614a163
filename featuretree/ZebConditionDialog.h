#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class ZebConditionDialog;
}

class QAbstractButton;

// Builds a condition text from a feature name, an operator and a typed
// value, and parses an existing text back into those fields.
class ZebConditionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZebConditionDialog(const QString& condition = QString(), QWidget* parent = nullptr);
    ~ZebConditionDialog() override;

    // The text built from the fields. Untouched fields give back the text
    // the dialog was opened with; an untouched value keeps its text as
    // entered, even where the value widget cannot show it exactly.
    QString condition() const;
    // False, and nothing changes, unless the text has three fields.
    bool setCondition(const QString& text);

private slots:
    void on_rdInt_toggled(bool checked);
    void on_rdFloat_toggled(bool checked);
    void on_rdBool_toggled(bool checked);
    void on_rdString_toggled(bool checked);
    void on_cmbCondition_currentIndexChanged(int index);

private:
    void _fillOperators();
    void _setValue(const QString& value);
    void _enableValueWidget(QWidget* enabled);
    QAbstractButton* _checkedValueButton() const;
    QString _shownValue() const;
    // Remembers the fields as they are now, as showing the given text.
    void _keepAsShown(const QString& text, const QString& valueText);

    Ui::ZebConditionDialog* ui;

    QString m_keptText;
    QString m_keptName;
    int m_keptOperator = 0;
    QAbstractButton* m_keptValueButton = nullptr;
    QString m_keptShownValue;
    QString m_keptValueText;
};
