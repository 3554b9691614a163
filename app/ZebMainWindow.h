#pragma once

#include "zkapi.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

namespace Ui {
class ZebMainWindow;
}

class QAction;
class QMdiArea;
class ZebCameraManager;
class ZebDiscoveryWidget;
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

signals:
    void initCompleted();

protected:
    bool event(QEvent* event) override;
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
    void _connectSignals();
    void _disconnectSignals();
    ZebCameraManager* _findCameraManager(ZK_HANDLE systemHandle, const QString& tlType) const;
    void _closeCamera(const ZebCameraInfo& cameraInfo);

    Ui::ZebMainWindow* ui;
    bool m_initCompleted = false;
    quint32 m_tcpPort = 0;
    QAction* m_discoveryAction = nullptr;
    ZebDiscoveryWidget* m_discoveryWidget = nullptr;
    QList<ZebCameraManager*> m_cameraManagers;
};
