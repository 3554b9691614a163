/*
 * Builds the main window around one chain: the stored transport-layer settings give the search
 * path, the SDK loads the producers, the enabled producers get camera managers, and the discovery
 * widget offers their cameras. A chosen camera is opened through its manager and shown in an MDI
 * sub-window that carries its camera info as a property; the event filter closes the camera when
 * that sub-window is destroyed. Camera windows therefore have to go before the managers, and the
 * managers before the SDK closes; the destructor and the three run-time settings handlers keep
 * this order. The assistant menus and the TCP requests work on the last activated sub-window.
 */
#include "ZebMainWindow.h"
#include "ui_ZebMainWindow.h"

#include "ZebBalloonTip.h"
#include "ZebCameraInfo.h"
#include "ZebCameraManager.h"
#include "ZebCameraWindow.h"
#include "ZebDiscoveryWidget.h"
#include "ZebFileDialog.h"
#include "ZebLogTrace.h"
#include "ZebPropertyWidget.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebSettings.h"
#include "ZebSoftwarePollingManager.h"
#include "ZebSoftwarePollingWidget.h"
#include "ZebTLManagerWidget.h"
#include "ZebTcpRequest.h"
#include "ZebTcpServerWidget.h"
#include "ZebUtil.h"
#include "ZebWaitCursor.h"

#include <QActionGroup>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cstring>

namespace {
// Shared by the whole process, not held per window: the discovery widget opens by itself once, on
// the first show.
bool g_firstShow = true;
// The log levels the user has chosen. It keeps its value while logging is switched off, so
// switching it on again brings the same levels back.
quint32 g_debugLevel = 0;

// Each level is a separate bit and the mask is their OR: error and warning together give 0x2 | 0x4
// = 0x6.
constexpr quint32 kLogError = 0x2;
constexpr quint32 kLogWarning = 0x4;
constexpr quint32 kLogInfo = 0x8;
constexpr quint32 kLogCamera = 0x10000000;

// Reads from the one group that storeSetting() writes to, so a key used with both refers to the
// same entry.
QVariant setting(const char* key, const QVariant& fallback)
{
    return ZebSettings::instance().value(QStringLiteral("Settings"), QString::fromLatin1(key), fallback);
}

void storeSetting(const char* key, const QVariant& value)
{
    ZebSettings::instance().setValue(QStringLiteral("Settings"), QString::fromLatin1(key), value);
}

// Empty until _onLogSettingsSetDirectory() has stored a folder.
QString logFolder()
{
    return ZebSettings::instance().value(QStringLiteral("Directory"), QStringLiteral("LogFileDir"), QString())
        .toString();
}
} // namespace

// Gives the chosen levels, not whether logging is on: the mask stays non-zero after
// _onEnableLogToggled(false) has passed 0 to the SDK.
quint32 ZebMainWindow::debugLevelMask()
{
    return g_debugLevel;
}

// Only allocates the form object. Its members point to real widgets once init() has called
// setupUi(), so nothing that goes through ui may run before that.
ZebMainWindow::ZebMainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ZebMainWindow)
{
}

// Without a completed init() the widgets, actions and managers are not there to take down, and
// only the form object is freed.
ZebMainWindow::~ZebMainWindow()
{
    // The signals go first so that no slot runs on a half-dismantled window. The camera windows
    // follow while their managers still exist, because their destruction closes the cameras
    // through eventFilter(). The tool windows were created without a parent, so nothing else
    // deletes them. The SDK closes last, after the managers that use it.
    if (m_initCompleted) {
        _disconnectSignals();
        _deleteCameraWindows();
        delete m_discoveryWidget;
        m_discoveryWidget = nullptr;
        delete m_pollingWidget;
        m_pollingWidget = nullptr;
        delete m_pollingManager;
        m_pollingManager = nullptr;
        delete m_tlManagerWidget;
        m_tlManagerWidget = nullptr;
        delete m_tcpServerWidget;
        m_tcpServerWidget = nullptr;
        _deleteCameraManagers();
        zkCloseSdk(ZebSdkLibrary::instance());
    }
    delete ui;
}

// Usable only after init() has got past the SDK start, since setupUi() creates the area.
QMdiArea* ZebMainWindow::mdiArea() const
{
    return ui->mdiArea;
}

// Returns 0 for "no TCP server", whatever the cause; outOfRange tells a number that is too large
// apart from the rest. The keyword counts only as the first argument after the program name:
// {"app", "tcpP", "5000"} gives 5000, {"app", "tcpP", "70000"} gives 0 with outOfRange set, and
// {"app", "tcpP", "abc"} gives 0 without it.
quint32 ZebMainWindow::tcpPortFromArguments(const QStringList& arguments, bool* outOfRange)
{
    // Cleared before any return, so the caller can read it after each outcome. A null pointer is
    // accepted.
    if (outOfRange)
        *outOfRange = false;
    // The size test comes first: at(1) and at(2) need at least three entries.
    if (arguments.size() <= 2 || arguments.at(1) != QLatin1String("tcpP"))
        return 0;
    bool ok = false;
    const uint port = arguments.at(2).toUInt(&ok, 10);
    if (!ok)
        return 0;
    // listen() takes 16 bits: a larger number would end up on another port.
    if (port > 0xFFFF) {
        if (outOfRange)
            *outOfRange = true;
        return 0;
    }
    return port;
}

// Has to be called once after construction. The steps depend on each other: the SDK start yields
// the managers and the producer list that _createWidgets() hands out, setupUi() creates the
// actions that the later steps use, and the settings are loaded before the signals are connected.
// False means the SDK did not start; the form is then still empty.
bool ZebMainWindow::init(const QStringList& arguments)
{
    // Unlike the TCP keyword, this one may stand anywhere in the list. The style is set before
    // setupUi() creates the form's widgets.
    if (arguments.contains(QStringLiteral("winStyle")))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));

    bool outOfRange = false;
    m_tcpPort = tcpPortFromArguments(arguments, &outOfRange);
    // outOfRange is set only after at(2) has been parsed, so reading that argument again here
    // stays within the list. Start-up goes on without a TCP server.
    if (outOfRange)
        ZebLogTrace(ZebLogError, "%s Failed! TCP port out of range:%s", "ZebMainWindow::init",
                    arguments.at(2).toUtf8().constData());

    if (!_initSDK())
        return false;

    ui->setupUi(this);
    // Keeps the menu bar inside the window on platforms that would move it into a system-wide one.
    // _createWidgets() adds actions directly to this bar.
    menuBar()->setNativeMenuBar(false);

    ui->mdiArea->viewport()->setCursor(Qt::ArrowCursor);

    _createWidgets();
    _loadSettings();
    _connectSignals();

    setWindowTitle(QCoreApplication::applicationName() + QLatin1Char(' ')
                   + QCoreApplication::applicationVersion());

    // A QActionGroup is exclusive by default: checking the custom map unchecks the factory map,
    // and the three shading maps behave alike. The status slots rely on this and only ever check
    // the entry that applies.
    m_defectPixelMapGroup = new QActionGroup(this);
    m_defectPixelMapGroup->addAction(ui->actionSelectCustom);
    m_defectPixelMapGroup->addAction(ui->actionSelectFactory);
    m_shadingMapGroup = new QActionGroup(this);
    for (QAction* action : {ui->actionSelectMap0, ui->actionSelectMap1, ui->actionSelectMap2}) {
        action->setCheckable(true);
        m_shadingMapGroup->addAction(action);
    }
    ui->actionEnableShadingCorrection->setCheckable(true);

    // From here on the close handling in event() and the full teardown in the destructor may use
    // the widgets.
    m_initCompleted = true;
    // The notice was left by _readTLSettings() during the SDK start, before there was a window to
    // show it on. With this window as the timer's context, the call is dropped if the window goes
    // first.
    if (!m_tlSettingsNotice.isEmpty()) {
        // Once, when the event loop runs.
        QTimer::singleShot(0, this, [this] {
            QMessageBox::warning(this, QStringLiteral("Transport Layer Settings"), m_tlSettingsNotice);
        });
    }
    return true;
}

