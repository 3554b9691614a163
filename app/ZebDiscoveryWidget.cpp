/*
 * Lets the user search for cameras by transport layer and pick one to open. Camera lists arrive
 * through the controller's signal and go into the tree model of their type, while the type box
 * decides which model is shown. Camera Link takes another path: a search lists only ports, and a
 * probe of the chosen port looks for cameras. A selected row holds back every tree update, so
 * stopping or refreshing a search clears the selection first. Models and controller are built by
 * initialize and dropped by reset.
 */
#include "ZebDiscoveryWidget.h"
#include "ZebWaitCursor.h"
#include "ui_ZebDiscoveryWidget.h"

#include "ZebCameraManager.h"
#include "ZebDiscoverTreeItem.h"
#include "ZebDiscoverTreeModel.h"
#include "ZebDiscoveryController.h"
#include "ZebSettings.h"
#include "ZebUtil.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalBlocker>
#include <QSysInfo>

#include <cstring>

namespace {

// Shared by all instances in the process. The first index change comes from filling the type box,
// not from the user, and must not overwrite the stored type.
bool g_firstTypeChange = true;
bool g_firstShow = true;

constexpr uint32_t kInterfaceTimeoutMs = 1000;
constexpr uint32_t kCameraTimeoutMs = 300;
constexpr uint32_t kCameraLinkInterfaceTimeoutMs = 5000;

const QString kSettingsGroup = QStringLiteral("Settings");

// Decides whose interfaces go into the port box. The match is case-sensitive and covers the whole
// string.
bool isCameraLinkExact(const QString& tlType)
{
    return tlType == QLatin1String("CL") || tlType == QLatin1String("CLHS");
}

} // namespace

const char* const ZebDiscoveryWidget::kIpConfigToolFile = "ZKIPConfig-x86_64";

ZebDiscoveryWidget::ZebDiscoveryWidget(const QList<ZebCameraManager*>& managers, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZebDiscoveryWidget)
{
    // Besides creating the widgets, setupUi connects the slots named on_, object name, signal
    // name. Renaming such a slot or its widget breaks the connection without a compile error.
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    hide();

    ui->treeViewDiscover->hide();
    ui->lblDiscoverStatus->show();
    // Kept before setNoTransportLayerReason can replace the label's text, so that an empty reason
    // can bring it back.
    m_noCameraText = ui->lblDiscoverStatus->text();
    ui->grpCLOptions->hide();
    ui->btnRefresh->hide();
    // A maximum equal to the default minimum of 0 turns the bar into a busy indicator without a
    // percentage.
    ui->pbDiscoveryProgress->setMaximum(0);
    // A scroll area's mouse events go to its viewport, so a filter on the view itself would miss
    // the presses.
    ui->treeViewDiscover->viewport()->installEventFilter(this);

    auto* tlSettingsAction =
        new QAction(QIcon(QStringLiteral(":/res/icon/tools.png")), QStringLiteral("TL Settings..."), this);
    connect(tlSettingsAction, &QAction::triggered, this, &ZebDiscoveryWidget::actionShowTLManagerWidget);
    auto* ipConfigAction = new QAction(QStringLiteral("IP Config Tool..."), this);
    connect(ipConfigAction, &QAction::triggered, this, &ZebDiscoveryWidget::_onShowIPConfigTool);

    // Connected before initialize runs, because filling the type box has to fire this slot to show
    // the first model.
    connect(ui->cmbCameraType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZebDiscoveryWidget::_onCameraTypeChange);

    ui->toolBtnSettings->addAction(tlSettingsAction);
    ui->toolBtnSettings->addAction(ipConfigAction);
    ui->toolBtnSettings->setDefaultAction(tlSettingsAction);

    // Nothing is searched yet; the first show does that.
    initialize(managers, false);
}

ZebDiscoveryWidget::~ZebDiscoveryWidget()
{
    // Has to come before ui is deleted, since reset still works on the widgets.
    reset();
    delete ui;
}

