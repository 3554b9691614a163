#pragma once

#include "ZebCameraInfo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class ZebCameraManager;

// Merges the discovery results of the camera managers into one camera list
// per transport-layer type and announces a list only when it changed.
class ZebDiscoveryController : public QObject
{
    Q_OBJECT

public:
    explicit ZebDiscoveryController(const QList<ZebCameraManager*>& managers, QObject* parent = nullptr);
    ~ZebDiscoveryController() override;

    QList<ZebCameraManager*> managers() const { return m_managers; }
    // The n-th manager (from 0) whose type equals tlType exactly; null when fewer.
    ZebCameraManager* managerOfType(int n, const QString& tlType) const;
    // The managers whose type is neither "CL" nor "CLHS" (any case).
    QList<ZebCameraManager*> nonCameraLinkManagers() const;

    // Stops the background discovery of every manager of the type and
    // announces an empty list for it.
    void stopDiscovery(const QString& tlType);
    // Stops, then starts the background discovery of the type (not for "CL").
    void restartDiscovery(const QString& tlType);
    // Every manager of the type looks for cameras on that interface and
    // appends them; nothing is stored or announced.
    void probeCameras(const QString& tlType, const ZK_INTERFACE_INFO& interfaceInfo,
                      ZebCameraInfoList& cameras);

    static QString tlTypeOf(const ZebCameraManager* manager);
    static bool isCameraLinkType(const QString& tlType);

    static constexpr int kBackgroundTimeoutMs = 3000;
    static constexpr uint32_t kProbeTimeoutMs = 300;

signals:
    void discoveredCameraListChanged(QString tlType, ZebCameraInfoList cameras);

private slots:
    void _onCameraDiscovered(ZebCameraInfoList cameras);

private:
    static bool _sameCameras(const ZebCameraInfoList& stored, ZK_HANDLE systemHandle,
                             const ZebCameraInfoList& found);

    QMap<QString, ZebCameraInfoList> m_listsByType;
    QList<ZebCameraManager*> m_managers;
};