// Runs after _initSDK(), whose managers, producer list and reason text it passes on, and before
// _connectSignals(), which needs the widgets and actions created here. The tool windows get no
// parent, which makes them separate top-level windows that the destructor deletes.
void ZebMainWindow::_createWidgets()
{
    // The list start-up just read: asking the SDK again would give the same.
    m_tlManagerWidget = new ZebTLManagerWidget(m_startupTLList, nullptr);
    m_startupTLList.clear();

    // The discovery widget gets the managers without owning them. Whoever replaces the managers
    // later has to call its reset() first and initialize() afterwards, as the settings handlers
    // below do.
    m_discoveryWidget = new ZebDiscoveryWidget(m_cameraManagers, nullptr);
    m_discoveryWidget->setNoTransportLayerReason(m_noTransportLayerReason);
    if (m_tcpPort != 0)
        m_tcpServerWidget = new ZebTcpServerWidget(m_tcpPort, nullptr);

    // A missing or unreadable polling file leaves the list empty.
    m_pollingManager = new ZebSoftwarePollingManager(nullptr);
    // Loaded before the polling widget is built, because the widget takes its first item list from
    // the manager.
    m_pollingManager->load(pollingFilePath(), true);
    const bool polling = setting("SPEnabled", 0).toBool();
    m_pollingWidget = new ZebSoftwarePollingWidget(polling, m_pollingManager->GetItems(), nullptr);
    // Lets eventFilter() see the widget's close event, which is the moment the polling list is
    // written back to its file.
    m_pollingWidget->installEventFilter(this);
    m_pollingManager->SetEnable(polling);

    m_discoveryAction = menuBar()->addAction(QStringLiteral("&Discovery"));
    // The action exists under the same condition as the server widget, so a test for the widget
    // covers both.
    if (m_tcpPort != 0)
        m_tcpServerAction = menuBar()->addAction(QStringLiteral("&TcpServer"));

    m_logLevelGroup = new QActionGroup(this);
    // The log levels and log targets can be on in any combination; with the default exclusive
    // group, checking one would uncheck the others.
    m_logLevelGroup->setExclusive(false);
    for (QAction* action : {ui->actionLogError, ui->actionLogWarning, ui->actionLogInfo, ui->actionLogCamera,
                            ui->actionLogFile, ui->actionLogWindbg})
        m_logLevelGroup->addAction(action);
    // The entries can be used only while logging is on; _onEnableLogToggled() enables and disables
    // the whole group.
    m_logLevelGroup->setEnabled(false);

    m_assistantsGroup = new QActionGroup(this);
    m_assistantsGroup->setExclusive(false);
    for (QAction* action : {ui->actionLUT_Widget, ui->actionLine_Status_Visualizer, ui->actionStrobe_Controller,
                            ui->actionSequencer, ui->actionIO_Config, ui->actionPixel_Histogram,
                            ui->actionEvent_Viewer})
        m_assistantsGroup->addAction(action);
    // There is no camera window yet. _onSubWindowActivated() enables the group for a window that
    // is not read-only.
    m_assistantsGroup->setEnabled(false);
    // These join the disabled group and follow it.
    for (QAction* action : {ui->actionSaveMap, ui->actionLoadMap, ui->actionColorCorrection})
        m_assistantsGroup->addAction(action);

    // Follows the active camera's file access when the menu opens.
    ui->actionFile_Access->setEnabled(false);

    m_autoSaveFormatGroup = new QActionGroup(this);
    m_autoSaveFormatGroup->setExclusive(true);
    for (QAction* action : {ui->actionBMP, ui->actionPNG, ui->actionRAW})
        m_autoSaveFormatGroup->addAction(action);
    m_autoSaveFormatGroup->setEnabled(true);
}

// Runs before _connectSignals(). With the slots already connected, each setChecked() that changes
// an action would go through _onLogSettingsToggled() and write the settings back while they are
// still being read.
void ZebMainWindow::_loadSettings()
{
    ui->actionLogWindbg->setChecked(setting("WinDbg", 0).toBool());
    ui->actionLogFile->setChecked(setting("FileLogging", 0).toBool());
    // Each session starts with logging off, and the stored levels and targets are only shown as
    // checked. They take effect when the user turns this action on.
    ui->actionEnable->setChecked(false);

    // The value is the action text saved by _onAutoSaveSettingsChecked(), compared without regard
    // to case. A missing entry means BMP; a text that is neither BMP nor RAW selects PNG.
    const QString format = setting("AutoSaveFormat", QStringLiteral("BMP")).toString();
    if (format.compare(QLatin1String("BMP"), Qt::CaseInsensitive) == 0)
        ui->actionBMP->setChecked(true);
    else if (format.compare(QLatin1String("RAW"), Qt::CaseInsensitive) == 0)
        ui->actionRAW->setChecked(true);
    else
        ui->actionPNG->setChecked(true);

    // The mask is restored whole and then shown bit by bit: a stored 6 (0x6) checks error and
    // warning and leaves info and camera unchecked.
    g_debugLevel = setting("DebugLevel", 0).toUInt();
    ui->actionLogError->setChecked(g_debugLevel & kLogError);
    ui->actionLogWarning->setChecked(g_debugLevel & kLogWarning);
    ui->actionLogInfo->setChecked(g_debugLevel & kLogInfo);
    ui->actionLogCamera->setChecked(g_debugLevel & kLogCamera);

    ZKLogEnableWindbg(false);
    m_logLevelGroup->setEnabled(false);
}