// A controller from an earlier call must be dropped with reset first, because m_controller is
// simply overwritten here.
void ZebDiscoveryWidget::initialize(const QList<ZebCameraManager*>& managers, bool discoverNow)
{
    const int rememberedIndex = ui->cmbCameraType->currentIndex();

    QStringList names;
    for (ZebCameraManager* manager : managers)
        names.append(manager ? ZebDiscoveryController::tlTypeOf(manager) : QString());
    ui->treeViewDiscover->setModelNames(names);

    m_controller = new ZebDiscoveryController(managers, this);
    connect(m_controller, &ZebDiscoveryController::discoveredCameraListChanged, this,
            &ZebDiscoveryWidget::_onDiscoveredCameraChanged);

    // The models must exist by now: each index change while the box fills makes the tree show the
    // model of that type.
    _fillCameraTypes(m_controller->managers());

    if (discoverNow)
        _discoverAll();
    // Opened from this window's own button: the new managers follow hot-plug
    // at once, as they would after a show.
    if (isVisible()) {
        for (ZebCameraManager* manager : m_controller->nonCameraLinkManagers())
            m_controller->restartDiscovery(ZebDiscoveryController::tlTypeOf(manager));
    }

    // On a later call the refill itself fires the change slot, which stores the first type as the
    // last used one. The index taken before the refill restores the user's choice; for 0 or -1 the
    // choice made by the fill stands.
    if (rememberedIndex > 0 && rememberedIndex < managers.size())
        ui->cmbCameraType->setCurrentIndex(rememberedIndex);
}

void ZebDiscoveryWidget::reset()
{
    ui->treeViewDiscover->setModelNames(QStringList());
    ui->treeViewDiscover->hide();
    ui->lblDiscoverStatus->show();
    ui->btnOk->setEnabled(false);
    if (m_controller) {
        // Cut off before deletion, so that nothing the controller emits while it goes down reaches
        // this window. The null check lets reset run repeatedly.
        disconnect(m_controller, nullptr, this, nullptr);
        delete m_controller;
        m_controller = nullptr;
    }
}

void ZebDiscoveryWidget::setNoTransportLayerReason(const QString& reason)
{
    ui->lblDiscoverStatus->setWordWrap(true);
    ui->lblDiscoverStatus->setText(reason.isEmpty() ? m_noCameraText
                                                    : QStringLiteral("No enabled transport layer: ") + reason);
    ui->cmbCameraType->setEnabled(reason.isEmpty());
}

void ZebDiscoveryWidget::removeCamera(const QString& key)
{
    ui->treeViewDiscover->removeCamera(_currentType(), key);
}

QString ZebDiscoveryWidget::_currentType() const
{
    return ui->cmbCameraType->currentData(Qt::UserRole).toString();
}

void ZebDiscoveryWidget::_fillCameraTypes(const QList<ZebCameraManager*>& managers)
{
    ui->cmbCameraType->clear();
    for (ZebCameraManager* manager : managers) {
        if (!manager)
            continue;
        const QString tlType = ZebDiscoveryController::tlTypeOf(manager);
        bool listed = false;
        // Several managers of one type share a single entry, and the loop ends at the first match.
        for (int i = 0; i < ui->cmbCameraType->count() && !listed; ++i)
            listed = ui->cmbCameraType->itemData(i, Qt::UserRole).toString() == tlType;
        if (!listed)
            ui->cmbCameraType->addItem(ZebUtil::tlTypeDisplayName(tlType), tlType);
    }

    // Read only after the box is filled: the process's first index change is not stored, so the
    // saved type is still there. With the entries CL and GEV and a stored "gev", the loop below
    // gives index 1; a type that is not listed gives 0.
    const QString lastUsed =
        ZebSettings::instance().value(kSettingsGroup, QStringLiteral("LastUsedTLType"), QStringLiteral("GEV")).toString();
    int current = 0;
    for (int i = 0; i < ui->cmbCameraType->count(); ++i) {
        if (ui->cmbCameraType->itemData(i, Qt::UserRole).toString().compare(lastUsed, Qt::CaseInsensitive) == 0) {
            current = i;
            break;
        }
    }
    if (ui->cmbCameraType->count() > 0)
        ui->cmbCameraType->setCurrentIndex(current);
}

