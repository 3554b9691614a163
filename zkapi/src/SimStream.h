#pragma once

#include "SimCamera.h"
#include "SimModule.h"

#include <atomic>
#include <memory>
#include <string>

// A data stream of an opened camera (stream handle). Holds the camera's
// single stream channel until closed.
class SimStream : public SimModule
{
public:
    SimStream(ZK_HANDLE device, std::shared_ptr<SimCamera> camera, std::string id);

    const std::shared_ptr<SimCamera>& camera() const { return m_camera; }
    const std::string& id() const { return m_id; }

    void onClose() override;

private:
    const std::shared_ptr<SimCamera> m_camera;
    const std::string m_id;
    std::atomic<bool> m_released {false};
};
