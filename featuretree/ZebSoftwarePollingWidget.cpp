/*
 * Connects the polling table and its buttons with signals for whoever owns the window. The view
 * sits on a sorting proxy, which in turn sits on the polling model; clicks deliver proxy indexes,
 * so edits and deletions go through the proxy, which maps them to the model's rows. Edits come
 * back from the model as entryUpdated, whereas adding and deleting are reported by the button
 * handlers themselves. The on_..._... slots are connected by name in setupUi, so renaming a widget
 * or slot breaks the link without a compile error.
 */
#include "ZebSoftwarePollingWidget.h"
#include "ui_ZebSoftwarePollingWidget.h"

#include "ZebConditionDialog.h"
#include "ZebSoftwarePollingAddDialog.h"
#include "ZebSoftwarePollingDelegate.h"
#include "ZebSoftwarePollingModel.h"
#include "ZebStandardFeatureNames.h"

#include <QAction>
#include <QHeaderView>
#include <QLayout>
#include <QStyle>
#include <QMessageBox>
#include <QSortFilterProxyModel>

ZebSoftwarePollingWidget::ZebSoftwarePollingWidget(bool enabled, const QList<ZebSoftwarePollingItemInfo>& items,
                                                   QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZebSoftwarePollingWidget)
{
    ui->setupUi(this);

    m_proxy = new QSortFilterProxyModel(this);
    // The proxy must exist by now, because _setModel hands the model to it. The view keeps this
    // one proxy for good, so replacing the model later leaves the delegate and header settings in
    // place.
    _setModel(new ZebSoftwarePollingModel(items, ui->tableView));
    ui->tableView->setModel(m_proxy);
    ui->tableView->setItemDelegate(new ZebSoftwarePollingDelegate(ui->tableView));
    ui->tableView->setSortingEnabled(true);
    // Rows stay in the order they were listed until a header is clicked.
    ui->tableView->sortByColumn(-1, Qt::AscendingOrder);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);

    QHeaderView* header = ui->tableView->horizontalHeader();
    header->setStyleSheet(QStringLiteral(
        "::section {background-color: #dddddd;padding: 10px;color: black;text-align: center;"
        "font-family: arial;font-size: bold 14px; }"));
    header->setHighlightSections(false);
    // Names and conditions share the room left by the two narrow columns,
    // so every header reads in full.
    header->setSectionResizeMode(QHeaderView::Stretch);
    // The two exceptions must follow the call for all sections, which would otherwise overwrite
    // them, and need the model in place so that these sections exist.
    header->setSectionResizeMode(ZebSoftwarePollingModel::ColumnPollTime, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ZebSoftwarePollingModel::ColumnEnabled, QHeaderView::ResizeToContents);

    ui->btnDelete->setEnabled(!items.isEmpty());
    ui->btnDelete->setShortcut(QKeySequence(Qt::Key_Delete));

    m_importAction = new QAction(QIcon(QStringLiteral(":/res/icon/loadsettings.ico")), QStringLiteral("Import..."), this);
    m_exportAction = new QAction(QIcon(QStringLiteral(":/res/icon/savesettings.ico")), QStringLiteral("Export..."), this);
    // The actions are not checkable, so the bool passed on with these signals is false and carries
    // no information.
    connect(m_importAction, &QAction::triggered, this, &ZebSoftwarePollingWidget::importActionTriggered);
    connect(m_exportAction, &QAction::triggered, this, &ZebSoftwarePollingWidget::exportActionTriggered);
    ui->toolBtnImportExport->addAction(m_importAction);
    ui->toolBtnImportExport->addAction(m_exportAction);
    ui->toolBtnImportExport->setDefaultAction(m_importAction);

    // This may already run on_groupBox_toggled, but nobody outside can be connected to enable
    // during construction, so the starting state is not reported as a change.
    ui->groupBox->setChecked(enabled);

    // Wide enough at first for every header in full, with its sort mark, and
    // for the listed names and conditions (within reason).
    int headerWidth = 0;
    for (int column = 0; column < header->count(); ++column) {
        int needed = header->sectionSizeHint(column);
        if (column == ZebSoftwarePollingModel::ColumnName || column == ZebSoftwarePollingModel::ColumnCondition) {
            for (int row = 0; row < m_proxy->rowCount(); ++row) {
                const QString text = m_proxy->index(row, column).data().toString();
                // The 16 pixels are room around the text, and 320 caps what one long text may
                // claim: a text 100 wide asks for 116, one 400 wide for 320. A wider header still
                // wins.
                needed = qMax(needed, qMin(ui->tableView->fontMetrics().horizontalAdvance(text) + 16, 320));
            }
        }
        headerWidth += needed;
    }
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = ui->verticalLayout_2->contentsMargins();
    // Adds what surrounds the columns: both layouts' margins, the table's frame, one more default
    // frame on each side and a vertical scroll bar.
    const int chrome = outer.left() + outer.right() + inner.left() + inner.right() + 2 * ui->tableView->frameWidth()
        + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The window is only ever widened here, never made narrower than its present width.
    resize(qMax(width(), headerWidth + chrome), height());
}