void ZebDiscoveryWidget::_fillCameraLinkPorts(const ZebInterfaceInfoList& interfaces)
{
    const QString lastUsed =
        ZebSettings::instance().value(kSettingsGroup, QStringLiteral("LastUsedCLPort"), QString()).toString();
    int current = 0;
    {
        // Filled afresh each time, each port once; the user's last port stays stored.
        const QSignalBlocker blocker(ui->cmbCLPortID);
        ui->cmbCLPortID->clear();
        QStringList ids;
        for (const ZK_INTERFACE_INFO& info : interfaces) {
            const QString id(info.id);
            if (ids.contains(id))
                continue;
            ids.append(id);
            const QString text(info.displayName);
            ui->cmbCLPortID->addItem(text, QVariant::fromValue(info));
            // The port is recognised by its display text, because that is what the box's change
            // slot stores. If two ports share the text, the later one wins.
            if (text == lastUsed)
                current = ui->cmbCLPortID->count() - 1;
        }
    }
    // Signals work again here. With ports A and B and a stored B, the index moves from 0 to 1 and
    // the slot stores B once more. With a stored C that is absent, the index stays 0, no signal
    // fires and C remains stored for the next time.
    if (ui->cmbCLPortID->count() > 0)
        ui->cmbCLPortID->setCurrentIndex(current);
}

void ZebDiscoveryWidget::_discoverOnce(ZebCameraManager* manager, ZebInterfaceInfoList& interfaces)
{
    // For Camera Link only the ports are listed; its cameras are looked for by the probe button
    // alone.
    if (ZebDiscoveryController::isCameraLinkType(ZebDiscoveryController::tlTypeOf(manager))) {
        manager->DiscoverInterfaces(interfaces, kCameraLinkInterfaceTimeoutMs);
        return;
    }
    manager->DiscoverInterfaces(interfaces, kInterfaceTimeoutMs);
    ZebCameraInfoList cameras;
    for (const ZK_INTERFACE_INFO& info : qAsConst(interfaces))
        manager->DiscoverCameras(info, cameras, kCameraTimeoutMs);
    // Sent in the manager's name and once for all interfaces, since every update of a tree model
    // replaces its whole content. An empty list is sent too, so a search without a result is also
    // reported.
    emit manager->cameraDiscovered(cameras);
}

void ZebDiscoveryWidget::_discoverAll()
{
    if (!m_controller)
        return;
    ZebInterfaceInfoList ports;
    bool cameraLink = false;
    for (ZebCameraManager* manager : m_controller->managers()) {
        if (!manager)
            continue;
        ZebInterfaceInfoList interfaces;
        _discoverOnce(manager, interfaces);
        if (isCameraLinkExact(ZebDiscoveryController::tlTypeOf(manager))) {
            ports += interfaces;
            cameraLink = true;
        }
    }
    // Ports of all matching managers are gathered first, because each fill clears the box. Without
    // such a manager the box is left alone; with one that has no ports it ends up empty.
    if (cameraLink)
        _fillCameraLinkPorts(ports);
}

void ZebDiscoveryWidget::_stopDiscovery(const QList<ZebCameraManager*>& managers)
{
    if (m_controller) {
        for (ZebCameraManager* manager : managers) {
            if (manager)
                m_controller->stopDiscovery(ZebDiscoveryController::tlTypeOf(manager));
        }
    }
    // Done even without a controller: a selection left behind would block the next camera list.
    if (QItemSelectionModel* selection = ui->treeViewDiscover->selectionModel())
        selection->clearSelection();
}

void ZebDiscoveryWidget::_showTreeOrStatus(const QString& tlType)
{
    // Tree, status label and OK button are switched together, so they agree. OK depends on the
    // model having rows, not on a selection.
    if (ui->treeViewDiscover->isModelEmpty(tlType)) {
        ui->treeViewDiscover->hide();
        ui->lblDiscoverStatus->show();
        ui->btnOk->setEnabled(false);
    } else {
        ui->treeViewDiscover->show();
        ui->lblDiscoverStatus->hide();
        ui->btnOk->setEnabled(true);
    }
}

void ZebDiscoveryWidget::_onCameraTypeChange(int index)
{
    // Clearing the box sends index -1, which gives an empty type name.
    const QString tlType = index >= 0 ? ui->cmbCameraType->itemData(index, Qt::UserRole).toString() : QString();
    const bool cameraLink = ZebDiscoveryController::isCameraLinkType(tlType);
    ui->grpCLOptions->setVisible(cameraLink);
    // A refresh would bring no cameras for Camera Link, as _discoverOnce stops at its ports.
    ui->btnRefresh->setVisible(!cameraLink);
    ui->pbDiscoveryProgress->hide();
    ui->treeViewDiscover->showModel(tlType);
    _showTreeOrStatus(tlType);
    if (g_firstTypeChange)
        g_firstTypeChange = false;
    else
        ZebSettings::instance().setValue(kSettingsGroup, QStringLiteral("LastUsedTLType"), tlType);
}

