/*
 * Gives the camera's open slot back when the device handle closes.
 */
#include "SimDevice.h"

#include "SimFileProgress.h"

SimDevice::SimDevice(ZK_HANDLE iface, std::shared_ptr<SimProducer> producer, std::shared_ptr<SimCamera> camera,
                     int accessMode)
    : SimModule(SimKind::Device, iface)
    , m_producer(std::move(producer))
    , m_camera(std::move(camera))
    , m_accessMode(accessMode)
{
}

void SimDevice::onClose()
{
    // The exchange lets only the first call release the slot, so a repeated onClose cannot release
    // it twice.
    if (!m_released.exchange(true))
        m_camera->release(m_accessMode);
    SimFileProgress::instance().removeDevice(handle());
}