ZebSoftwarePollingWidget::~ZebSoftwarePollingWidget()
{
    // Frees only the structure of pointers; the widgets themselves are deleted by their Qt
    // parents.
    delete ui;
}

void ZebSoftwarePollingWidget::_setModel(ZebSoftwarePollingModel* model)
{
    ZebSoftwarePollingModel* old = m_model;
    m_model = model;
    connect(m_model, &ZebSoftwarePollingModel::itemUpdated, this, &ZebSoftwarePollingWidget::entryUpdated);
    m_proxy->setSourceModel(m_model);
    // Deleted last, when the proxy has already moved to the new model. On the first call this is
    // null, which delete ignores.
    delete old;
}

void ZebSoftwarePollingWidget::setItems(const QList<ZebSoftwarePollingItemInfo>& items)
{
    if (!m_proxy)
        return;
    // Emits none of the entry signals, so the caller must already hold these entries. The enabled
    // state of the group box is left as it is.
    _setModel(new ZebSoftwarePollingModel(items, ui->tableView));
    ui->btnDelete->setEnabled(!items.isEmpty());
}

QList<ZebSoftwarePollingItemInfo> ZebSoftwarePollingWidget::items() const
{
    return m_model ? m_model->items() : QList<ZebSoftwarePollingItemInfo>();
}

void ZebSoftwarePollingWidget::on_btnAdd_clicked()
{
    ZebSoftwarePollingAddDialog dialog(standardFeatureNames, nullptr);
    if (dialog.exec() != QDialog::Accepted || !ui->tableView->model())
        return;
    const QString name = dialog.name();
    QAbstractItemModel* model = ui->tableView->model();
    // Compares whole names ignoring case, as the polling manager does, so "gain" is refused when
    // "Gain" is listed. One hit is enough, and an empty table yields none.
    const QModelIndexList found = model->match(model->index(0, ZebSoftwarePollingModel::ColumnName), Qt::DisplayRole,
                                               name, 1, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Already Exist"), name + QStringLiteral(" is already on the list"),
                                 QMessageBox::Ok);
        return;
    }
    ZebSoftwarePollingItemInfo info;
    info.name = name;
    info.pollTime = dialog.pollTime();
    info.enabled = dialog.enabled();
    info.condition = dialog.condition();
    // One complete row: a sorted view cannot move it between its columns.
    m_model->appendItem(info);
    emit entryAdded(info);
    ui->btnDelete->setEnabled(true);
}

void ZebSoftwarePollingWidget::on_btnDelete_clicked()
{
    QAbstractItemModel* model = ui->tableView->model();
    if (!model)
        return;
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedRows();
    const QModelIndex row = selected.isEmpty() ? QModelIndex() : selected.first();
    // The name has to be read before the row is removed, since the index no longer refers to the
    // entry afterwards. Without a selection the index is invalid, the name is empty and nothing is
    // removed or reported.
    const QString name = row.siblingAtColumn(ZebSoftwarePollingModel::ColumnName).data().toString();
    if (row.isValid() && model->removeRows(row.row(), 1))
        emit entryRemoved(name);
    if (model->rowCount() == 0)
        ui->btnDelete->setEnabled(false);
}

void ZebSoftwarePollingWidget::on_groupBox_toggled(bool state)
{
    emit enable(state);
}

void ZebSoftwarePollingWidget::on_tableView_clicked(QModelIndex index)
{
    if (index.column() != ZebSoftwarePollingModel::ColumnCondition)
        return;
    ZebConditionDialog dialog(index.data().toString(), nullptr);
    // Writing through the proxy reaches the model's setData, whose itemUpdated signal then leaves
    // as entryUpdated. Cancelling changes nothing.
    if (dialog.exec() == QDialog::Accepted)
        ui->tableView->model()->setData(index, dialog.condition(), Qt::EditRole);
}