void ZebDiscoveryWidget::_onDiscoveredCameraChanged(const QString& tlType, const ZebCameraInfoList& cameras)
{
    QItemSelectionModel* selection = ui->treeViewDiscover->selectionModel();
    // After reset the view has no model, so a late list is dropped here.
    if (!selection || !qobject_cast<ZebDiscoverTreeModel*>(ui->treeViewDiscover->model()))
        return;
    // An update rebuilds the model and would take the selected camera from under the user. The
    // list is dropped, not queued, whichever type it belongs to.
    if (selection->hasSelection())
        return;
    ui->treeViewDiscover->updateModel(tlType, cameras);
    if (tlType == _currentType())
        _showTreeOrStatus(tlType);
}

void ZebDiscoveryWidget::on_btnRefresh_clicked()
{
    if (QItemSelectionModel* selection = ui->treeViewDiscover->selectionModel())
        selection->clearSelection();
    const ZebWaitCursor waitCursor;
    if (!m_controller)
        return;
    const QString tlType = _currentType();
    for (ZebCameraManager* manager : m_controller->managers()) {
        if (manager && ZebDiscoveryController::tlTypeOf(manager).compare(tlType, Qt::CaseInsensitive) == 0) {
            ZebInterfaceInfoList interfaces;
            _discoverOnce(manager, interfaces);
        }
    }
}

void ZebDiscoveryWidget::on_btnCLProbeDevice_clicked()
{
    ZK_INTERFACE_INFO port;
    const QVariant data = ui->cmbCLPortID->currentData(Qt::UserRole);
    if (data.canConvert<ZK_INTERFACE_INFO>())
        port = data.value<ZK_INTERFACE_INFO>();
    else
        std::memset(&port, 0, sizeof port);

    ZebCameraInfoList cameras;
    {
        const ZebWaitCursor waitCursor;
        if (m_controller)
            m_controller->probeCameras(QStringLiteral("CL"), port, cameras);
    }
    _onDiscoveredCameraChanged(QStringLiteral("CL"), cameras);
}

void ZebDiscoveryWidget::on_cmbCLPortID_currentIndexChanged(const QString& arg1)
{
    ZebSettings::instance().setValue(kSettingsGroup, QStringLiteral("LastUsedCLPort"), arg1);
}

QModelIndex ZebDiscoveryWidget::_cameraNode(const QModelIndex& index)
{
    // Maps a clicked row to its camera: the model row stands for itself, an info row for its
    // parent. A blank spot has an invalid index without data and so falls through to the invalid
    // result.
    const QString kind = index.data(ZebDiscoverTreeItem::NodeKindRole).toString();
    if (kind.compare(ZebDiscoverTreeItem::kDeviceModelNode, Qt::CaseInsensitive) == 0)
        return index;
    if (kind.compare(ZebDiscoverTreeItem::kDeviceInfoNode, Qt::CaseInsensitive) == 0)
        return index.parent();
    return QModelIndex();
}

bool ZebDiscoveryWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The view toggles the pressed row before the click arrives, so the
    // click decides by the selection as it was at the press.
    if (watched == ui->treeViewDiscover->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        const QModelIndex camera = _cameraNode(ui->treeViewDiscover->indexAt(pos));
        QItemSelectionModel* selection = ui->treeViewDiscover->selectionModel();
        m_pressedCamera = camera;
        m_pressedCameraWasSelected = camera.isValid() && selection && selection->isSelected(camera);
    }
    return QWidget::eventFilter(watched, event);
}

void ZebDiscoveryWidget::on_treeViewDiscover_clicked(const QModelIndex& index)
{
    const QModelIndex camera = _cameraNode(index);
    QItemSelectionModel* selection = ui->treeViewDiscover->selectionModel();
    if (!camera.isValid() || !selection)
        return;
    // The state noted at the press counts only if press and click hit the same camera; otherwise
    // the current selection decides.
    const bool wasSelected =
        camera == m_pressedCamera ? m_pressedCameraWasSelected : selection->isSelected(camera);
    m_pressedCamera = QPersistentModelIndex();
    selection->clearSelection();
    // A click on a selected camera deselects it, which also lets tree updates through again.
    if (wasSelected)
        return;
    selection->select(camera, QItemSelectionModel::Select);
    // The camera's info rows are selected along with it. With three of them, rows 0 to 2 are
    // selected and the invalid index for row 3 ends the loop.
    for (int row = 0;; ++row) {
        const QModelIndex child = camera.model()->index(row, 0, camera);
        if (!child.isValid())
            break;
        selection->select(child, QItemSelectionModel::Select);
    }
}

