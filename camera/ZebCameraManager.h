#pragma once

#include "ZebCameraInfo.h"
#include "ZebHandleMap.h"

#include <QObject>
#include <QString>

class ZebCamera;
class ZebDiscoveryThread;

// One opened transport layer (GenTL system) of the SDK: the interfaces it
// has opened, the cameras it has opened, and the discovered cameras as
// ZebCameraInfo records.
class ZebCameraManager : public QObject
{
    Q_OBJECT

public:
    // systemIndex is the SDK's own index of the system (ZKLibSystemOpen).
    explicit ZebCameraManager(uint32_t systemIndex, QObject* parent = nullptr);
    ~ZebCameraManager() override;

    ZK_HANDLE systemHandle() const { return m_systemHandle; }
    const ZK_TL_INFO& tlInfo() const { return m_tlInfo; }

    // Lists the system's interfaces and opens those not yet open.
    void DiscoverInterfaces(ZebInterfaceInfoList& interfaces, uint32_t timeoutMs);
    // Lists the devices of an interface opened by DiscoverInterfaces; a
    // device open in this viewer gets the access status 4096.
    void DiscoverCameras(const ZK_INTERFACE_INFO& interfaceInfo, ZebCameraInfoList& cameras,
                         uint32_t timeoutMs);
    // Opens the device with the SDK's access mode; null on failure. The
    // camera stays listed under its key until CloseCamera.
    ZebCamera* OpenCamera(const ZebCameraInfo& cameraInfo, int32_t accessMode);
    // Deletes the first camera listed under the key, closing its device.
    void CloseCamera(const QString& key);

    // Background discovery: the thread's results are re-emitted as
    // cameraDiscovered. Stopping waits for the pass in progress.
    void startDiscovery(int timeoutMs);
    void stopDiscovery();
    bool isDiscovering() const;

    static constexpr int32_t kAccessStatusOpenHere = 4096;

signals:
    void cameraDiscovered(ZebCameraInfoList discoveredCameraInfoList);

private:
    ZK_HANDLE m_systemHandle = 0;
    ZK_TL_INFO m_tlInfo;
    ZebHandleMap m_interfaces;
    ZebHandleMap m_cameras;
    ZebDiscoveryThread* m_discoveryThread = nullptr;
};
