#pragma once
// Opens a simulated camera with its feature managers for the tree-widget
// and property-panel tests, and reaches the SDK controls they need.

#include "ZebCamera.h"
#include "ZebCameraManager.h"
#include "ZebFeatureManager.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebTestSupport.h"
#include "ZebUtil.h"
#include "zksim.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QModelIndex>
#include <QTemporaryDir>

#include <cstdlib>
#include <dlfcn.h>

class ZebPanelTestCamera
{
public:
    // The GigE Vision camera of the first interface.
    static constexpr const char* kDeviceId = "ZKG130M-21A0011";

    ZebPanelTestCamera()
    {
        m_callLog = m_temp.filePath(QStringLiteral("calls.log"));
        qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_callLog));
    }
    ~ZebPanelTestCamera() { close(); }
    ZebPanelTestCamera(const ZebPanelTestCamera&) = delete;
    ZebPanelTestCamera& operator=(const ZebPanelTestCamera&) = delete;

    bool initSdk()
    {
        if (!zkInitSdk(ZebSdkLibrary::instance(), ZebUtil::getGenTLSearchPath()))
            return false;
        const QByteArray path = QByteArray(std::getenv("KRV_SDK_BIN_64")) + "/libZkapi64.so";
        m_library = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!m_library)
            return false;
        m_setCallbackThread =
            reinterpret_cast<PFN_ZKSimSetCallbackThread>(dlsym(m_library, "ZKSimSetCallbackThread"));
        m_invalidate = reinterpret_cast<PFN_ZKSimInvalidateFeature>(dlsym(m_library, "ZKSimInvalidateFeature"));
        m_setValue = reinterpret_cast<PFN_ZKSimSetValue>(dlsym(m_library, "ZKSimSetValue"));
        m_reset = reinterpret_cast<PFN_ZKSimReset>(dlsym(m_library, "ZKSimReset"));
        return m_setCallbackThread && m_invalidate && m_setValue && m_reset;
    }

    void closeSdk()
    {
        close();
        if (m_library)
            dlclose(m_library);
        m_library = nullptr;
        zkCloseSdk(ZebSdkLibrary::instance());
    }

    // Opens the camera in the access mode; callbacks run on the calling thread.
    ZebCamera* open(int32_t mode)
    {
        close();
        m_reset();
        m_setCallbackThread(ZKSIM_CALLBACKS_CALLING);
        uint32_t count = 0;
        ZKLibSystemGetCount(&count);
        for (uint32_t i = 0; i < count && !m_camera; ++i) {
            auto* manager = new ZebCameraManager(i);
            ZebInterfaceInfoList interfaces;
            manager->DiscoverInterfaces(interfaces, 500);
            ZebCameraInfoList cameras;
            for (const ZK_INTERFACE_INFO& info : qAsConst(interfaces))
                manager->DiscoverCameras(info, cameras, 500);
            for (const ZebCameraInfo& info : qAsConst(cameras)) {
                if (qstrcmp(info.deviceInfo.id, kDeviceId) == 0) {
                    m_camera = manager->OpenCamera(info, mode);
                    m_key = info.key();
                }
            }
            if (m_camera)
                m_manager = manager;
            else
                delete manager;
        }
        return m_camera;
    }

    void close()
    {
        if (m_manager) {
            m_manager->CloseCamera(m_key);
            delete m_manager;
        }
        m_manager = nullptr;
        m_camera = nullptr;
    }

    ZebCamera* camera() const { return m_camera; }

    // SDK controls.
    int invalidate(ZebFeatureManager* module, const char* name, int count = 1)
    {
        return m_invalidate(module->handle(), name, count);
    }
    // Changes a camera value behind the viewer's back.
    int setSimValue(const char* name, const QByteArray& value)
    {
        return m_setValue(m_camera->remoteDeviceHandle(), name, value.constData());
    }
    int resetSim() { return m_reset(); }

    // Call log.
    void clearCallLog() const
    {
        QFile file(m_callLog);
        file.resize(0);
    }
    QStringList callLog() const { return zebReadLines(m_callLog); }
    // Lines of an SDK function on a module, for one feature when one is named.
    int calls(const QString& function, ZebFeatureManager* module, const QString& feature = QString()) const
    {
        QString text = function + QStringLiteral(" module=") + hex(module->handle());
        if (!feature.isEmpty())
            text += QStringLiteral(" feature=") + hex(module->FindByName(feature));
        return callLog().count(text);
    }

    static QString hex(ZK_HANDLE handle) { return QStringLiteral("0x") + QString::number(handle, 16); }

    // The row of a GenICam name in a feature tree model (column 0).
    static QModelIndex find(const QAbstractItemModel* model, const QString& name)
    {
        if (!model || model->rowCount() == 0)
            return QModelIndex();
        const QModelIndexList hits = model->match(model->index(0, 0), Qt::UserRole + 2, name, 1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? QModelIndex() : hits.first();
    }

private:
    QTemporaryDir m_temp;
    QString m_callLog;
    void* m_library = nullptr;
    PFN_ZKSimSetCallbackThread m_setCallbackThread = nullptr;
    PFN_ZKSimInvalidateFeature m_invalidate = nullptr;
    PFN_ZKSimSetValue m_setValue = nullptr;
    PFN_ZKSimReset m_reset = nullptr;
    ZebCameraManager* m_manager = nullptr;
    ZebCamera* m_camera = nullptr;
    QString m_key;
};
