#include "ZebMainWindow.h"
#include "ui_ZebMainWindow.h"

#include "ZebCameraInfo.h"
#include "ZebCameraManager.h"
#include "ZebDiscoveryWidget.h"
#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebTLSettings.h"
#include "ZebUtil.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QStyleFactory>
#include <QThread>

#include <cstring>

namespace {
bool g_firstShow = true;
}

ZebMainWindow::ZebMainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ZebMainWindow)
{
}

ZebMainWindow::~ZebMainWindow()
{
    if (m_initCompleted) {
        _disconnectSignals();
        delete m_discoveryWidget;
        m_discoveryWidget = nullptr;
        _deleteCameraManagers();
        zkCloseSdk(ZebSdkLibrary::instance());
    }
    delete ui;
}

QMdiArea* ZebMainWindow::mdiArea() const
{
    return ui->mdiArea;
}

bool ZebMainWindow::init(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("winStyle")))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));

    if (arguments.size() > 2 && arguments.at(1) == QLatin1String("tcpP")) {
        bool ok = false;
        const uint port = arguments.at(2).toUInt(&ok, 10);
        m_tcpPort = ok ? port : 0;
    }

    if (!_initSDK())
        return false;

    ui->setupUi(this);
    menuBar()->setNativeMenuBar(false);

    _createWidgets();
    _connectSignals();

    setWindowTitle(QCoreApplication::applicationName() + QLatin1Char(' ')
                   + QCoreApplication::applicationVersion());

    m_initCompleted = true;
    return true;
}

void ZebMainWindow::_createWidgets()
{
    m_discoveryWidget = new ZebDiscoveryWidget(m_cameraManagers, nullptr);
    m_discoveryAction = menuBar()->addAction(QStringLiteral("&Discovery"));
}

void ZebMainWindow::_connectSignals()
{
    connect(m_discoveryAction, &QAction::triggered, m_discoveryWidget, &QWidget::show);
}

void ZebMainWindow::_disconnectSignals()
{
    disconnect(m_discoveryAction, &QAction::triggered, m_discoveryWidget, &QWidget::show);
}

bool ZebMainWindow::_initSDK()
{
    QString additionalSearchPath;
    QStringList enabledPaths;
    _readTLSettings(additionalSearchPath, enabledPaths);

    const QString searchPath = ZebUtil::getGenTLSearchPath(additionalSearchPath);
    if (!zkInitSdk(ZebSdkLibrary::instance(), searchPath))
        return false;

    QList<ZK_TL_INFO> tlList;
    QList<uint32_t> sdkIndices;
    _getTLList(tlList, &sdkIndices);
    _createCameraManagers(tlList, sdkIndices, enabledPaths);
    return true;
}

bool ZebMainWindow::_readTLSettings(QString& additionalSearchPath, QStringList& enabledPaths)
{
    QDomDocument& document = ZebTLSettings::tlSettingsDocument();
    ZebTLSettingsEntryList entries;
    if (!ZebTLSettings::updateTLSettings(document, additionalSearchPath, entries))
        return false;
    enabledPaths += ZebTLSettings::enabledPaths(entries);
    return true;
}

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

void ZebMainWindow::_deleteCameraManagers()
{
    qDeleteAll(m_cameraManagers);
    m_cameraManagers.clear();
}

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

void ZebMainWindow::_closeCamera(const ZebCameraInfo& cameraInfo)
{
    ZebCameraManager* manager =
        _findCameraManager(cameraInfo.systemHandle, QString::fromUtf8(cameraInfo.tlInfo.tlType));
    if (!manager)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    manager->CloseCamera(cameraInfo.key());
    QApplication::restoreOverrideCursor();
}

bool ZebMainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Close && m_initCompleted)
        ui->mdiArea->closeAllSubWindows();
    return QMainWindow::event(event);
}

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