void ZebDiscoveryWidget::on_treeViewDiscover_doubleClicked(const QModelIndex& index)
{
    if (!(index.flags() & Qt::ItemIsSelectable))
        return;
    // Copied before the signal, because a receiver may change the tree and leave the index stale.
    const ZebCameraInfo info = index.data(ZebDiscoverTreeItem::CameraInfoRole).value<ZebCameraInfo>();
    emit cameraSelected(info);
    if (QItemSelectionModel* selection = ui->treeViewDiscover->selectionModel())
        selection->clearSelection();
}

void ZebDiscoveryWidget::on_btnOk_clicked()
{
    QItemSelectionModel* selection = ui->treeViewDiscover->selectionModel();
    if (!selection)
        return;
    const QModelIndexList selected = selection->selectedIndexes();
    // Takes the same path as a double click. OK may be enabled with nothing selected, and then
    // nothing happens.
    if (!selected.isEmpty() && selected.first().isValid())
        on_treeViewDiscover_doubleClicked(selected.first());
}

// Both pointers must be valid; they are written only on success. Running the tool through pkexec
// gives it root rights once the user has authorised it.
bool ZebDiscoveryWidget::ipConfigToolCommand(QString* program, QStringList* arguments)
{
    const QFileInfo tool(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                         + QLatin1String(kIpConfigToolFile));
    if (!tool.isFile() || !tool.isExecutable())
        return false;
    *program = QStringLiteral("pkexec");
    *arguments = QStringList{tool.absoluteFilePath()};
    return true;
}

void ZebDiscoveryWidget::_onShowIPConfigTool()
{
    if (QSysInfo::prettyProductName().contains(QLatin1String("windows"), Qt::CaseInsensitive)) {
        // Owned by the window, because a local QProcess would kill the tool when this function
        // returns.
        auto* process = new QProcess(this);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/ZKIPConfig.exe"),
                       QStringList(), QIODevice::ReadWrite);
    } else if (QSysInfo::kernelType().contains(QLatin1String("linux"), Qt::CaseInsensitive)) {
        QString program;
        QStringList arguments;
        if (!ipConfigToolCommand(&program, &arguments)) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The IP configuration tool is not installed."));
            return;
        }
        auto* process = new QProcess(this);
        process->start(program, arguments, QIODevice::ReadWrite);
    } else if (QSysInfo::kernelType().contains(QLatin1String("darwin"), Qt::CaseInsensitive)) {
        // On macOS nothing is started; the user only gets instructions.
        QMessageBox box(QMessageBox::NoIcon, QString(),
                        QStringLiteral("Please use the command line ip configure tool with super user "
                                       "privilege.\ne.g for macOS\nGoto /Application/Utils , invoke one "
                                       "Terminal there\n$sudo ./ZKIPConfig.app/Contents/MacOS/ZKIPConfig"));
        box.exec();
    }
}

void ZebDiscoveryWidget::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget does not close on Escape by itself. Closing also hides the window, which
    // stops the background search.
    if (event->key() == Qt::Key_Escape)
        close();
    QWidget::keyPressEvent(event);
}

void ZebDiscoveryWidget::showEvent(QShowEvent* event)
{
    if (m_controller) {
        const QList<ZebCameraManager*> background = m_controller->nonCameraLinkManagers();
        // Background discovery pauses while the refresh searches directly, then resumes. Stopping
        // it also clears the selection, so the new lists are accepted.
        _stopDiscovery(background);
        on_btnRefresh_clicked();
        for (ZebCameraManager* manager : background)
            m_controller->restartDiscovery(ZebDiscoveryController::tlTypeOf(manager));
        // The refresh covers only the chosen type. This one full search per process also reaches
        // the other types and fills the Camera Link port box.
        if (g_firstShow) {
            const ZebWaitCursor waitCursor;
            _discoverAll();
            g_firstShow = false;
        }
    }
    QWidget::showEvent(event);
}

void ZebDiscoveryWidget::hideEvent(QHideEvent* event)
{
    // Camera Link is left out, as showing the window starts no background search for it.
    if (m_controller)
        _stopDiscovery(m_controller->nonCameraLinkManagers());
    QWidget::hideEvent(event);
}
