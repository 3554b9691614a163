#pragma once
// Opens the first ready simulated camera for the feature tree tests and
// reads the SDK's call log.

#include "ZebCamera.h"
#include "ZebCameraManager.h"
#include "ZebFeatureManager.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebSimControl.h"
#include "ZebTestSupport.h"
#include "ZebUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

class ZebTreeTestCamera
{
public:
    ZebTreeTestCamera()
    {
        if (!m_temp.isValid())
            return;
        m_callLog = m_temp.filePath(QStringLiteral("calls.log"));
        qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_callLog));
        if (!zkInitSdk(ZebSdkLibrary::instance(), ZebUtil::getGenTLSearchPath()))
            return;
        m_sdk = true;
        m_sim.reset(new ZebSimControl);
        uint32_t count = 0;
        if (ZKLibSystemGetCount(&count) != 0)
            return;
        for (uint32_t i = 0; i < count && !m_camera; ++i) {
            auto* manager = new ZebCameraManager(i);
            m_managers.append(manager);
            ZebInterfaceInfoList interfaces;
            manager->DiscoverInterfaces(interfaces, 500);
            ZebCameraInfoList cameras;
            for (const ZK_INTERFACE_INFO& info : qAsConst(interfaces))
                manager->DiscoverCameras(info, cameras, 500);
            for (const ZebCameraInfo& info : qAsConst(cameras)) {
                if (QByteArray(info.tlInfo.tlType) != "GEV" || info.deviceInfo.accessStatus != ZK_DEVICE_STATUS_READY)
                    continue;
                m_camera = manager->OpenCamera(info, ZK_ACCESS_CONTROL);
                if (m_camera) {
                    m_owner = manager;
                    m_key = info.key();
                    break;
                }
            }
        }
    }

    ~ZebTreeTestCamera()
    {
        if (m_owner)
            m_owner->CloseCamera(m_key);
        qDeleteAll(m_managers);
        m_sim.reset();
        if (m_sdk)
            zkCloseSdk(ZebSdkLibrary::instance());
    }

    bool isValid() const { return m_camera && features() && m_sim && m_sim->isValid(); }
    ZebCamera* camera() const { return m_camera; }
    ZebFeatureManager* features() const { return m_camera ? m_camera->remoteDeviceFeatureManager() : nullptr; }
    ZK_HANDLE remote() const { return m_camera ? m_camera->remoteDeviceHandle() : 0; }
    ZebSimControl& sim() { return *m_sim; }

    // Log lines written since the last mark.
    QStringList calls() const { return zebReadLines(m_callLog).mid(m_mark); }
    void mark() { m_mark = zebReadLines(m_callLog).count(); }
    // Calls since the mark that write a value or execute a command.
    QStringList writes() const
    {
        QStringList found;
        const QStringList lines = calls();
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("ZKFeatureSet")) || line.startsWith(QLatin1String("ZKFeatureCommandExecute")))
                found << line;
        }
        return found;
    }

private:
    QTemporaryDir m_temp;
    QString m_callLog;
    int m_mark = 0;
    bool m_sdk = false;
    std::unique_ptr<ZebSimControl> m_sim;
    QList<ZebCameraManager*> m_managers;
    ZebCameraManager* m_owner = nullptr;
    ZebCamera* m_camera = nullptr;
    QString m_key;
};
