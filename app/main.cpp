#include "ZebAcqBuffer.h"
#include "ZebCamera.h"
#include "ZebCameraInfo.h"
#include "ZebFeatureData.h"
#include "ZebMainWindow.h"
#include "ZebPixelHistogramData.h"
#include "ZebSdkMetaTypes.h"

#include <QApplication>
#include <QStyleFactory>
#include <QVector>

#include <memory>

int main(int argc, char** argv)
{
    qRegisterMetaType<ZebCameraInfo>("ZebCameraInfo");
    qRegisterMetaType<ZebCameraInfoList>("ZebCameraInfoList");
    qRegisterMetaType<ZebInterfaceInfoList>("ZebInterfaceInfoList");
    qRegisterMetaType<ZebAcqBufferPtr>("ZebAcqBufferPtr");
    qRegisterMetaType<ZebCameraPtr>("ZebCameraPtr");
    qRegisterMetaType<ZK_INTERFACE_INFO>("ZK_INTERFACE_INFO");
    qRegisterMetaType<ZK_DEVICE_INFO>("ZK_DEVICE_INFO");
    qRegisterMetaType<ZK_TL_INFO>("ZK_TL_INFO");
    qRegisterMetaType<ZebPixelHistogramData>("ZebPixelHistogramData");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    qRegisterMetaType<ZK_EVENT_DS_ACQUISITION_DATA>("ZK_EVENT_DS_ACQUISITION_DATA");
    qRegisterMetaType<ZK_EVENT_REMOTE_DEVICE_DATA>("ZK_EVENT_REMOTE_DEVICE_DATA");
    qRegisterMetaType<ZK_EVENT_DEVICE_CONNECTION_DATA>("ZK_EVENT_DEVICE_CONNECTION_DATA");
    qRegisterMetaType<ZebFeatureData>("ZebFeatureData");

    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.16.3209"));
    QCoreApplication::setApplicationName(QStringLiteral("Zebrant"));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane GmbH"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("korvane.com"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));

    std::unique_ptr<QApplication> app(new QApplication(argc, argv));
    std::unique_ptr<ZebMainWindow> window(new ZebMainWindow(nullptr));

    int result = -1;
    if (window->init(QCoreApplication::arguments())) {
        window->showMaximized();
        result = app->exec();
    }
    window.reset();
    app.reset();
    return result;
}
