#include "ZebFileAccess.h"
#include "ui_ZebFileAccess.h"

#include "ZebCameraFileList.h"
#include "ZebFeatureManager.h"
#include "ZebFileDialog.h"
#include "ZebFileTask.h"
#include "ZebLogTrace.h"
#include "ZebSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidgetItem>
#include <QtConcurrent>

namespace {
const QString kFirmware = QStringLiteral("Firmware");
const QString kUserfile = QStringLiteral("Userfile");
const QString kDirectory = QStringLiteral("Directory");
const QString kFolderKey = QStringLiteral("fileAccessFileDir");
const QString kReplaceTitle = QStringLiteral("Replace or Skip Files ");
const QString kFirmwareTitle = QStringLiteral("Firmware Update");
} // namespace

ZebFileAccess::ZebFileAccess(ZebFeatureManager* deviceFeatures, ZebFeatureManager* remoteDeviceFeatures,
                             const QString& cameraId, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ZebFileAccess)
    , remoteDeviceFeatures(remoteDeviceFeatures)
    , deviceFeatures(deviceFeatures)
{
    ui->setupUi(this);
    ui->treeWidget->hide();
    ui->treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->fileAccessProgressBar->setRange(0, 100);
    ui->fileAccessProgressBar->setValue(0);
    // The footer shows only its header, whole.
    QTreeWidget* footer = ui->treeWidget_2;
    footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer->setFixedHeight(footer->header()->sizeHint().height() + 2 * footer->frameWidth());

    // Without a selector the window stays the bare form and only hides when closed.
    if (!remoteDeviceFeatures->FindByName(QStringLiteral("FileSelector")))
        return;
    m_wired = true;
    _fillSelector();
    setWindowTitle(QStringLiteral("File Access Control (") + cameraId + QLatin1Char(')'));
    m_callbackRegistered = deviceFeatures->_registerCallback() == 0;

    connect(&watcher, &QFutureWatcher<void>::finished, this, &ZebFileAccess::finishTask);
    connect(deviceFeatures, &ZebFeatureManager::updateTransferProcess, this, &ZebFileAccess::progressBar_valueChanged);
    connect(this, &ZebFileAccess::deviceReset, this, &ZebFileAccess::setDeviceReset);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    ui->treeWidget->setDragEnabled(false);
    lastFolder = ZebSettings::instance().value(kDirectory, kFolderKey, QVariant()).toString();
    ui->treeWidget->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size")});
    ui->treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeWidget, &QWidget::customContextMenuRequested, this, &ZebFileAccess::prepareMenu);

    m_saveAsAction = new QAction(QIcon(QStringLiteral(":/res/icon/save.png")), tr("&Save As..."), this);
    m_saveAsAction->setStatusTip(tr("Save As"));
    connect(m_saveAsAction, &QAction::triggered, this, &ZebFileAccess::SaveFileAs);

    _shrink();
    _refreshFileList();
}

ZebFileAccess::~ZebFileAccess()
{
    _unhook();
    delete ui;
}

void ZebFileAccess::releaseCamera()
{
    _unhook();
    deviceFeatures = nullptr;
    remoteDeviceFeatures = nullptr;
    m_wired = false;
    _setControlsEnabled(false);
}

void ZebFileAccess::_unhook()
{
    if (!deviceFeatures)
        return;
    // No progress call reaches the window while it waits below.
    if (m_callbackRegistered)
        deviceFeatures->_forwardToSdk(deviceFeatures, &ZebFeatureManager::_fileAccessCallback);
    m_callbackRegistered = false;
    disconnect(&watcher, nullptr, this, nullptr);
    if (m_task)
        m_task->cancel();
    future.waitForFinished();
    m_task.reset();
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_waitCursor = false;
    disconnect(deviceFeatures, &ZebFeatureManager::updateTransferProcess, this,
               &ZebFileAccess::progressBar_valueChanged);
    disconnect(this, &ZebFileAccess::deviceReset, this, &ZebFileAccess::setDeviceReset);
}

