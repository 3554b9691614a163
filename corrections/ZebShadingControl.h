#pragma once

#include <QPointer>
#include <QVariant>

class ZebFeatureManager;

// The camera's shading switch, map selection and stream lock, as both
// shading tools read and write them through the remote-device features
// Shading_Control, Shading_MapSelect and TLParamsLocked.
class ZebShadingControl
{
public:
    explicit ZebShadingControl(ZebFeatureManager* remoteDevice);

    // enabled is left as it was when Shading_Control cannot be read.
    bool readControl(bool& enabled);
    bool selectMap(QVariant& value);
    bool currentMap(const QVariant& value);
    bool setControl(bool enable);
    // True only when TLParamsLocked reads 1; a failed read counts as unlocked.
    bool isTLParamsLocked();

private:
    bool read(const char* name, QVariant& value);

    QPointer<ZebFeatureManager> m_remoteDevice;
};