// Called once, from init(). A second call would connect the same pairs again, and each slot would
// then run twice per signal.
void ZebMainWindow::_connectSignals()
{
    connect(m_discoveryWidget, &ZebDiscoveryWidget::cameraSelected, this, &ZebMainWindow::onCameraSelected);
    connect(m_discoveryAction, &QAction::triggered, m_discoveryWidget, &QWidget::show);
    // Without a TCP port there is neither a server widget nor its menu action, and both would be
    // null here.
    if (m_tcpServerWidget) {
        connect(m_tcpServerAction, &QAction::triggered, m_tcpServerWidget, &QWidget::show);
        connect(m_tcpServerWidget, &ZebTcpServerWidget::newSetFature, this, &ZebMainWindow::onTcpSetFatureValue);
        connect(m_tcpServerWidget, &ZebTcpServerWidget::newGetFature, this, &ZebMainWindow::onTcpGetFatureValue);
    }
    // Edits in the polling widget go straight to the manager. QOverload names the overload meant,
    // since Add, Remove and Update cannot otherwise be resolved as function pointers.
    connect(m_pollingWidget, &ZebSoftwarePollingWidget::entryAdded, m_pollingManager,
            QOverload<ZebSoftwarePollingItemInfo>::of(&ZebSoftwarePollingManager::Add));
    connect(m_pollingWidget, &ZebSoftwarePollingWidget::entryRemoved, m_pollingManager,
            QOverload<QString>::of(&ZebSoftwarePollingManager::Remove));
    connect(m_pollingWidget, &ZebSoftwarePollingWidget::entryUpdated, m_pollingManager,
            QOverload<ZebSoftwarePollingItemInfo>::of(&ZebSoftwarePollingManager::Update));
    connect(m_pollingWidget, &ZebSoftwarePollingWidget::enable, this, &ZebMainWindow::_onEnableSoftwarePolling);
    connect(m_pollingWidget, &ZebSoftwarePollingWidget::importActionTriggered, this,
            &ZebMainWindow::_onImportSPSettings);
    connect(m_pollingWidget, &ZebSoftwarePollingWidget::exportActionTriggered, this,
            &ZebMainWindow::_onExportSPSettings);
    connect(ui->actionSoftware_Polling, &QAction::triggered, m_pollingWidget, &QWidget::show);
    connect(ui->actionEnable, &QAction::toggled, this, &ZebMainWindow::_onEnableLogToggled);
    // One slot serves all six actions and tells them apart by sender(), so it works only when
    // called through a signal.
    for (QAction* action : {ui->actionLogError, ui->actionLogWarning, ui->actionLogInfo, ui->actionLogCamera,
                            ui->actionLogFile, ui->actionLogWindbg})
        connect(action, &QAction::toggled, this, &ZebMainWindow::_onLogSettingsToggled);
    connect(ui->actionSet_Log_File_Directory, &QAction::triggered, this,
            &ZebMainWindow::_onLogSettingsSetDirectory);
    connect(ui->menuAssistants, &QMenu::aboutToShow, this, &ZebMainWindow::_onAssistantMenuAboutToShow);
    connect(ui->mdiArea, &QMdiArea::subWindowActivated, this, &ZebMainWindow::_onSubWindowActivated);
    connect(m_discoveryWidget, &ZebDiscoveryWidget::actionShowTLManagerWidget, m_tlManagerWidget, &QWidget::show);
    connect(m_tlManagerWidget, &ZebTLManagerWidget::reload, this, &ZebMainWindow::onReloadSDK);
    connect(m_tlManagerWidget, &ZebTLManagerWidget::applySettings, this, &ZebMainWindow::onApplyTLSettings);
    connect(m_tlManagerWidget, &ZebTLManagerWidget::revertSettings, this, &ZebMainWindow::onRevertTLSettings);
    for (QAction* action : {ui->actionPNG, ui->actionBMP, ui->actionRAW})
        connect(action, &QAction::triggered, this, &ZebMainWindow::_onAutoSaveSettingsChecked);
}

// Called by the destructor while both ends of each connection still exist, because the tool
// windows are deleted one after another afterwards.
void ZebMainWindow::_disconnectSignals()
{
    disconnect(m_discoveryWidget, &ZebDiscoveryWidget::cameraSelected, this, &ZebMainWindow::onCameraSelected);
    disconnect(m_discoveryAction, &QAction::triggered, m_discoveryWidget, &QWidget::show);
    // The two null arguments stand for any signal and any slot: this removes the add, remove and
    // update links in one call.
    disconnect(m_pollingWidget, nullptr, m_pollingManager, nullptr);
    disconnect(m_pollingWidget, &ZebSoftwarePollingWidget::enable, this, &ZebMainWindow::_onEnableSoftwarePolling);
    disconnect(m_pollingWidget, &ZebSoftwarePollingWidget::importActionTriggered, this,
               &ZebMainWindow::_onImportSPSettings);
    disconnect(m_pollingWidget, &ZebSoftwarePollingWidget::exportActionTriggered, this,
               &ZebMainWindow::_onExportSPSettings);
    disconnect(ui->actionSoftware_Polling, &QAction::triggered, m_pollingWidget, &QWidget::show);
    disconnect(ui->actionEnable, &QAction::toggled, this, &ZebMainWindow::_onEnableLogToggled);
    for (QAction* action : {ui->actionLogError, ui->actionLogWarning, ui->actionLogInfo, ui->actionLogCamera,
                            ui->actionLogFile, ui->actionLogWindbg})
        disconnect(action, &QAction::toggled, this, &ZebMainWindow::_onLogSettingsToggled);
    disconnect(ui->actionSet_Log_File_Directory, &QAction::triggered, this,
               &ZebMainWindow::_onLogSettingsSetDirectory);
    disconnect(ui->menuAssistants, &QMenu::aboutToShow, this, &ZebMainWindow::_onAssistantMenuAboutToShow);
    disconnect(ui->mdiArea, &QMdiArea::subWindowActivated, this, &ZebMainWindow::_onSubWindowActivated);
    disconnect(m_tlManagerWidget, &ZebTLManagerWidget::reload, this, &ZebMainWindow::onReloadSDK);
    for (QAction* action : {ui->actionPNG, ui->actionBMP, ui->actionRAW})
        disconnect(action, &QAction::triggered, this, &ZebMainWindow::_onAutoSaveSettingsChecked);
}

