#include "ZebSoftwarePollingAddDialog.h"
#include "ui_ZebSoftwarePollingAddDialog.h"

#include "ZebConditionDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStyle>
#include <QPushButton>
#include <QStringListModel>

ZebSoftwarePollingAddDialog::ZebSoftwarePollingAddDialog(const QStringList& names, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ZebSoftwarePollingAddDialog)
{
    ui->setupUi(this);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);

    auto* completer = new QCompleter(this);
    completer->setModel(new QStringListModel(names, completer));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    ui->txtName->setCompleter(completer);
    // The pop-up shows whole names even where they are wider than the field.
    int longest = 0;
    for (const QString& name : names)
        longest = qMax(longest, completer->popup()->fontMetrics().horizontalAdvance(name));
    const int popupWidth = longest + completer->popup()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
    completer->popup()->setMinimumWidth(qMin(popupWidth, 480));
    connect(ui->txtName, &QLineEdit::textChanged, this, &ZebSoftwarePollingAddDialog::_onFeatureNameTextChange);

    // 269 by 145, grown where the font needs more room.
    resize(size().expandedTo(sizeHint()));
}

ZebSoftwarePollingAddDialog::~ZebSoftwarePollingAddDialog()
{
    delete ui;
}

QString ZebSoftwarePollingAddDialog::name() const
{
    return ui->txtName->text();
}

int ZebSoftwarePollingAddDialog::pollTime() const
{
    return ui->spinBoxPollTime->value();
}

bool ZebSoftwarePollingAddDialog::enabled() const
{
    return ui->chkEnabled->isChecked();
}

QString ZebSoftwarePollingAddDialog::condition() const
{
    return ui->txtCondition->text();
}

void ZebSoftwarePollingAddDialog::_enableOk(const QString& text)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
}

void ZebSoftwarePollingAddDialog::_onFeatureNameTextChange(QString text)
{
    _enableOk(text);
}

void ZebSoftwarePollingAddDialog::on_txtName_textChanged(QString text)
{
    _enableOk(text);
}

void ZebSoftwarePollingAddDialog::on_btnCondition_clicked()
{
    ZebConditionDialog dialog(QString(), nullptr);
    if (dialog.exec() == QDialog::Accepted)
        ui->txtCondition->setText(dialog.condition());
}
