/*
 * Fills a form from a condition text and builds the text again from the form. The checked radio
 * button decides which of four value widgets is enabled and read. After each successful parse a
 * snapshot of the form is stored beside the original text, and condition() compares the form with
 * it, so that what a widget rounds or rewrites does not leak into an untouched condition.
 */
#include "ZebConditionDialog.h"
#include "ui_ZebConditionDialog.h"

#include "ZebCondition.h"
#include "ZebStandardFeatureNames.h"

#include <QCompleter>
#include <QLayout>
#include <QLocale>
#include <QStringListModel>

ZebConditionDialog::ZebConditionDialog(const QString& condition, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ZebConditionDialog)
{
    ui->setupUi(this);

    // Reals are written and read with a decimal point, as the evaluation reads them.
    ui->spinBoxFloat->setLocale(QLocale::c());

    // _setValue relies on this order: index 0 is true, index 1 is false.
    ui->chkBool->addItems({QStringLiteral("True"), QStringLiteral("False")});
    ui->chkBool->setCurrentIndex(0);
    _fillOperators();
    ui->rdInt->setChecked(true);
    // Called directly because setChecked emits no toggled signal when the button was already
    // checked, and the other value widgets would then stay enabled.
    on_rdInt_toggled(true);

    // The first snapshot makes an untouched empty form return an empty text. When a given text
    // cannot be parsed, the second one stores that text instead, so it comes back unchanged unless
    // a field is edited.
    _keepAsShown(QString(), _shownValue());
    if (!condition.isEmpty() && !setCondition(condition))
        _keepAsShown(condition, _shownValue());

    auto* completer = new QCompleter(this);
    // The model is a child of the completer and the completer a child of the dialog, so both are
    // deleted with it.
    completer->setModel(new QStringListModel(standardFeatureNames, completer));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    ui->txtFeatureName->setCompleter(completer);

    // The value widgets line up, with the radio texts in full.
    const QList<QAbstractButton*> rows{ui->rdInt, ui->rdFloat, ui->rdBool, ui->rdString};
    int rowWidth = 60;
    for (const QAbstractButton* row : rows)
        rowWidth = qMax(rowWidth, row->sizeHint().width());
    for (QAbstractButton* row : rows)
        row->setMinimumWidth(rowWidth);

    // 320 by 280, grown where the font needs more room for the rows.
    setFixedSize(minimumSize().expandedTo(layout()->minimumSize()));
}

ZebConditionDialog::~ZebConditionDialog()
{
    delete ui;
}

QString ZebConditionDialog::condition() const
{
    const QString name = ui->txtFeatureName->text();
    const int op = ui->cmbCondition->currentIndex();
    const QString shown = _shownValue();
    // Button and shown text must both match, since "5" can come from the integer box as well as
    // from the text field.
    const bool valueKept = _checkedValueButton() == m_keptValueButton && shown == m_keptShownValue;

    // With only the operator or name changed, the text is rebuilt below but still uses the kept
    // value text, so digits the real box cannot show survive.
    if (valueKept && name == m_keptName && op == m_keptOperator)
        return m_keptText;
    if (name.trimmed().isEmpty())
        return QString();
    return name + QLatin1Char(' ') + ZebCondition::operatorSymbol(op) + QLatin1Char(' ')
        + (valueKept ? m_keptValueText : shown);
}

bool ZebConditionDialog::setCondition(const QString& text)
{
    const QStringList fields = ZebCondition::split(text);
    // The count is tested before any widget is touched, which keeps the form intact on failure. A
    // doubled blank adds an empty field and is refused too.
    if (fields.size() != 3)
        return false;

    ui->txtFeatureName->setText(fields.at(0));
    // An unknown symbol gives -1 and selects entry 0, "==". The operator has to be set before the
    // value: changing to an ordering operator afterwards would move a checked text or boolean
    // button to rdInt.
    ui->cmbCondition->setCurrentIndex(qMax(0, ZebCondition::operatorIndex(fields.at(1))));
    _setValue(fields.at(2));
    // Has to follow the field updates, because the snapshot is read from the widgets.
    _keepAsShown(text, fields.at(2));
    return true;
}

// toggled also fires for the button being switched off; the four slots react only to the one
// switched on.
void ZebConditionDialog::on_rdInt_toggled(bool checked)
{
    if (checked)
        _enableValueWidget(ui->spinBoxInt);
}

void ZebConditionDialog::on_rdFloat_toggled(bool checked)
{
    if (checked)
        _enableValueWidget(ui->spinBoxFloat);
}

void ZebConditionDialog::on_rdBool_toggled(bool checked)
{
    if (checked)
        _enableValueWidget(ui->chkBool);
}