QString ZebFileAccess::_fileSizeText(qint64 bytes)
{
    const double x = double(bytes);
    const auto text = [](double value, const char* unit) {
        return QString::number(value, 'g', 3) + QLatin1String(unit);
    };
    if (x >= 1073741824.0)
        return text(x / 1073741824.0, " GB");
    if (x >= 1048576.0)
        return text(x / 1048576.0, " MB");
    if (x >= 1024.0)
        return text(x / 1024.0, " KB");
    if (bytes > 0)
        return text(x, " Bytes");
    return QStringLiteral("0 Bytes");
}

void ZebFileAccess::_fillSelector()
{
    if (ui->comboBox->count() != 0)
        return;
    const ZK_HANDLE selector = remoteDeviceFeatures->FindByName(QStringLiteral("FileSelector"));
    QString name;
    qint64 value = 0;
    // The first entry becomes current and is written to the camera at once.
    for (uint32_t i = 0; remoteDeviceFeatures->EnumSubFeatures(selector, i, name, value); ++i)
        ui->comboBox->addItem(name);
}

void ZebFileAccess::_shrink()
{
    layout()->activate();
    resize(QSize(100, 100).expandedTo(minimumSize()).expandedTo(minimumSizeHint()));
}

void ZebFileAccess::_growToFit()
{
    // The progress rows come and go; the list keeps its room.
    layout()->activate();
    const QSize needed = size().expandedTo(minimumSizeHint());
    if (needed != size())
        resize(needed);
}

void ZebFileAccess::_setControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnSave, ui->btnDelete, ui->btnUpload,
                                                      ui->btnFirwUpgrade, ui->comboBox})
        w->setEnabled(enabled);
    if (m_saveAsAction)
        m_saveAsAction->setEnabled(enabled);
}

void ZebFileAccess::on_comboBox_currentIndexChanged(int)
{
    if (!remoteDeviceFeatures)
        return;
    const QString entry = ui->comboBox->currentText();
    remoteDeviceFeatures->SetValueEnum(QStringLiteral("FileSelector"), entry, true);
    if (entry == kFirmware) {
        ui->btnUpload->hide();
        ui->btnFirwUpgrade->show();
        ui->btnSave->setEnabled(false);
        ui->btnDelete->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{ui->label, ui->treeWidget, ui->btnSave, ui->btnDelete,
                                                          ui->treeWidget_2})
            w->hide();
        _shrink();
        return;
    }
    ui->btnFirwUpgrade->hide();
    ui->btnUpload->show();
    ui->btnSave->setEnabled(true);
    ui->btnDelete->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->label, ui->treeWidget, ui->btnSave, ui->btnDelete})
        w->show();
    _refreshFileList();
}

