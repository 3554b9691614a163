/*
 * Lets the user choose which GenTL producers are enabled and which extra search path is used. The
 * tree is rebuilt from a producer list, and the entries read from the settings file are then laid
 * over its check marks. Edits live only in the widgets until they are saved. Reload and save each
 * set a flag, and closeEvent turns these flags into a revert, an apply or a discard, so signals to
 * the owner depend on how the window is closed.
 */
#include "ZebTLManagerWidget.h"
#include "ui_ZebTLManagerWidget.h"

#include "ZebFileDialog.h"
#include "ZebLogTrace.h"
#include "ZebSdkMetaTypes.h"
#include "ZebTLPreferredList.h"
#include "ZebTLTreeModel.h"
#include "ZebUtil.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMessageBox>

#include <cstring>

namespace {
// The length limit covers a field filled to its last byte, which has no terminating zero.
QString sdkText(const char* text)
{
    return QString::fromUtf8(text, int(qstrnlen(text, ZK_TEXT_SIZE)));
}

// For the vendor tested first, everything is enabled except models containing "MVA" or "RDMA".
// Others need an entry in the preferred list with the same file name.
bool restoreDefaultChecks(const ZK_TL_INFO& info)
{
    const QString vendor = sdkText(info.vendor);
    if (vendor.contains(QLatin1String("Korvane"), Qt::CaseInsensitive)) {
        const QString model = sdkText(info.model);
        return !model.contains(QLatin1String("MVA"), Qt::CaseInsensitive)
               && !model.contains(QLatin1String("RDMA"), Qt::CaseInsensitive);
    }
    const QString fileName = sdkText(info.fileName);
    for (const ZebTLPreferredList::Entry& entry : ZebTLPreferredList::instance().entries()) {
        // The direction matters: the entry's vendor must contain the producer's, so entry "Vendor
        // X Inc" matches producer "Vendor X", but not the reverse.
        if (entry.vendor.contains(vendor, Qt::CaseInsensitive)
            && entry.tlName.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

ZebTLManagerWidget::ZebTLManagerWidget(const QList<ZK_TL_INFO>& tlList, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZebTLManagerWidget)
{
    ui->setupUi(this);
    ui->treeView->show();
    ui->treeView->header()->hide();
    ui->treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->treeView->header()->setStretchLastSection(true);
    for (QPushButton* button : {ui->btnReload, ui->btnRestoreDefault, ui->btnSaveAndExit})
        button->setDefault(false);

    if (!ZebUtil::updateTLSettings(ZebUtil::tlSettingsDocument(), m_additionalSearchPath, m_entries)) {
        m_additionalSearchPath.clear();
        m_entries.clear();
    }
    ui->lineGenTLPath->setText(m_additionalSearchPath);
    // Must follow the loading of m_entries, because the update reads the saved check marks from
    // there.
    _onTreeviewUpdate(tlList);
    m_tlList = tlList;

    connect(ui->treeView, &QTreeView::clicked, this, &ZebTLManagerWidget::_onTreeviewItemClicked);
    connect(ui->btnRestoreDefault, &QPushButton::clicked, this, &ZebTLManagerWidget::_onTreeviewRestoreDefault);
}

ZebTLManagerWidget::~ZebTLManagerWidget()
{
    delete ui;
}

void ZebTLManagerWidget::setOpenCameraCount(int count)
{
    m_openCameraCount = count;
}

void ZebTLManagerWidget::setProducerList(const QList<ZK_TL_INFO>& tlList)
{
    _onTreeviewUpdate(tlList);
    m_tlList = tlList;
}

void ZebTLManagerWidget::_onTreeviewUpdate(const QList<ZK_TL_INFO>& tlList)
{
    ui->treeView->reset();
    // The view gets the new model before the old one is deleted, so it never points to a destroyed
    // model.
    ZebTLTreeModel* old = m_model;
    m_model = new ZebTLTreeModel(tlList, this);
    ui->treeView->setModel(m_model);
    delete old;
    ui->treeView->expandAll();
    ui->treeView->setColumnWidth(0, 300);

    // Producers without a saved entry keep the check state the model gave them.
    for (const ZebTLSettingsEntry& entry : qAsConst(m_entries)) {
        if (QStandardItem* item = findItemByPath(entry.path))
            item->setCheckState(entry.enabled ? Qt::Checked : Qt::Unchecked);
    }
}

QStandardItem* ZebTLManagerWidget::findItemByPath(const QString& path) const
{
    if (!m_model)
        return nullptr;
    // Exact: a path that merely contains another, or differs in case, is another producer.
    const QString wanted = ZebUtil::normalizePath(path);
    // Only the wanted path is normalised here, so the model must hold its paths under kPathRole in
    // the same form.
    for (QStandardItem* item : m_model->producerItems()) {
        if (item->data(ZebTLTreeModel::kPathRole).toString() == wanted)
            return item;
    }
    return nullptr;
}

void ZebTLManagerWidget::_onTreeviewItemClicked(const QModelIndex& index)
{
    // Rows without producer data leave the details of the last clicked producer on display.
    const QVariant data = index.data(ZebTLTreeModel::kInfoRole);
    if (!data.isValid())
        return;
    ZK_TL_INFO info;
    std::memset(&info, 0, sizeof info);
    if (data.canConvert<ZK_TL_INFO>() && data.userType() == qMetaTypeId<ZK_TL_INFO>())
        info = data.value<ZK_TL_INFO>();
    ui->txtTLID->setText(QStringLiteral("ID: ") + sdkText(info.id));
    ui->txtTLName->setText(QStringLiteral("Name: ") + sdkText(info.fileName));
    ui->txtTLPath->setText(QStringLiteral("Full Path: ") + sdkText(info.fullPath));
    ui->txtTLVendor->setText(QStringLiteral("Vendor: ") + sdkText(info.vendor));
    ui->txtTLVersion->setText(QStringLiteral("Version: ") + sdkText(info.version));
}

// Changes check marks only; nothing reaches the file until the user saves.
void ZebTLManagerWidget::_onTreeviewRestoreDefault()
{
    for (const ZK_TL_INFO& info : qAsConst(m_tlList)) {
        if (QStandardItem* item = findItemByPath(sdkText(info.fullPath)))
            item->setCheckState(restoreDefaultChecks(info) ? Qt::Checked : Qt::Unchecked);
    }
    if (m_model)
        emit m_model->layoutChanged();
}

void ZebTLManagerWidget::on_btnBrowse_clicked()
{
    const QString folder = ZebFileDialog::getExistingDirectory(
        this, tr("Open Directory"), QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!folder.isEmpty())
        ui->lineGenTLPath->setText(folder);
}

bool ZebTLManagerWidget::_confirmClosingCameras()
{
    return QMessageBox::question(this, QString(),
                                 QStringLiteral("This will close all the cameras. Are you sure you want to continue?"),
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void ZebTLManagerWidget::on_btnReload_clicked()
{
    if (m_openCameraCount != 0 && !_confirmClosingCameras())
        return;
    // The path is sent as typed, without saving it; closeEvent later reads the file again and
    // emits revertSettings.
    emit reload(ui->lineGenTLPath->text());
    m_reloadPending = true;
    m_openCameraCount = 0;
}

void ZebTLManagerWidget::on_btnSaveAndExit_clicked()
{
    ZebTLSettingsEntryList entries;
    if (m_model) {
        for (QStandardItem* item : m_model->producerItems()) {
            const ZK_TL_INFO info = item->data(ZebTLTreeModel::kInfoRole).value<ZK_TL_INFO>();
            ZebTLSettingsEntry entry;
            entry.name = sdkText(info.fileName);
            entry.path = sdkText(info.fullPath);
            entry.enabled = item->checkState() == Qt::Checked;
            entries << entry;
        }
    }
    // On failure the window stays open with the user's choices, and m_savedOnExit remains unset,
    // so a later close does not apply them.
    if (!ZebUtil::saveTLSettings(ZebUtil::tlSettingsDocument(), ui->lineGenTLPath->text(), entries)) {
        ZebLogTrace(ZebLogError, "%s Failed! saving %s", "ZebTLManagerWidget::on_btnSaveAndExit_clicked",
                    qPrintable(ZebUtil::tlSettingsFilePath()));
        QMessageBox::critical(this, QStringLiteral("GenTL Manager"), QStringLiteral("Saving tl_settings.xml failed!"));
        return;
    }
    // Must be set before close(), which runs closeEvent before it returns.
    m_savedOnExit = true;
    close();
}

void ZebTLManagerWidget::closeEvent(QCloseEvent* event)
{
    // A pending reload is tested first and clears both flags, so closing after Reload and then
    // Save emits revertSettings alone, not applySettings as well.
    if (m_reloadPending) {
        // Revert brings back the file on disk, OK after Reload included:
        // that save is applied here, and only once.
        m_reloadPending = false;
        m_savedOnExit = false;
        m_entries.clear();
        m_additionalSearchPath.clear();
        ZebUtil::updateTLSettings(ZebUtil::tlSettingsDocument(), m_additionalSearchPath, m_entries);
        ui->lineGenTLPath->setText(m_additionalSearchPath);
        emit revertSettings();
        m_openCameraCount = 0;
    } else if (m_savedOnExit) {
        m_savedOnExit = false;
        if (m_openCameraCount != 0 && !_confirmClosingCameras()) {
            // Declining skips applySettings and redraws the tree from m_entries, which still hold
            // the state read earlier.
            setProducerList(m_tlList);
        } else {
            m_entries.clear();
            m_additionalSearchPath.clear();
            ZebUtil::updateTLSettings(ZebUtil::tlSettingsDocument(), m_additionalSearchPath, m_entries);
            emit applySettings();
            m_openCameraCount = 0;
        }
    } else {
        // Closing without saving discards changed check marks by rebuilding the tree, so a widget
        // shown again starts from m_entries.
        setProducerList(m_tlList);
    }
    QWidget::closeEvent(event);
}
