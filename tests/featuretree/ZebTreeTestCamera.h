#pragma once
// Opens the first ready simulated camera for the feature tree tests and
// reads the SDK's call log.

#include "ZebFeatureManager.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"

class ZebTreeTestCamera
{
public:
    ZebTreeTestCamera()
    {
        if (!m_calls.isValid() || !m_sim.load())
            return;
        m_camera.open(
            [](const ZebCameraInfo& info) {
                return QByteArray(info.tlInfo.tlType) == "GEV"
                       && info.deviceInfo.accessStatus == ZK_DEVICE_STATUS_READY;
            },
            ZK_ACCESS_CONTROL);
    }

    bool isValid() const { return camera() && features() && m_sim->isValid(); }
    ZebCamera* camera() const { return m_camera.camera(); }
    ZebFeatureManager* features() const { return camera() ? camera()->remoteDeviceFeatureManager() : nullptr; }
    ZK_HANDLE remote() const { return camera() ? camera()->remoteDeviceHandle() : 0; }
    ZebSimControl& sim() { return *m_sim; }

    // Log lines written since the last mark.
    QStringList calls() const { return m_calls.sinceMark(); }
    void mark() { m_calls.mark(); }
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
    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    ZebTestCamera m_camera;
};
