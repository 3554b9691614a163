#pragma once

#include "SimCamera.h"
#include "SimModule.h"

#include <memory>

// The camera itself (remote-device handle); its node map is the camera's.
class SimRemoteDevice : public SimModule
{
public:
    SimRemoteDevice(ZK_HANDLE device, std::shared_ptr<SimCamera> camera);

    const std::shared_ptr<SimCamera>& camera() const { return m_camera; }
    SimNodeMap* nodeMap() override { return &m_camera->remoteValues(); }
    // Drops the invalidation callbacks registered through this handle.
    void onClose() override { m_camera->remoteValues().callbacks().removeModule(handle()); }

private:
    const std::shared_ptr<SimCamera> m_camera;
};
