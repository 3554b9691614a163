/*
 * Starts a camera's records zeroed and joins interface and device ID into its lookup key, so one
 * device seen through two interfaces has two keys.
 */
#include "ZebCameraInfo.h"

#include <cstring>

ZebCameraInfo::ZebCameraInfo()
{
    std::memset(&tlInfo, 0, sizeof tlInfo);
    std::memset(&interfaceInfo, 0, sizeof interfaceInfo);
    std::memset(&deviceInfo, 0, sizeof deviceInfo);
}

QString ZebCameraInfo::key() const
{
    return key(QString::fromUtf8(interfaceInfo.id), QString::fromUtf8(deviceInfo.id));
}

QString ZebCameraInfo::key(const QString& interfaceId, const QString& deviceId)
{
    return interfaceId + QLatin1Char('/') + deviceId;
}