// Reads the settings first, because the additional search path in them helps decide where the SDK
// looks for producers. Finding no producer, or enabling none, still counts as success: the window
// opens and the reason text explains the empty type list. Only a failed SDK start returns false.
bool ZebMainWindow::_initSDK()
{
    QString additionalSearchPath;
    QStringList enabledPaths;
    // The result is not needed here: after a failed read both outputs hold the default scan, and
    // the notice for the user is already set.
    _readTLSettings(additionalSearchPath, enabledPaths);

    const QString searchPath = ZebUtil::getGenTLSearchPath(additionalSearchPath);
    if (!zkInitSdk(ZebSdkLibrary::instance(), searchPath))
        return false;

    QList<uint32_t> sdkIndices;
    // The producer list and the index list are filled in step, so entry i of one belongs to entry
    // i of the other.
    _getTLList(m_startupTLList, &sdkIndices);
    _createCameraManagers(m_startupTLList, sdkIndices, enabledPaths);
    m_noTransportLayerReason.clear();
    if (m_cameraManagers.isEmpty()) {
        // Two different causes leave no managers: nothing was found at all, which points to the
        // search path, or producers were found but the settings enable none, which points to the
        // settings file.
        m_noTransportLayerReason = m_startupTLList.isEmpty()
            ? QStringLiteral("no producer found on the search path %1").arg(searchPath)
            : QStringLiteral("tl_settings.xml enables none of the %1 producers found (%2)")
                  .arg(m_startupTLList.size())
                  .arg(ZebUtil::tlSettingsFilePath());
    }
    return true;
}

// Fills both outputs even when it returns false; the result only says whether they come from the
// settings file. Start-up carries on with the default scan, while onApplyTLSettings() and
// onRevertTLSettings() stop on false. Paths are appended to enabledPaths, so callers pass an empty
// list.
bool ZebMainWindow::_readTLSettings(QString& additionalSearchPath, QStringList& enabledPaths)
{
    QDomDocument& document = ZebUtil::tlSettingsDocument();
    ZebTLSettingsEntryList entries;
    // A notice from an earlier read must not outlive a read that succeeds.
    m_tlSettingsNotice.clear();
    if (!ZebUtil::updateTLSettings(document, additionalSearchPath, entries)) {
        // The file cannot be read back (a read-only or missing configuration
        // folder, a folder in its place): this run uses the default scan the
        // settings document made in memory.
        entries.clear();
        additionalSearchPath.clear();
        ZebUtil::readTLSettings(document, additionalSearchPath, entries);
        m_tlSettingsNotice = QStringLiteral("The transport-layer settings cannot be saved (%1).\n"
                                            "This session uses the producers found on the search path.")
                                 .arg(ZebUtil::tlSettingsFilePath());
        ZebLogTrace(ZebLogError, "%s Failed! tl_settings.xml not readable, default scan used",
                    "ZebMainWindow::_readTLSettings");
        enabledPaths += ZebUtil::enabledTLPaths(entries);
        return false;
    }
    enabledPaths += ZebUtil::enabledTLPaths(entries);
    return true;
}

// Appends to both lists without clearing them, so callers pass them in empty. With no producer
// they stay as they are.
void ZebMainWindow::_getTLList(QList<ZK_TL_INFO>& tlList, QList<uint32_t>* sdkIndices)
{
    uint32_t count = 0;
    ZKLibSystemGetCount(&count);
    if (count == 0) {
        ZebLogTrace(ZebLogError, "%s GenTL cti not found!", "ZebMainWindow::_getTLList");
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        ZK_TL_INFO info;
        std::memset(&info, 0, sizeof info);
        // A producer whose query fails is skipped, and from there on list position and SDK index
        // differ. If query 1 of 0 to 2 fails, tlList holds two entries and sdkIndices holds 0 and
        // 2; opening the second entry by its position would reach the wrong producer.
        const int result = ZKLibSystemGetInfo(i, &info);
        if (result != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKLibSystemGetInfo[%d]:%d",
                        "ZebMainWindow::_getTLList", static_cast<int>(i), result);
            continue;
        }
        tlList.append(info);
        if (sdkIndices)
            sdkIndices->append(i);
    }
}

// Replaces the whole set of managers. The old ones are deleted first, so camera windows and the
// discovery widget must have let go of them before this is called. A producer without an enabled
// path gets no manager.
void ZebMainWindow::_createCameraManagers(const QList<ZK_TL_INFO>& tlList,
                                          const QList<uint32_t>& sdkIndices,
                                          const QStringList& enabledPaths)
{
    _deleteCameraManagers();
    for (int i = 0; i < tlList.size(); ++i) {
        const QString producerPath = QString::fromUtf8(tlList.at(i).fullPath);
        for (const QString& path : enabledPaths) {
            // No stop after a match: a producer enabled twice gets two managers.
            if (ZebUtil::samePath(path, producerPath))
                m_cameraManagers.append(new ZebCameraManager(sdkIndices.value(i, uint32_t(i))));
        }
    }
}

// qDeleteAll() leaves the dangling pointers in the list, so the list has to be cleared as well.
// Callers make sure that nothing uses the managers any more.
void ZebMainWindow::_deleteCameraManagers()
{
    qDeleteAll(m_cameraManagers);
    m_cameraManagers.clear();
}

// Both the system handle and the type, compared without regard to case, have to match. Returns
// null when no manager fits, for instance after the set was replaced; callers check for that.
ZebCameraManager* ZebMainWindow::_findCameraManager(ZK_HANDLE systemHandle,
                                                    const QString& tlType) const
{
    for (ZebCameraManager* manager : m_cameraManagers) {
        if (manager->systemHandle() == systemHandle
            && QString::fromUtf8(manager->tlInfo().tlType).compare(tlType, Qt::CaseInsensitive) == 0)
            return manager;
    }
    return nullptr;
}

// Does nothing when the manager is gone. The wait cursor lasts until the end of the function, as
// long as the close takes.
void ZebMainWindow::_closeCamera(const ZebCameraInfo& cameraInfo)
{
    ZebCameraManager* manager =
        _findCameraManager(cameraInfo.systemHandle, QString::fromUtf8(cameraInfo.tlInfo.tlType));
    if (!manager)
        return;
    const ZebWaitCursor cursor;
    manager->CloseCamera(cameraInfo.key());
}

// goingAway is a sub-window that is just being destroyed and may still be listed by the area. It
// is left out: with two windows open and one of them on its way out, the count is 1.
void ZebMainWindow::_updateOpenCameraCount(QObject* goingAway)
{
    // The destruction of a camera window leads here, so the case without a manager widget is
    // covered.
    if (!m_tlManagerWidget)
        return;
    int count = 0;
    for (QMdiSubWindow* subWindow : ui->mdiArea->subWindowList()) {
        if (subWindow != goingAway)
            ++count;
    }
    m_tlManagerWidget->setOpenCameraCount(count);
}

void ZebMainWindow::_deleteCameraWindows()
{
    // Closed sub-windows waiting for their deferred deletion are still
    // children of the area: they go too.
    QList<QPointer<QMdiSubWindow>> subWindows;
    for (QMdiSubWindow* subWindow : ui->mdiArea->findChildren<QMdiSubWindow*>())
        subWindows << subWindow;
    // Deleting a window runs eventFilter() and whatever else reacts to it, and that may delete
    // another window of the list. The QPointer then reads null, and deleting null does nothing.
    for (const QPointer<QMdiSubWindow>& subWindow : subWindows)
        delete subWindow.data();
}

