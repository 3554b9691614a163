#include "SimStream.h"

SimStream::SimStream(ZK_HANDLE device, std::shared_ptr<SimCamera> camera, std::string id)
    : SimModule(SimKind::Stream, device)
    , m_camera(std::move(camera))
    , m_id(std::move(id))
{
}

void SimStream::onClose()
{
    if (!m_released.exchange(true))
        m_camera->releaseStream();
}
