#pragma once

#include "ZebSdkMetaTypes.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One discovered camera: the system it was found on and the records of its
// transport layer, interface and device. Copied by value across threads.
struct ZebCameraInfo
{
    ZK_HANDLE systemHandle = 0;
    ZK_TL_INFO tlInfo;
    ZK_INTERFACE_INFO interfaceInfo;
    ZK_DEVICE_INFO deviceInfo;

    ZebCameraInfo();

    // The key a camera manager keeps an open camera under: "<interface ID>/<device ID>".
    QString key() const;
    static QString key(const QString& interfaceId, const QString& deviceId);
};

using ZebCameraInfoList = QList<ZebCameraInfo>;
using ZebInterfaceInfoList = QList<ZK_INTERFACE_INFO>;
using ZebDeviceInfoList = QList<ZK_DEVICE_INFO>;

Q_DECLARE_METATYPE(ZebCameraInfo)
Q_DECLARE_METATYPE(ZebCameraInfoList)
Q_DECLARE_METATYPE(ZebInterfaceInfoList)