void ZebConditionDialog::on_rdString_toggled(bool checked)
{
    if (checked)
        _enableValueWidget(ui->txtString);
}

void ZebConditionDialog::on_cmbCondition_currentIndexChanged(int index)
{
    if (index < 0 || index >= ZebCondition::operatorCount)
        return;
    // Indexes 0 and 1 are "==" and "!=", the operators that work for all four kinds.
    if (index <= 1) {
        ui->rdString->setEnabled(true);
        ui->rdBool->setEnabled(true);
        return;
    }
    // Text and boolean values take only "==" and "!=".
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->rdString),
                                    static_cast<QAbstractButton*>(ui->rdBool)}) {
        if (button->isEnabled()) {
            // Moves the selection to the integer kind before its button is disabled, so that a
            // disabled kind does not stay selected.
            if (button->isChecked())
                ui->rdInt->setChecked(true);
            button->setEnabled(false);
        }
    }
}

void ZebConditionDialog::_fillOperators()
{
    for (int i = 0; i < ZebCondition::operatorCount; ++i)
        ui->cmbCondition->addItem(ZebCondition::operatorText(i));
    ui->cmbCondition->setCurrentIndex(0);
}

// Tests the kinds in the same order as ZebCondition::compare, so the widget shown matches the way
// the value is evaluated: "5" is an integer, "5.0" a real, "TRUE" a boolean and the rest text.
void ZebConditionDialog::_setValue(const QString& value)
{
    bool ok = false;
    const int intValue = value.toInt(&ok, 10);
    if (ok) {
        ui->rdInt->setChecked(true);
        ui->spinBoxInt->setValue(intValue);
        return;
    }
    // Uses the box's own locale, set to C in the constructor, so reading and showing agree on the
    // decimal point.
    const double doubleValue = ui->spinBoxFloat->locale().toDouble(value, &ok);
    if (ok) {
        ui->rdFloat->setChecked(true);
        ui->spinBoxFloat->setValue(doubleValue);
        return;
    }
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        ui->rdBool->setChecked(true);
        ui->chkBool->setCurrentIndex(value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 0 : 1);
        return;
    }
    ui->rdString->setChecked(true);
    ui->txtString->setText(value);
}

void ZebConditionDialog::_enableValueWidget(QWidget* enabled)
{
    for (QWidget* widget : {static_cast<QWidget*>(ui->spinBoxInt), static_cast<QWidget*>(ui->spinBoxFloat),
                            static_cast<QWidget*>(ui->chkBool), static_cast<QWidget*>(ui->txtString)})
        widget->setEnabled(widget == enabled);
}

QAbstractButton* ZebConditionDialog::_checkedValueButton() const
{
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->rdInt),
                                    static_cast<QAbstractButton*>(ui->rdFloat),
                                    static_cast<QAbstractButton*>(ui->rdBool),
                                    static_cast<QAbstractButton*>(ui->rdString)}) {
        if (button->isChecked())
            return button;
    }
    return nullptr;
}

// Gives the value as text for the checked kind, or an empty text when no button is checked.
QString ZebConditionDialog::_shownValue() const
{
    const QAbstractButton* button = _checkedValueButton();
    if (button == ui->rdInt)
        return QString::number(ui->spinBoxInt->value()); // never with group separators

    if (button == ui->rdFloat) {
        // Six decimals hold any feature's precision; the text drops the
        // zeros beyond the first decimal ("2.5", "10.0", "-0.125").
        QString text = ui->spinBoxFloat->cleanText();
        const int point = text.indexOf(QLatin1Char('.'));
        if (point >= 0) {
            // The bound point + 2 saves one digit after the point: "10.000000" has its point at 2
            // and stops at length 4, "10.0". Without that digit the evaluation would take the
            // value for an integer.
            while (text.endsWith(QLatin1Char('0')) && text.size() > point + 2)
                text.chop(1);
        }
        return text;
    }
    if (button == ui->rdBool)
        return ui->chkBool->currentText();
    if (button == ui->rdString)
        return ui->txtString->text();
    return QString();
}

// Stores two forms of the value: what the widget shows, for detecting edits, and the text as
// entered, for writing it back. "007" is shown as "7" but written back as "007" while untouched.
void ZebConditionDialog::_keepAsShown(const QString& text, const QString& valueText)
{
    m_keptText = text;
    m_keptName = ui->txtFeatureName->text();
    m_keptOperator = ui->cmbCondition->currentIndex();
    m_keptValueButton = _checkedValueButton();
    m_keptShownValue = _shownValue();
    m_keptValueText = valueText;
}
