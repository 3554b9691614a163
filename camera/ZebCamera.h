#pragma once

#include "zkapi.h"

#include <QMetaType>
#include <QObject>
#include <QString>

class ZebCameraDataStream;
class ZebFeatureManager;

// One opened camera: its SDK handles, one feature manager per module and
// its data stream. Created by a camera manager; destroying it closes the
// device in the SDK.
class ZebCamera : public QObject
{
    Q_OBJECT

public:
    ZebCamera(const QString& interfaceId, const QString& deviceId, ZK_HANDLE systemHandle,
              ZK_HANDLE interfaceHandle, ZK_HANDLE deviceHandle, ZK_HANDLE remoteDeviceHandle,
              QObject* parent = nullptr);
    ~ZebCamera() override;

    ZK_DEVICE_INFO deviceInfo() const;
    // DeviceManufacturerInfo of the remote device, else ManufacturerInfo;
    // empty without a remote device.
    QString manufacturerInfo() const;

    bool LoadSettings(const QString& path);
    bool SaveSettings(const QString& path);

    QString deviceId() const { return m_deviceId; }
    QString interfaceId() const { return m_interfaceId; }
    ZK_HANDLE deviceHandle() const { return m_deviceHandle; }
    ZK_HANDLE remoteDeviceHandle() const { return m_remoteDeviceHandle; }
    ZK_HANDLE streamHandle() const { return m_streamHandle; }

    // Each may be null.
    ZebFeatureManager* remoteDeviceFeatureManager() const { return m_remoteDeviceFeatures; }
    ZebFeatureManager* deviceFeatureManager() const { return m_deviceFeatures; }
    ZebFeatureManager* interfaceFeatureManager() const { return m_interfaceFeatures; }
    ZebFeatureManager* systemFeatureManager() const { return m_systemFeatures; }
    ZebFeatureManager* streamFeatureManager() const { return m_streamFeatures; }
    ZebCameraDataStream* dataStream() const { return m_dataStream; }

private:
    void _openDataStream();

    QString m_deviceId;
    QString m_interfaceId;
    ZK_HANDLE m_deviceHandle;
    ZK_HANDLE m_remoteDeviceHandle;
    ZebFeatureManager* m_remoteDeviceFeatures = nullptr;
    ZebFeatureManager* m_deviceFeatures = nullptr;
    ZebFeatureManager* m_interfaceFeatures = nullptr;
    ZebFeatureManager* m_systemFeatures = nullptr;
    ZebFeatureManager* m_streamFeatures = nullptr;
    ZebCameraDataStream* m_dataStream = nullptr;
    ZK_HANDLE m_streamHandle = 0;
};

// Plain, non-owning pointer that travels through queued signals.
using ZebCameraPtr = ZebCamera*;