// ---- Transport-layer settings at run time --------------------------------

bool ZebMainWindow::onReloadSDK(QString additionalSearchPath)
{
    const ZebWaitCursor cursor;
    // The windows go first, because closing their cameras needs the managers; then the discovery
    // widget drops what it holds of the managers, which are deleted next.
    _deleteCameraWindows();
    m_discoveryWidget->reset();
    const QString searchPath = ZebUtil::getGenTLSearchPath(additionalSearchPath);
    // Every system closes while the library that opened it is still loaded.
    _deleteCameraManagers();
    zkCloseSdk(ZebSdkLibrary::instance());
    if (!zkInitSdk(ZebSdkLibrary::instance(), searchPath))
        return false;
    QList<ZK_TL_INFO> tlList;
    _getTLList(tlList);
    m_tlManagerWidget->setProducerList(tlList);
    return true;
}

// Takes over the saved selection without loading the SDK again: the producers come from the SDK as
// it stands, and only the managers are rebuilt from the enabled paths.
void ZebMainWindow::onApplyTLSettings()
{
    const ZebWaitCursor cursor;
    QString additionalSearchPath;
    QStringList enabledPaths;
    // Leaves before anything is torn down: if the settings cannot be read, open cameras and the
    // present managers stay.
    if (!_readTLSettings(additionalSearchPath, enabledPaths))
        return;
    QList<ZK_TL_INFO> tlList;
    QList<uint32_t> sdkIndices;
    _getTLList(tlList, &sdkIndices);
    // _createCameraManagers() deletes the old managers, so the camera windows and the discovery
    // widget have to release them before it runs.
    _deleteCameraWindows();
    m_discoveryWidget->reset();
    _createCameraManagers(tlList, sdkIndices, enabledPaths);
    m_discoveryWidget->initialize(m_cameraManagers, true);
}

// Goes back to the settings on file. Since onReloadSDK() may have loaded producers from another
// path, the SDK is closed and started again with the stored one before the managers are built.
void ZebMainWindow::onRevertTLSettings()
{
    const ZebWaitCursor cursor;
    QString additionalSearchPath;
    QStringList enabledPaths;
    if (!_readTLSettings(additionalSearchPath, enabledPaths))
        return;
    _deleteCameraWindows();
    m_discoveryWidget->reset();
    const QString searchPath = ZebUtil::getGenTLSearchPath(additionalSearchPath);
    _deleteCameraManagers();
    zkCloseSdk(ZebSdkLibrary::instance());
    // On failure the function ends with no managers and the discovery widget still reset.
    if (!zkInitSdk(ZebSdkLibrary::instance(), searchPath))
        return;
    QList<ZK_TL_INFO> tlList;
    QList<uint32_t> sdkIndices;
    _getTLList(tlList, &sdkIndices);
    m_tlManagerWidget->setProducerList(tlList);
    _createCameraManagers(tlList, sdkIndices, enabledPaths);
    m_discoveryWidget->initialize(m_cameraManagers, true);
}

// Only adds side effects; each event still goes on to QMainWindow, which decides what becomes of
// it.
bool ZebMainWindow::event(QEvent* event)
{
    // Closing the sub-windows starts their deletion and with it the closing of their cameras.
    // Closing the polling widget passes through eventFilter(), which saves the polling list. The
    // flag guards the pointers, which exist only after init().
    if (event->type() == QEvent::Close && m_initCompleted) {
        ui->mdiArea->closeAllSubWindows();
        m_pollingWidget->close();
        if (m_tcpServerWidget)
            m_tcpServerWidget->close();
    }
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && ZebBalloonTip::isBalloonVisible())
        ZebBalloonTip::hideBalloon();
    return QMainWindow::event(event);
}

