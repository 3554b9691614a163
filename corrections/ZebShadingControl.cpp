/*
 * Reads and writes the shading features of a device by name through ZebFeatureManager. Reads go
 * through one helper, and a null device makes each call return false.
 */
#include "ZebShadingControl.h"

#include "ZebFeatureManager.h"

namespace {
const QString kControl = QStringLiteral("Shading_Control");
const QString kMapSelect = QStringLiteral("Shading_MapSelect");
} // namespace

ZebShadingControl::ZebShadingControl(ZebFeatureManager* remoteDevice)
    : m_remoteDevice(remoteDevice)
{
}

bool ZebShadingControl::read(const char* name, QVariant& value)
{
    // A local result keeps the caller's value unchanged when the read fails or yields an invalid
    // variant.
    QVariant read;
    if (!m_remoteDevice || !m_remoteDevice->GetValue(QString::fromLatin1(name), read) || !read.isValid())
        return false;
    value = read;
    return true;
}

bool ZebShadingControl::readControl(bool& enabled)
{
    QVariant value;
    if (!read("Shading_Control", value))
        return false;
    enabled = value.toLongLong() != 0;
    return true;
}

// Reads the selection; currentMap is the call that writes it.
bool ZebShadingControl::selectMap(QVariant& value)
{
    return read("Shading_MapSelect", value);
}

bool ZebShadingControl::currentMap(const QVariant& value)
{
    return m_remoteDevice && m_remoteDevice->SetValue(kMapSelect, value);
}

bool ZebShadingControl::setControl(bool enable)
{
    return m_remoteDevice && m_remoteDevice->SetValue(kControl, QVariant(enable ? 1u : 0u));
}

// False also when the value cannot be read, so false alone does not prove that the parameters are
// unlocked.
bool ZebShadingControl::isTLParamsLocked()
{
    QVariant value;
    return read("TLParamsLocked", value) && value.toLongLong() == 1;
}
