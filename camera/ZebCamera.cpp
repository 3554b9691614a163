/*
 * Ties the SDK handles of one opened camera to the objects that work on them. Construction wraps
 * the handles in feature managers, then tries to open a stream on the device. If that fails, the
 * object still exists, but its stream handle stays 0 and its stream members stay null. Failed SDK
 * calls for the stream and the settings are logged with their result code.
 */
#include "ZebCamera.h"

#include "ZebCameraDataStream.h"
#include "ZebFeatureManager.h"
#include "ZebLogTrace.h"
#include "ZebSdk.h"

#include <QFile>
#include <QVariant>

#include <cstring>

namespace {

// The caller owns the result. A zero handle gives null, so a manager must be checked before use.
ZebFeatureManager* featureManagerFor(ZK_HANDLE handle)
{
    return handle ? new ZebFeatureManager(handle) : nullptr;
}

} // namespace

ZebCamera::ZebCamera(const QString& interfaceId, const QString& deviceId, ZK_HANDLE systemHandle,
                     ZK_HANDLE interfaceHandle, ZK_HANDLE deviceHandle,
                     ZK_HANDLE remoteDeviceHandle, QObject* parent)
    : QObject(parent)
    , m_deviceId(deviceId)
    , m_interfaceId(interfaceId)
    , m_deviceHandle(deviceHandle)
    , m_remoteDeviceHandle(remoteDeviceHandle)
{
    setProperty("ID", deviceId);
    // QVariant holds void* as a built-in type, so a reader of this property has to cast it back to
    // ZK_HANDLE.
    setProperty("HANDLE", QVariant::fromValue(reinterpret_cast<void*>(deviceHandle)));

    m_remoteDeviceFeatures = featureManagerFor(remoteDeviceHandle);
    m_deviceFeatures = featureManagerFor(deviceHandle);
    m_interfaceFeatures = featureManagerFor(interfaceHandle);
    m_systemFeatures = featureManagerFor(systemHandle);

    _openDataStream();
}

ZebCamera::~ZebCamera()
{
    // Goes first because its destructor stops a running acquisition and closes the stream, which
    // must happen while the device is still open.
    delete m_dataStream;
    delete m_streamFeatures;
    delete m_remoteDeviceFeatures;
    delete m_deviceFeatures;
    delete m_interfaceFeatures;
    delete m_systemFeatures;
    ZKDeviceClose(m_deviceHandle);
}

void ZebCamera::_openDataStream()
{
    char streamId[512];
    std::memset(streamId, 0, sizeof streamId);
    size_t size = sizeof streamId;
    int result = ZKDeviceGetStreamId(m_deviceHandle, 0, streamId, &size);
    if (result != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKDeviceGetStreamId:%d", "ZebCamera::_openDataStream",
                    result);
        return;
    }
    // Ends the text even if the SDK filled the whole buffer, so at most 511 characters of an ID
    // are kept.
    streamId[sizeof streamId - 1] = '\0';

    ZK_HANDLE stream = 0;
    result = ZKDeviceStreamOpen(m_deviceHandle, streamId, &stream);
    if (result != 0 || stream == 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKDeviceStreamOpen[%s]:%d",
                    "ZebCamera::_openDataStream", streamId, result);
        return;
    }

    // Set only after both SDK calls succeeded, so handle, features and data stream appear together
    // or not at all.
    m_streamHandle = stream;
    m_streamFeatures = new ZebFeatureManager(m_streamHandle);
    m_dataStream = new ZebCameraDataStream(m_remoteDeviceHandle, m_streamHandle);
}

ZK_DEVICE_INFO ZebCamera::deviceInfo() const
{
    ZK_DEVICE_INFO info;
    // The result of the call below is not passed on; fields it leaves unwritten read as zero.
    std::memset(&info, 0, sizeof info);
    ZKDeviceGetInfo(m_deviceHandle, &info);
    return info;
}

bool ZebCamera::LoadSettings(const QString& path)
{
    const int result = ZKDeviceLoadSettings(m_deviceHandle, QFile::encodeName(path).constData());
    if (result != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKDeviceLoadSettings:%d", "ZebCamera::LoadSettings",
                    result);
        return false;
    }
    return true;
}

QString ZebCamera::manufacturerInfo() const
{
    if (!m_remoteDeviceFeatures)
        return QString();
    for (const char* name : {"DeviceManufacturerInfo", "ManufacturerInfo"}) {
        QVariant value;
        // The first valid value ends the search, even if it converts to an empty string.
        if (m_remoteDeviceFeatures->GetValue(QString::fromLatin1(name), value) && value.isValid())
            return value.toString();
    }
    return QString();
}

bool ZebCamera::SaveSettings(const QString& path)
{
    const int result = ZKDeviceSaveSettings(m_deviceHandle, QFile::encodeName(path).constData());
    if (result != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKDeviceSaveSettings:%d", "ZebCamera::SaveSettings",
                    result);
        return false;
    }
    return true;
}