void ZebFileAccess::_refreshFileList()
{
    if (!remoteDeviceFeatures)
        return; // the camera is gone: the controls stay off
    ui->btnUpload->setEnabled(true);
    ui->comboBox->setEnabled(true);
    ui->btnFirwUpgrade->setEnabled(true);
    if (m_saveAsAction)
        m_saveAsAction->setEnabled(true);
    ui->label_6->hide();
    ui->fileAccessProgressBar->hide();
    ui->label_3->hide();
    ui->treeWidget_2->clear();
    ui->treeWidget->clear();

    if (!remoteDeviceFeatures->FindByName(QStringLiteral("FileSelector")))
        return;
    const ZebCameraFileList list = ZebCameraFileList::read(remoteDeviceFeatures);
    for (const ZebCameraFileList::File& file : list.files()) {
        auto* item = new QTreeWidgetItem(ui->treeWidget);
        item->setText(0, file.name);
        if (file.hasSize)
            item->setText(1, ZebCameraFileList::sizeCellText(file.size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    const int count = list.count();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->treeWidget_2, ui->treeWidget, ui->btnSave, ui->btnDelete})
        w->setVisible(count != 0);

    const QString freeText = QStringLiteral("Filesystem Free Size (") + _fileSizeText(qint64(list.freeSize()))
                             + QStringLiteral(" )");
    const QString countText = QString::number(count) + (count == 1 ? QStringLiteral(" element")
                                                                   : QStringLiteral(" elements"));
    ui->treeWidget_2->setHeaderLabels({countText, freeText});
    ui->treeWidget_2->resizeColumnToContents(0);

    const QString entry = ui->comboBox->currentText();
    if (entry == kFirmware) {
        ui->btnUpload->hide();
        ui->btnFirwUpgrade->show();
        for (QWidget* w : std::initializer_list<QWidget*>{ui->btnSave, ui->btnDelete, ui->label, ui->treeWidget,
                                                          ui->treeWidget_2})
            w->hide();
        _shrink();
    } else {
        ui->btnFirwUpgrade->hide();
        ui->btnUpload->show();
        ui->btnSave->setEnabled(true);
        ui->btnDelete->setEnabled(true);
        ui->label->show();
        ui->treeWidget_2->show();
        if (entry == kUserfile) {
            ui->btnSave->setText(QStringLiteral("Download Selected Files"));
            ui->btnDelete->setText(QStringLiteral("Delete Selected Files"));
            ui->btnUpload->setText(QStringLiteral("Upload Files To Camera"));
            if (count == 0)
                _shrink();
        } else {
            for (QWidget* w : std::initializer_list<QWidget*>{ui->treeWidget_2, ui->treeWidget, ui->label,
                                                              ui->btnDelete})
                w->hide();
            ui->btnSave->setText(QStringLiteral("Download File"));
            ui->btnUpload->setText(QStringLiteral("Upload File"));
            ui->btnSave->show();
            ui->btnUpload->show();
            _shrink();
        }
    }
    ui->treeWidget->resizeColumnToContents(0);
}

QString ZebFileAccess::_startFolder() const
{
    return ZebSettings::instance().value(kDirectory, kFolderKey, QVariant()).toString();
}

void ZebFileAccess::_storeFolder(const QString& folder, const QString& comparedWith, bool keep)
{
    if (folder == comparedWith)
        return;
    ZebSettings::instance().setValue(kDirectory, kFolderKey, folder);
    if (keep)
        lastFolder = folder;
}

void ZebFileAccess::_startTask(const std::function<void(ZebFileTask&)>& body)
{
    if (!m_wired)
        return; // the camera went while a dialog was open
    m_task = std::make_shared<ZebFileTask>(deviceFeatures);
    transferTotal = 0;
    m_transferFile.clear();
    std::shared_ptr<ZebFileTask> task = m_task;
    future = QtConcurrent::run([task, body] { body(*task); });
    watcher.setFuture(future);
    _setControlsEnabled(false);
}

void ZebFileAccess::on_btnSave_clicked()
{
    if (!m_wired)
        return;
    const QString selector = ui->comboBox->currentText();
    if (selector != kUserfile) {
        // A single-file entry is reached by the entry alone.
        m_saveAsAction->setData(QString());
        SaveFileAs();
        return;
    }
    const QString folder = ZebFileDialog::getExistingDirectory(nullptr, QStringLiteral("Save Files"), _startFolder(),
                                                               QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    QStringList names;
    for (QTreeWidgetItem* item : ui->treeWidget->selectedItems())
        names << item->text(0);

    QStringList clashes, download;
    for (const QString& name : qAsConst(names)) {
        const QString path = ZebFileTask::localPathFor(folder, name);
        if (!path.isEmpty() && QFileInfo::exists(path))
            clashes << name;
        else
            download << name;
    }
    bool askEach = clashes.size() == 1;
    if (clashes.size() > 1) {
        const QString text = QStringLiteral("Destination has ") + QString::number(clashes.size())
                             + QStringLiteral(" files with the same names\nReplace all files in the destination\n");
        const auto answer = QMessageBox::warning(this, kReplaceTitle, text,
                                                 QMessageBox::Yes | QMessageBox::NoToAll | QMessageBox::Cancel,
                                                 QMessageBox::NoButton);
        if (answer == QMessageBox::Yes)
            download = names;
        askEach = answer == QMessageBox::NoToAll;
    }
    if (askEach) {
        for (const QString& name : qAsConst(clashes)) {
            const auto answer = QMessageBox::warning(this, kReplaceTitle,
                                                     QStringLiteral("Replace the file ") + name
                                                         + QStringLiteral(" in the destination"),
                                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                     QMessageBox::NoButton);
            if (answer == QMessageBox::Yes)
                download << name;
            else if (answer != QMessageBox::No)
                break;
        }
    }
    if (!download.isEmpty()) {
        m_taskHeading = QStringLiteral("Download failed:");
        _startTask([download, folder](ZebFileTask& task) { task.downloadFiles(download, folder); });
    }
    _storeFolder(QFileInfo(folder).absolutePath(), lastFolder, true);
}

void ZebFileAccess::SaveFileAs()
{
    if (!m_wired)
        return;
    const QString start = _startFolder();
    const QString path = ZebFileDialog::getSaveFileName(nullptr, QStringLiteral("Download File As"), start,
                                                        QStringLiteral("*"));
    if (path.isEmpty())
        return;
    _storeFolder(QFileInfo(path).absolutePath(), start, false);
    const QString cameraFile = m_saveAsAction->data().toString();
    const QString selector = ui->comboBox->currentText();
    m_taskHeading = QStringLiteral("Save failed:");
    _startTask([path, cameraFile, selector](ZebFileTask& task) { task.saveFileAs(path, cameraFile, selector); });
}

void ZebFileAccess::on_btnUpload_clicked()
{
    if (!m_wired)
        return;
    ui->fileAccessProgressBar->hide();
    const QStringList paths =
        ZebFileDialog::getOpenFileNames(nullptr, QStringLiteral("Upload Files"), _startFolder(), QString());
    if (paths.isEmpty())
        return;
    const QString selector = ui->comboBox->currentText();
    m_taskHeading = QStringLiteral("Upload failed:");
    _startTask([paths, selector](ZebFileTask& task) { task.uploadFiles(paths, selector); });
    _storeFolder(QFileInfo(paths.first()).absolutePath(), lastFolder, true);
}

void ZebFileAccess::on_btnFirwUpgrade_clicked()
{
    if (!m_wired)
        return;
    ui->fileAccessProgressBar->hide();
    const QString path = ZebFileDialog::getOpenFileName(nullptr, QStringLiteral("Firmware Upgrade"), _startFolder(),
                                                        QStringLiteral("ge3 (*.ge3)"));
    if (path.isEmpty() || !m_wired)
        return;
    ui->label_6->setText(QStringLiteral("firmware update might take more than one minute."));
    ui->label_6->show();
    ui->label->hide();
    _growToFit();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    m_taskHeading.clear(); // the firmware task has boxes of its own
    _startTask([path](ZebFileTask& task) { task.uploadFiles({path}, kFirmware); });
    _storeFolder(QFileInfo(path).absolutePath(), lastFolder, true);
}

void ZebFileAccess::on_btnDelete_clicked()
{
    if (!m_wired)
        return;
    ui->btnDelete->setFocus();
    const QList<QTreeWidgetItem*> selected = ui->treeWidget->selectedItems();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnSave, ui->btnDelete, ui->btnUpload, ui->comboBox})
        w->setEnabled(false);
    if (selected.isEmpty()) {
        _refreshFileList();
        return;
    }
    const QString text = selected.size() == 1
                             ? QStringLiteral("Are you sure you want to delete this file ?\n")
                             : QStringLiteral("Are you sure you want to delete the selected files ?\n");
    if (QMessageBox::warning(nullptr, QStringLiteral("Delete Files"), text, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::NoButton)
        != QMessageBox::Yes) {
        _refreshFileList();
        return;
    }
    if (!m_wired)
        return; // the camera went while the box was open
    const QString selector = ui->comboBox->currentText();
    QStringList failed;
    for (QTreeWidgetItem* item : selected) {
        const QString name = item->text(0);
        if (!deviceFeatures->DeviceDeleteFile(name, selector))
            failed << name;
    }
    _refreshFileList();
    _reportFailures(QStringLiteral("Delete failed:"), failed, {});
}

