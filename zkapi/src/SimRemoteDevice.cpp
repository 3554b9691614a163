/*
 * Binds a shared camera to a module of kind RemoteDevice.
 */
#include "SimRemoteDevice.h"

SimRemoteDevice::SimRemoteDevice(ZK_HANDLE device, std::shared_ptr<SimCamera> camera)
    : SimModule(SimKind::RemoteDevice, device)
    , m_camera(std::move(camera))
{
}