// Watches two kinds of objects: the polling widget, to save its list on close, and the camera
// sub-windows, to close the camera when one is destroyed. It does not swallow an event itself, so
// the watched widgets handle theirs as usual.
bool ZebMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pollingWidget && event->type() == QEvent::Close) {
        if (!m_pollingManager->save(pollingFilePath()))
            ZebLogTrace(ZebLogError, "%s Failed! save:%s", "ZebMainWindow::eventFilter",
                        qPrintable(pollingFilePath()));
        return QMainWindow::eventFilter(watched, event);
    }
    // QWidget's destructor sends this event. The derived parts of the object are already gone by
    // then, so only QObject members such as property() may be used on it. A sub-window whose
    // camera was released earlier no longer has the property, which prevents a second close.
    if (event->type() == QEvent::Destroy) {
        const QVariant info = watched->property("CameraInfo");
        if (info.canConvert<ZebCameraInfo>()) {
            _closeCamera(info.value<ZebCameraInfo>());
            _updateOpenCameraCount(watched);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The sleep holds up the GUI thread for half a second, on the first show only. The discovery
// widget is missing if the window is shown without init().
void ZebMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (g_firstShow) {
        QThread::msleep(500);
        if (m_discoveryWidget)
            m_discoveryWidget->show();
        g_firstShow = false;
    }
}

// ---- Camera windows ------------------------------------------------------

ZebCameraWindow* ZebMainWindow::cameraWindowOf(QMdiSubWindow* subWindow)
{
    return subWindow ? qobject_cast<ZebCameraWindow*>(subWindow->widget()) : nullptr;
}

// Ends in one of four ways: refused because of the firmware, an existing window brought to the
// front, a new window opened, or an error message after which the user can choose again.
void ZebMainWindow::onCameraSelected(ZebCameraInfo info)
{
    const QString tlType = QString::fromUtf8(info.deviceInfo.tlType);
    const QString vendor = QString::fromUtf8(info.deviceInfo.vendor);
    if (tlType.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0
        && QStringLiteral("Korvane").contains(vendor, Qt::CaseInsensitive)
        && QString::fromUtf8(info.deviceInfo.version) == QLatin1String("1.0.0")) {
        QMessageBox::information(m_discoveryWidget, QStringLiteral("OpenCamera"),
                                 QStringLiteral("Unsupported Version. Please update your device firmware!"),
                                 QMessageBox::Ok);
        // The discovery widget is still visible at this point, so the user can pick another camera
        // at once.
        return;
    }
    m_discoveryWidget->hide();

    // A camera has at most one window. Choosing it again activates that window, restoring it first
    // if it is minimized.
    if (QMdiSubWindow* existing = _findSubWindow(info.key())) {
        if (existing->isMinimized())
            existing->showNormal();
        ui->mdiArea->setActiveSubWindow(existing);
        return;
    }

    ZebWaitCursor cursor;
    const bool opened = _openCameraWindow(info);
    // Restored before the message box, which would otherwise appear under the wait cursor.
    cursor.restore();
    if (opened)
        return;
    QMessageBox::critical(this, QStringLiteral("OpenCamera"), QStringLiteral("Open Camera failed!"),
                          QMessageBox::Ok);
    // The camera that failed is taken out of the tree before the tree is shown again.
    m_discoveryWidget->removeCamera(info.key());
    m_discoveryWidget->show();
}

// False means that no manager fits or the camera did not open; no window exists in either case.
// The camera info is kept on the sub-window as a property, and _findSubWindow() and the closing of
// the camera both depend on it.
bool ZebMainWindow::_openCameraWindow(const ZebCameraInfo& info)
{
    ZebCameraManager* manager = _findCameraManager(info.systemHandle, QString::fromUtf8(info.tlInfo.tlType));
    if (!manager)
        return false;
    // An access status of 2 is passed on as mode 2, any other status as mode 3. The window gets
    // the same mode as the camera.
    const int accessMode = info.deviceInfo.accessStatus == 2 ? 2 : 3;
    ZebCamera* camera = manager->OpenCamera(info, accessMode);
    if (!camera)
        return false;

    auto* window = new ZebCameraWindow(camera, accessMode, nullptr);
    QMdiSubWindow* subWindow = ui->mdiArea->addSubWindow(window);
    if (subWindow) {
        connect(window, &ZebCameraWindow::discoverButtonClicked, m_discoveryWidget, &QWidget::show);
        // The frame must not stay behind empty: when the camera window inside it goes, the
        // sub-window closes too.
        connect(window, &QObject::destroyed, subWindow, &QWidget::close);
        // A window that lets go of its camera before it goes (a disconnection
        // while one of its dialogs is open): the camera is closed now.
        connect(window, &ZebCameraWindow::cameraReleased, this, [this, subWindow = QPointer<QMdiSubWindow>(subWindow)] {
            if (!subWindow)
                return;
            const QVariant info = subWindow->property("CameraInfo");
            // The property is cleared before the camera is closed, so the later destruction of the
            // sub-window finds none and does not close it a second time. _findSubWindow() no
            // longer matches the window either, so the same camera can be opened in a new one.
            subWindow->setProperty("CameraInfo", QVariant());
            if (info.canConvert<ZebCameraInfo>())
                _closeCamera(info.value<ZebCameraInfo>());
        });
        connect(m_pollingManager, &ZebSoftwarePollingManager::requestInvalidate, window->propertyWidget(),
                &ZebPropertyWidget::OnInvalidateRequested);
        // Without this attribute, closing would only hide the sub-window; no destruction would
        // follow, and the camera would stay open.
        subWindow->setAttribute(Qt::WA_DeleteOnClose);
        subWindow->installEventFilter(this);
        subWindow->setProperty("CameraInfo", QVariant::fromValue(info));
        subWindow->setMinimumSize(800, 600);
        subWindow->showMaximized();
    }
    _updateOpenCameraCount();
    return true;
}

// Compares the keys without regard to case. Sub-windows without camera info, such as those that
// released their camera, are passed over.
QMdiSubWindow* ZebMainWindow::_findSubWindow(const QString& key) const
{
    const QList<QMdiSubWindow*> subWindows = ui->mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* subWindow : subWindows) {
        const QVariant info = subWindow->property("CameraInfo");
        if (info.canConvert<ZebCameraInfo>()
            && info.value<ZebCameraInfo>().key().compare(key, Qt::CaseInsensitive) == 0)
            return subWindow;
    }
    return nullptr;
}

// The menu actions are shared by all camera windows, so they are linked to one window at a time.
// The same table serves both directions, which means a link added here is also removed again. The
// signatures are text checked at run time: a misspelt slot still compiles, and only a warning on
// the console tells of it.
void ZebMainWindow::_connectAssistants(ZebCameraWindow* window, bool connectThem)
{
    const auto link = [connectThem](QObject* sender, const char* signal, QObject* receiver, const char* slot) {
        if (connectThem)
            QObject::connect(sender, signal, receiver, slot);
        else
            QObject::disconnect(sender, signal, receiver, slot);
    };
    // The other tool windows join here as they are built.
    link(ui->actionEvent_Viewer, SIGNAL(triggered(bool)), window, SLOT(onShowEventViewerWidget()));
    link(ui->actionPixel_Histogram, SIGNAL(triggered(bool)), window, SLOT(onShowPixelHistogramWidget()));
    link(ui->actionSequencer, SIGNAL(triggered(bool)), window, SLOT(onShowSequencerWidget()));
    link(ui->actionIO_Config, SIGNAL(triggered(bool)), window, SLOT(onShowIOConfigWidget()));
    link(ui->actionLine_Status_Visualizer, SIGNAL(triggered(bool)), window, SLOT(onShowLineStatusWidget()));
    link(ui->actionStrobe_Controller, SIGNAL(triggered(bool)), window, SLOT(onShowStrobeControllerWidget()));
    link(ui->actionLUT_Widget, SIGNAL(triggered(bool)), window, SLOT(onShowLutWidget()));
    // Defect-pixel correction.
    link(ui->actionGenerateMap, SIGNAL(triggered(bool)), window, SLOT(onShowDefectPixelCorrectionWidget()));
    link(ui->actionSaveMap, SIGNAL(triggered(bool)), window, SLOT(onExportMap()));
    link(ui->actionLoadMap, SIGNAL(triggered(bool)), window, SLOT(onImportMap()));
    link(ui->actionSelectCustom, SIGNAL(triggered(bool)), window, SLOT(onSelectCustomMap(bool)));
    link(ui->actionSelectFactory, SIGNAL(triggered(bool)), window, SLOT(onSelectFactoryMap(bool)));
    link(ui->actionenablcorrection, SIGNAL(triggered(bool)), window, SLOT(onEnableCorrection(bool)));
    link(ui->actionColorCorrection, SIGNAL(triggered(bool)), window, SLOT(onShowColorCorrectionWidget()));
    link(ui->actionFile_Access, SIGNAL(triggered(bool)), window, SLOT(onShowFileAccess()));
    // These links run the other way: the window reports its state, and the menu entries follow.
    link(window, SIGNAL(updateDefectPixelStatus(bool, bool, bool)), this,
         SLOT(onUpdateDefectPixelCorectionStatus(bool, bool, bool)));
    // Shading correction.
    link(ui->actionGenerateShadingMap, SIGNAL(triggered(bool)), window, SLOT(onShowShadingCorrectionWidget()));
    link(ui->actionLoadShadingMap, SIGNAL(triggered(bool)), window, SLOT(onImportShadingMap()));
    link(ui->actionSelectMap0, SIGNAL(triggered(bool)), window, SLOT(onSelectMap0(bool)));
    link(ui->actionSelectMap1, SIGNAL(triggered(bool)), window, SLOT(onSelectMap1(bool)));
    link(ui->actionSelectMap2, SIGNAL(triggered(bool)), window, SLOT(onSelectMap2(bool)));
    link(ui->actionEnableShadingCorrection, SIGNAL(triggered(bool)), window, SLOT(onEnableShadingCorrection(bool)));
    link(window, SIGNAL(updateShadingStatus(bool, int, bool)), this, SLOT(onUpdateShadingStatus(bool, int, bool)));
}

