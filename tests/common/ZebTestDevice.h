/*
 * Walks the SDK's chain of handles from system to interface to device to stream, each opened from
 * the one before. The constructor stops at the first failure and leaves the later handles 0, so a
 * test checks isValid() before it uses any of them. The SDK has to be loaded beforehand.
 */
#pragma once
// A simulated GigE camera (by default the mono one of the first interface)
// opened through the guarded SDK functions, with its stream; closed again on
// destruction (harmless after an unplug).

#include "ZebSdk.h"

#include <QByteArray>

#include <cstring>

class ZebTestDevice
{
public:
    static constexpr const char* kInterfaceId = "ZK_GEV_IF_0";
    static constexpr const char* kDeviceId = "ZKG130M-21A0011";

    explicit ZebTestDevice(const char* interfaceId = kInterfaceId, const char* deviceId = kDeviceId)
    {
        uint32_t count = 0;
        if (ZKLibSystemGetCount(&count) != 0)
            return;
        // The loop ends at the first "GEV" system that opens; if an open leaves m_system 0, the
        // next system is tried.
        for (uint32_t i = 0; i < count && m_system == 0; ++i) {
            ZK_TL_INFO info;
            std::memset(&info, 0, sizeof info);
            if (ZKLibSystemGetInfo(i, &info) == 0 && QByteArray(info.tlType) == "GEV")
                ZKLibSystemOpen(i, &m_system);
        }
        if (m_system == 0 || ZKSystemUpdateInterfaceList(m_system, nullptr, 1000) != 0
            || ZKSystemInterfaceOpen(m_system, interfaceId, &m_interface) != 0
            || ZKInterfaceUpdateDeviceList(m_interface, nullptr, 1000) != 0
            || ZKInterfaceDeviceOpen(m_interface, deviceId, ZK_ACCESS_CONTROL, &m_device, &m_remoteDevice) != 0)
            return;
        ZKDeviceStreamOpen(m_device, "Stream0", &m_stream);
    }
    ~ZebTestDevice()
    {
        // Only the system handle gets a close call; interface, device and stream are left to the
        // closing of their system.
        if (m_system != 0)
            ZKSystemClose(m_system);
    }
    ZebTestDevice(const ZebTestDevice&) = delete;
    ZebTestDevice& operator=(const ZebTestDevice&) = delete;

    bool isValid() const { return m_device != 0 && m_remoteDevice != 0 && m_stream != 0; }
    ZK_HANDLE device() const { return m_device; }
    ZK_HANDLE remoteDevice() const { return m_remoteDevice; }
    ZK_HANDLE stream() const { return m_stream; }

private:
    ZK_HANDLE m_system = 0;
    ZK_HANDLE m_interface = 0;
    ZK_HANDLE m_device = 0;
    ZK_HANDLE m_remoteDevice = 0;
    ZK_HANDLE m_stream = 0;
};
