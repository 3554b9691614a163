#pragma once
// Opens a simulated camera with its feature managers for the tree-widget
// and property-panel tests, and reaches the SDK controls they need.

#include "ZebFeatureManager.h"
#include "ZebSimFeatureControl.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"

#include <QAbstractItemModel>
#include <QModelIndex>

#include <memory>

class ZebPanelTestCamera
{
public:
    // The GigE Vision camera of the first interface.
    static constexpr const char* kDeviceId = "ZKG130M-21A0011";

    bool initSdk()
    {
        if (!m_sim.load())
            return false;
        m_features.reset(new ZebSimFeatureControl);
        return m_sim->isValid() && m_features->isValid();
    }

    void closeSdk()
    {
        close();
        m_features.reset();
        m_sim.unload();
    }

    // Opens the camera in the access mode; callbacks run on the calling thread.
    ZebCamera* open(int32_t mode)
    {
        close();
        m_sim->reset();
        m_features->setCallbackThread(ZKSIM_CALLBACKS_CALLING);
        return m_camera.open([](const ZebCameraInfo& info) { return qstrcmp(info.deviceInfo.id, kDeviceId) == 0; },
                             mode);
    }

    void close() { m_camera.close(); }

    ZebCamera* camera() const { return m_camera.camera(); }

    // SDK controls.
    int invalidate(ZebFeatureManager* module, const char* name) { return m_features->invalidate(module->handle(), name); }
    // Changes a camera value behind the viewer's back.
    int setSimValue(const char* name, const QByteArray& value)
    {
        return m_sim->setValue(camera()->remoteDeviceHandle(), name, value);
    }
    int resetSim() { return m_sim->reset(); }

    // Call log.
    void clearCallLog() const { m_calls.clear(); }
    QStringList callLog() const { return m_calls.lines(); }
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
    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    std::unique_ptr<ZebSimFeatureControl> m_features;
    ZebTestCamera m_camera;
};