void ZebFileAccess::_reportFailures(const QString& heading, const QStringList& failed, const QStringList& notSent)
{
    if (failed.isEmpty() && notSent.isEmpty())
        return;
    const QByteArray what = heading.toUtf8();
    for (const QString& name : failed) {
        const QByteArray text = name.toUtf8();
        ZebLogTrace(ZebLogError, "%s %s %s", "ZebFileAccess::finishTask", what.constData(), text.constData());
    }
    QStringList lines{heading};
    lines << failed;
    if (!notSent.isEmpty())
        lines << QStringLiteral("Not sent:") << notSent;
    QMessageBox::warning(this, QStringLiteral("File Access"), lines.join(QLatin1Char('\n')));
}

void ZebFileAccess::finishTask()
{
    if (!m_task)
        return;
    const std::shared_ptr<ZebFileTask> task = std::move(m_task);
    m_task.reset();
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    if (m_taskHeading.isEmpty()) {
        if (task->isCancelled() || !task->failed().isEmpty()) {
            QMessageBox::information(this, kFirmwareTitle,
                                     QStringLiteral("<p align='center'>Error occurs during firmware update<br>"),
                                     QMessageBox::Ok);
        } else {
            QMessageBox::information(this, kFirmwareTitle,
                                     QStringLiteral("<p align='center'>Firmware Update successful!<br>")
                                         + QStringLiteral("The camera will be reset to take effect</p>"),
                                     QMessageBox::Ok);
            emit deviceReset();
        }
        _refreshFileList();
        return;
    }
    _refreshFileList();
    _reportFailures(m_taskHeading, task->failed(), task->notSent());
}

