/*
 * Ties a device handle to the camera and producer it was opened with, and remembers the handle of
 * its remote device.
 */
#pragma once

#include "SimCamera.h"
#include "SimModule.h"
#include "SimProducer.h"

#include <atomic>
#include <memory>
#include <string>

// An opened camera's local device module (device handle). It holds the
// camera's open slot for its access mode until closed.
class SimDevice : public SimModule
{
public:
    SimDevice(ZK_HANDLE iface, std::shared_ptr<SimProducer> producer, std::shared_ptr<SimCamera> camera,
              int accessMode);

    const std::shared_ptr<SimProducer>& producer() const { return m_producer; }
    const std::shared_ptr<SimCamera>& camera() const { return m_camera; }
    int accessMode() const { return m_accessMode; }
    // Every mode other than read-only counts as writable.
    bool canWrite() const { return m_accessMode != ZK_ACCESS_READONLY; }

    ZK_HANDLE remoteDevice() const { return m_remote.load(); }
    void setRemoteDevice(ZK_HANDLE h) { m_remote.store(h); }

    static const char* streamId() { return "Stream0"; }

    void onClose() override;

private:
    const std::shared_ptr<SimProducer> m_producer;
    const std::shared_ptr<SimCamera> m_camera;
    const int m_accessMode;
    // Stays 0 until setRemoteDevice is called; atomic, so it can be read without a lock.
    std::atomic<ZK_HANDLE> m_remote {0};
    // Set by the first onClose, which alone releases the camera.
    std::atomic<bool> m_released {false};
};
