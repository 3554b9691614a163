#pragma once
// Camera managers over the loaded SDK, and a simulated camera opened through them.

#include "ZebCamera.h"
#include "ZebCameraManager.h"
#include "ZebSdk.h"

#include <QList>

#include <functional>
#include <memory>

// Adds a manager for each system that the SDK reports; the SDK's result of the count.
inline int zebAddCameraManagers(QList<ZebCameraManager*>& managers)
{
    uint32_t count = 0;
    const int result = ZKLibSystemGetCount(&count);
    for (uint32_t i = 0; i < count; ++i)
        managers.append(new ZebCameraManager(i));
    return result;
}

// Every camera that the manager lists on its interfaces.
inline ZebCameraInfoList zebDiscoverCameras(ZebCameraManager* manager, uint32_t timeoutMs = 500)
{
    ZebInterfaceInfoList interfaces;
    manager->DiscoverInterfaces(interfaces, timeoutMs);
    ZebCameraInfoList cameras;
    for (const ZK_INTERFACE_INFO& info : qAsConst(interfaces))
        manager->DiscoverCameras(info, cameras, timeoutMs);
    return cameras;
}

// The first listed camera that the filter takes and that opens, system by
// system; its manager is kept until close() or destruction.
class ZebTestCamera
{
public:
    using Filter = std::function<bool(const ZebCameraInfo&)>;

    ZebTestCamera() = default;
    ~ZebTestCamera() { close(); }
    ZebTestCamera(const ZebTestCamera&) = delete;
    ZebTestCamera& operator=(const ZebTestCamera&) = delete;

    ZebCamera* open(const Filter& take, int32_t mode)
    {
        close();
        uint32_t count = 0;
        ZKLibSystemGetCount(&count);
        for (uint32_t i = 0; i < count && !m_camera; ++i) {
            std::unique_ptr<ZebCameraManager> manager(new ZebCameraManager(i));
            for (const ZebCameraInfo& info : zebDiscoverCameras(manager.get())) {
                if (!take(info))
                    continue;
                m_camera = manager->OpenCamera(info, mode);
                if (m_camera) {
                    m_key = info.key();
                    m_manager = std::move(manager);
                    break;
                }
            }
        }
        return m_camera;
    }

    void close()
    {
        if (m_manager)
            m_manager->CloseCamera(m_key);
        m_manager.reset();
        m_camera = nullptr;
    }

    ZebCamera* camera() const { return m_camera; }

private:
    std::unique_ptr<ZebCameraManager> m_manager;
    ZebCamera* m_camera = nullptr;
    QString m_key;
};
