/*
 * Prepares process-wide Qt state in two independent steps: the meta types for queued signals, and
 * the application's names and style.
 */
#include "ZebApplicationSetup.h"

#include "ZebAcqBuffer.h"
#include "ZebCamera.h"
#include "ZebCameraInfo.h"
#include "ZebFeatureData.h"
#include "ZebPixelHistogramData.h"
#include "ZebSdkMetaTypes.h"
#include "ZebSoftwarePollingItemInfo.h"

#include <QApplication>
#include <QStyleFactory>
#include <QVector>

void ZebApplicationSetup::registerMetaTypes()
{
    // Qt looks up queued arguments by type name, so each string must match the spelling used in
    // the signal's declaration. An unregistered type makes a queued emission fail at run time with
    // nothing but a warning.
    qRegisterMetaType<ZebCameraInfo>("ZebCameraInfo");
    qRegisterMetaType<ZebCameraInfoList>("ZebCameraInfoList");
    qRegisterMetaType<ZebInterfaceInfoList>("ZebInterfaceInfoList");
    qRegisterMetaType<ZebAcqBufferPtr>("ZebAcqBufferPtr");
    qRegisterMetaType<ZebCameraPtr>("ZebCameraPtr");
    qRegisterMetaType<ZK_INTERFACE_INFO>("ZK_INTERFACE_INFO");
    qRegisterMetaType<ZK_DEVICE_INFO>("ZK_DEVICE_INFO");
    qRegisterMetaType<ZK_TL_INFO>("ZK_TL_INFO");
    qRegisterMetaType<ZebPixelHistogramData>("ZebPixelHistogramData");
    qRegisterMetaType<ZebSoftwarePollingItemInfo>("ZebSoftwarePollingItemInfo");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    qRegisterMetaType<ZK_EVENT_DS_ACQUISITION_DATA>("ZK_EVENT_DS_ACQUISITION_DATA");
    qRegisterMetaType<ZK_EVENT_REMOTE_DEVICE_DATA>("ZK_EVENT_REMOTE_DEVICE_DATA");
    qRegisterMetaType<ZK_EVENT_DEVICE_CONNECTION_DATA>("ZK_EVENT_DEVICE_CONNECTION_DATA");
    qRegisterMetaType<ZebFeatureData>("ZebFeatureData");
}

void ZebApplicationSetup::setIdentity()
{
    // The organization and application names also decide where a default-constructed QSettings
    // keeps its data, so changing them would leave stored settings behind.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.16.3209"));
    QCoreApplication::setApplicationName(QStringLiteral("Zebrant"));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane GmbH"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("korvane.com"));
    // QApplication takes ownership of the style object, and setStyle may be called before the
    // application object is constructed.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
}