void ZebFileAccess::progressBar_valueChanged(qlonglong remaining, QString fileName, QString fileOperation)
{
    // A report of another file starts that file's bar, even when the last one stopped short.
    if (fileName != m_transferFile)
        transferTotal = 0;
    ui->fileAccessProgressBar->show();
    ui->label_3->show();
    _growToFit();
    if (transferTotal != 0) {
        const qint64 percent = (transferTotal - remaining) * 100 / transferTotal;
        ui->fileAccessProgressBar->setValue(int(qBound<qint64>(0, percent, 100)));
        if (percent >= 100)
            transferTotal = 0;
        return;
    }
    ui->label_3->setText(fileOperation + QStringLiteral(": ") + fileName);
    m_transferFile = fileName;
    transferTotal = remaining;
    // Nothing left (an empty file, or the closing report of a finished one): the bar is full.
    ui->fileAccessProgressBar->setValue(remaining <= 0 ? 100 : 0);
}

void ZebFileAccess::setDeviceReset()
{
    if (!remoteDeviceFeatures)
        return;
    remoteDeviceFeatures->SetValue(QStringLiteral("DeviceReset"), 1, false);
}

void ZebFileAccess::prepareMenu(QPoint pos)
{
    ui->treeWidget->clearSelection();
    QTreeWidgetItem* item = ui->treeWidget->itemAt(pos);
    // Nothing under the click: no file to save.
    if (!item)
        return;
    item->setSelected(true);
    m_saveAsAction->setData(item->text(0));
    QMenu menu(this);
    menu.addAction(m_saveAsAction);
    menu.exec(ui->treeWidget->viewport()->mapToGlobal(pos));
}
