#pragma once

#include "zkapi.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVariant>

namespace Ui {
class ZebMainWindow;
}

class QAction;
class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class ZebCameraManager;
class ZebCameraWindow;
class ZebDiscoveryWidget;
class ZebSoftwarePollingManager;
class ZebSoftwarePollingWidget;
class ZebTLManagerWidget;
class ZebTcpServerWidget;
class QTcpSocket;
struct ZebCameraInfo;

// The viewer's main window: start-up, the multiple-document area holding one
// sub-window per open camera, and shut-down.
class ZebMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ZebMainWindow(QWidget* parent = nullptr);
    ~ZebMainWindow() override;

    // Everything between construction and showing; false: do not show the window.
    bool init(const QStringList& arguments);

    bool isInitCompleted() const { return m_initCompleted; }
    quint32 tcpPort() const { return m_tcpPort; }
    QMdiArea* mdiArea() const;
    const QList<ZebCameraManager*>& cameraManagers() const { return m_cameraManagers; }
    ZebDiscoveryWidget* discoveryWidget() const { return m_discoveryWidget; }
    ZebSoftwarePollingWidget* pollingWidget() const { return m_pollingWidget; }
    ZebSoftwarePollingManager* pollingManager() const { return m_pollingManager; }

    // The polling list, read at start and written at every close of the
    // polling window: one file in the configuration folder.
    static QString pollingFilePath();
    ZebTLManagerWidget* tlManagerWidget() const { return m_tlManagerWidget; }
    // Only with a TCP port.
    ZebTcpServerWidget* tcpServerWidget() const { return m_tcpServerWidget; }
    QAction* tcpServerAction() const { return m_tcpServerAction; }

    // The TCP port of "tcpP <port>" as the first two arguments; 0 (no
    // server) for anything else, a non-number or a number above 65535.
    static quint32 tcpPortFromArguments(const QStringList& arguments, bool* outOfRange = nullptr);

    // The debug-level mask shared by the log menu.
    static quint32 debugLevelMask();
    static ZebCameraWindow* cameraWindowOf(QMdiSubWindow* subWindow);

signals:
    void initCompleted();

public slots:
    // Answers of the transport-layer manager window: every camera window
    // closes first; reload and revert start the SDK again, apply only
    // rebuilds the camera managers.
    bool onReloadSDK(QString additionalSearchPath);
    void onRevertTLSettings();
    void onApplyTLSettings();

    void onCameraSelected(ZebCameraInfo info);
    void onUpdateCheckStatusFactory();
    void onUpdateCheckStatusCustom();
    void onUpdateDefectPixelCorectionStatus(bool enablecorrection, bool isCustomMap, bool isParamlocked);
    void onUpdateShadingStatus(bool enablecorrection, int mapindex, bool isParamlock);
    // TCP requests: answered by the last activated camera window, or with
    // status 2 while no sub-window is open.
    void onTcpSetFatureValue(QTcpSocket* socket, QString featurename, QVariant value);
    void onTcpGetFatureValue(QTcpSocket* socket, QString featurename);

private slots:
    void _onEnableLogToggled(bool bEnable);
    void _onLogSettingsToggled(bool bEnable);
    void _onLogSettingsSetDirectory();
    void _onAssistantMenuAboutToShow();
    void _onSubWindowActivated(QMdiSubWindow* subWindow);
    void _onAutoSaveSettingsChecked(bool bChecked);
    void _onEnableSoftwarePolling(bool bEnable);
    void _onExportSPSettings(bool bEnable);
    void _onImportSPSettings(bool bEnable);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool _initSDK();
    bool _readTLSettings(QString& additionalSearchPath, QStringList& enabledPaths);
    // Lists the transport layers in the SDK's order; sdkIndices receives the
    // SDK's own index of each listed one (an index whose information could
    // not be read is left out, so list positions and SDK indices can differ).
    void _getTLList(QList<ZK_TL_INFO>& tlList, QList<uint32_t>* sdkIndices = nullptr);
    void _createCameraManagers(const QList<ZK_TL_INFO>& tlList, const QList<uint32_t>& sdkIndices,
                               const QStringList& enabledPaths);
    void _deleteCameraManagers();
    void _createWidgets();
    void _loadSettings();
    void _connectSignals();
    void _disconnectSignals();
    ZebCameraManager* _findCameraManager(ZK_HANDLE systemHandle, const QString& tlType) const;
    void _closeCamera(const ZebCameraInfo& cameraInfo);
    // Deletes every camera sub-window now (Qt would defer it), so that each
    // closes its camera while the managers and the SDK still exist.
    void _deleteCameraWindows();
    void _updateOpenCameraCount(QObject* goingAway = nullptr);
    bool _openCameraWindow(const ZebCameraInfo& info);
    QMdiSubWindow* _findSubWindow(const QString& key) const;
    void _connectAssistants(ZebCameraWindow* window, bool connectThem);
    // The camera window of the last activated sub-window when it answers
    // TCP requests: not read-only.
    ZebCameraWindow* _tcpCameraWindow() const;
    void _enableFileLogging(bool enable);

    Ui::ZebMainWindow* ui;
    bool m_initCompleted = false;
    quint32 m_tcpPort = 0;
    QAction* m_discoveryAction = nullptr;
    QAction* m_tcpServerAction = nullptr;
    QActionGroup* m_logLevelGroup = nullptr;
    QActionGroup* m_assistantsGroup = nullptr;
    QActionGroup* m_defectPixelMapGroup = nullptr;
    QActionGroup* m_autoSaveFormatGroup = nullptr;
    QActionGroup* m_shadingMapGroup = nullptr;
    QPointer<QMdiSubWindow> m_lastActiveSubWindow;
    ZebDiscoveryWidget* m_discoveryWidget = nullptr;
    QString m_noTransportLayerReason; // why no camera manager was made
    QString m_tlSettingsNotice;       // shown once: the settings file cannot be kept
    ZebSoftwarePollingManager* m_pollingManager = nullptr;
    ZebSoftwarePollingWidget* m_pollingWidget = nullptr;
    ZebTLManagerWidget* m_tlManagerWidget = nullptr;
    QList<ZK_TL_INFO> m_startupTLList;
    ZebTcpServerWidget* m_tcpServerWidget = nullptr;
    QList<ZebCameraManager*> m_cameraManagers;
};