// Moves the assistant links from the window that was active to the new one. Read-only windows are
// never linked, so they have nothing to remove and leave the assistants disabled.
void ZebMainWindow::_onSubWindowActivated(QMdiSubWindow* subWindow)
{
    // Activating the same window again must not link it twice, or each menu click would run its
    // slot twice.
    if (subWindow == m_lastActiveSubWindow)
        return;
    ZebCameraWindow* previous = cameraWindowOf(m_lastActiveSubWindow);
    if (previous && !previous->isReadOnly())
        _connectAssistants(previous, false);
    // A null sub-window means that none is active any more. The old links are gone by then, and
    // the state of the entries is settled when the menu opens next.
    if (subWindow) {
        ZebCameraWindow* window = cameraWindowOf(subWindow);
        if (!window || window->isReadOnly()) {
            m_assistantsGroup->setEnabled(false);
        } else {
            m_assistantsGroup->setEnabled(true);
            _connectAssistants(window, true);
        }
    }
    m_lastActiveSubWindow = subWindow;
}

// Asks the camera window about its features each time the menu opens, so the entries match the
// camera in front. Without a camera window everything is disabled.
void ZebMainWindow::_onAssistantMenuAboutToShow()
{
    ZebCameraWindow* window = nullptr;
    if (!ui->mdiArea->subWindowList().isEmpty())
        window = cameraWindowOf(ui->mdiArea->currentSubWindow());
    if (!window) {
        ui->menueDefect_Pixel_correction->setEnabled(false);
        ui->menueShading_correction->setEnabled(false);
        m_assistantsGroup->setEnabled(false);
        ui->actionFile_Access->setEnabled(false);
        return;
    }
    const bool defectPixel = window->isDefectPixelAvailable();
    const bool shading = window->isShadingMapSelectAvailable() || window->isNUShadingAvailable();
    ui->menueDefect_Pixel_correction->setEnabled(defectPixel);
    ui->menueShading_correction->setEnabled(shading);
    // A window is asked to prepare a correction only if its camera offers it.
    if (defectPixel)
        window->onInitDefectPixelCorection();
    if (shading)
        window->onInitShadingCorection();
    ui->actionColorCorrection->setEnabled(window->isColorCorrectionAvailable());
    ui->actionFile_Access->setEnabled(window->isFileAccessAvailable());
}

// Reaches the menu only from the window linked by _connectAssistants(). Setting the checks here
// sends nothing back to the camera: setChecked() emits toggled(), while the links listen to
// triggered(), which comes from the user's click.
void ZebMainWindow::onUpdateDefectPixelCorectionStatus(bool enablecorrection, bool isCustomMap, bool isParamlocked)
{
    ui->actionenablcorrection->setChecked(enablecorrection);
    if (isCustomMap)
        ui->actionSelectCustom->setChecked(true);
    else
        ui->actionSelectFactory->setChecked(true);
    // While parameters are locked the entries still show the state but cannot be used.
    for (QAction* action : {ui->actionSelectCustom, ui->actionSelectFactory, ui->actionenablcorrection,
                            ui->actionLoadMap})
        action->setEnabled(!isParamlocked);
}

// Works like the defect-pixel slot above. A map index outside 0 to 2 leaves the checked map as it
// was.
void ZebMainWindow::onUpdateShadingStatus(bool enablecorrection, int mapindex, bool isParamlock)
{
    ui->actionEnableShadingCorrection->setChecked(enablecorrection);
    if (mapindex == 0)
        ui->actionSelectMap0->setChecked(true);
    else if (mapindex == 1)
        ui->actionSelectMap1->setChecked(true);
    else if (mapindex == 2)
        ui->actionSelectMap2->setChecked(true);
    for (QAction* action : {ui->actionSelectMap0, ui->actionSelectMap1, ui->actionSelectMap2,
                            ui->actionEnableShadingCorrection, ui->actionLoadShadingMap})
        action->setEnabled(!isParamlock);
}

// Acts only while the factory map is the checked one: its entry is locked, and the custom map
// becomes the one that can be chosen.
void ZebMainWindow::onUpdateCheckStatusCustom()
{
    if (ui->actionSelectFactory->isChecked()) {
        ui->actionSelectCustom->setChecked(false);
        ui->actionSelectCustom->setEnabled(true);
        ui->actionSelectFactory->setEnabled(false);
    }
}

// The mirror case: with the custom map checked, its entry is locked and the factory map can be
// chosen.
void ZebMainWindow::onUpdateCheckStatusFactory()
{
    if (ui->actionSelectCustom->isChecked()) {
        ui->actionSelectFactory->setChecked(false);
        ui->actionSelectCustom->setEnabled(false);
        ui->actionSelectFactory->setEnabled(true);
    }
}

// ---- TCP requests --------------------------------------------------------

ZebCameraWindow* ZebMainWindow::_tcpCameraWindow() const
{
    if (!m_lastActiveSubWindow)
        return nullptr;
    ZebCameraWindow* window = cameraWindowOf(m_lastActiveSubWindow);
    if (window && !window->isReadOnly())
        return window;
    qDebug() << "pPrevViewerWindow is null ";
    return nullptr;
}

// With no sub-window open the reply is written here, with "0" as the value and the NoCamera
// status. Otherwise the request goes on to the camera window as a signal, together with the socket
// it came from.
void ZebMainWindow::onTcpGetFatureValue(QTcpSocket* socket, QString featurename)
{
    if (ui->mdiArea->subWindowList().isEmpty()) {
        if (socket)
            socket->write(ZebTcpRequest::getReply(featurename, QStringLiteral("0"), ZebTcpRequest::NoCamera));
        qDebug() << "socket->write 2 ";
    } else if (ZebCameraWindow* window = _tcpCameraWindow()) {
        emit window->tcpGetFeatureValue(socket, featurename);
    }
}

// Follows the same path as the get request, except that the reply without a camera repeats the
// value that was asked for.
void ZebMainWindow::onTcpSetFatureValue(QTcpSocket* socket, QString featurename, QVariant value)
{
    if (ui->mdiArea->subWindowList().isEmpty()) {
        if (socket)
            socket->write(ZebTcpRequest::setReply(featurename, value.toString(), ZebTcpRequest::NoCamera));
        qDebug() << "socket->write 2 ";
    } else if (ZebCameraWindow* window = _tcpCameraWindow()) {
        emit window->tcpSetFeatureValue(socket, featurename, value);
    }
}

// ---- Settings menu -------------------------------------------------------

void ZebMainWindow::_onAutoSaveSettingsChecked(bool bChecked)
{
    QAction* action = qobject_cast<QAction*>(sender());
    if (!bChecked || !action)
        return;
    if (action == ui->actionPNG || action == ui->actionBMP || action == ui->actionRAW)
        storeSetting("AutoSaveFormat", action->text());
}

// Used for switching on and off alike; each call prunes the old log files and builds a new file
// name. The encoded path is a temporary that lives until the SDK call returns.
void ZebMainWindow::_enableFileLogging(bool enable)
{
    const QString folder = logFolder();
    ZebUtil::pruneLogFiles(folder, 10);
    const QString path = folder + QStringLiteral("//") + ZebUtil::makeLogFileName();
    // Every path goes to the SDK in the file system's own encoding.
    ZKLogEnableFileLogging(enable, QFile::encodeName(path).constData());
}

// The main switch for logging. Turning it off passes 0 to the SDK but leaves g_debugLevel alone:
// with 0x6 chosen, off sends 0 and on sends 0x6 again. The file and debugger targets are touched
// only if they are checked.
void ZebMainWindow::_onEnableLogToggled(bool bEnable)
{
    ZKLogSetGlobalDebugLevel(bEnable ? g_debugLevel : 0);
    if (ui->actionLogFile->isChecked())
        _enableFileLogging(bEnable);
    if (ui->actionLogWindbg->isChecked())
        ZKLogEnableWindbg(bEnable);
    storeSetting("LogEnabled", bEnable ? 1 : 0);
    m_logLevelGroup->setEnabled(bEnable);
}

void ZebMainWindow::_onLogSettingsToggled(bool bEnable)
{
    QObject* action = sender();
    // Stays 0 when the sender is one of the two targets instead of a level, which is what the
    // branches below test.
    quint32 bit = 0;
    if (action == ui->actionLogError)
        bit = kLogError;
    else if (action == ui->actionLogWarning)
        bit = kLogWarning;
    else if (action == ui->actionLogInfo)
        bit = kLogInfo;
    else if (action == ui->actionLogCamera)
        bit = kLogCamera;

    // Changes one bit and keeps the rest: from 0x2, checking warning gives 0x6, and unchecking
    // error then gives 0x4. The result takes effect at once and is stored for the next start.
    if (bit != 0) {
        if (bEnable)
            g_debugLevel |= bit;
        else
            g_debugLevel &= ~bit;
        ZKLogSetGlobalDebugLevel(g_debugLevel);
        storeSetting("DebugLevel", g_debugLevel);
    } else if (action == ui->actionLogFile) {
        _enableFileLogging(bEnable);
        storeSetting("FileLogging", bEnable ? 1 : 0);
    } else if (action == ui->actionLogWindbg) {
        ZKLogEnableWindbg(bEnable);
        storeSetting("WinDbg", bEnable ? 1 : 0);
    }
}

// A cancelled dialog and an unchanged folder both end here without a message.
void ZebMainWindow::_onLogSettingsSetDirectory()
{
    const QString stored = logFolder();
    const QString folder = ZebFileDialog::getExistingDirectory(
        this, tr("Open Directory"), stored, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // On Linux "/x/Logs" and "/x/logs" are two folders.
    if (folder.isEmpty() || ZebUtil::samePath(folder, stored))
        return;
    // Tested before the folder is stored, so a folder without write permission does not get into
    // the settings.
    if (ZebUtil::isFolderWritable(folder)) {
        const QString path = folder + QStringLiteral("//") + ZebUtil::makeLogFileName();
        ZKLogEnableFileLogging(true, QFile::encodeName(path).constData());
        ZebSettings::instance().setValue(QStringLiteral("Directory"), QStringLiteral("LogFileDir"), folder);
        QMessageBox::information(this, QStringLiteral("Set Log Directory"),
                                 QStringLiteral("Log Directory Changed Successfully!"));
    } else {
        QMessageBox::critical(this, QStringLiteral("Set log directory"),
                              QStringLiteral("<p align='center'>This folder requires<br>")
                                  + QStringLiteral("administrator permission <br> to create files<br></p>"));
    }
}

// ---- Software polling ------------------------------------------------------

QString ZebMainWindow::pollingFilePath()
{
    return ZebSettings::instance().configFolder() + QStringLiteral("/SoftwarePolling_Version_1_0.spsetting");
}

// Stored as well as applied, because _createWidgets() reads the same key to set the initial state.
void ZebMainWindow::_onEnableSoftwarePolling(bool bEnable)
{
    storeSetting("SPEnabled", bEnable ? 1 : 0);
    m_pollingManager->SetEnable(bEnable);
}

namespace {
const QString kPollingFilter = QStringLiteral("spsetting (*.spsetting *.SPSETTING)");

// Empty until the first export has stored a folder; both dialogs start from it.
QString pollingFolder()
{
    return ZebSettings::instance()
        .value(QStringLiteral("Directory"), QStringLiteral("SPSettingsFileDir"), QString())
        .toString();
}
} // namespace

void ZebMainWindow::_onExportSPSettings(bool)
{
    const QString stored = pollingFolder();
    const QString fileName =
        ZebFileDialog::getSaveFileName(nullptr, QStringLiteral("Export Settings"), stored, kPollingFilter);
    if (fileName.isEmpty())
        return;
    if (m_pollingManager->save(fileName))
        QMessageBox::information(m_pollingWidget, QStringLiteral("Export Settings"), QStringLiteral("Export Successful!"));
    else
        QMessageBox::critical(m_pollingWidget, QStringLiteral("Export Settings"), QStringLiteral("Export Failed!"));
    // The folder is remembered whether or not the save worked, and written only if it differs from
    // the stored one.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (folder != stored)
        ZebSettings::instance().setValue(QStringLiteral("Directory"), QStringLiteral("SPSettingsFileDir"), folder);
}

void ZebMainWindow::_onImportSPSettings(bool)
{
    const QString fileName =
        ZebFileDialog::getOpenFileName(nullptr, QStringLiteral("Import Settings"), pollingFolder(), kPollingFilter);
    if (fileName.isEmpty())
        return;
    if (m_pollingManager->load(fileName, true)) {
        // The widget keeps its own view of the items and has to be given the new list. The
        // imported items reach the fixed polling file only when the widget is closed.
        m_pollingWidget->setItems(m_pollingManager->GetItems());
        QMessageBox::information(m_pollingWidget, QStringLiteral("Import Settings"), QStringLiteral("Import Successful!"));
    } else {
        QMessageBox::critical(m_pollingWidget, QStringLiteral("Import Settings"), QStringLiteral("Import Failed!"));
    }
}
