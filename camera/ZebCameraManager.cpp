/*
 * Holds one SDK system open from construction to destruction and hands out the cameras found on
 * it. DiscoverInterfaces opens each listed interface and keeps its handle by ID; DiscoverCameras
 * and OpenCamera look that handle up, so they work only for an interface it has opened before.
 * Open cameras are kept by interface and device ID, which lets discovery mark them as open here.
 * The discovery thread calls the same two discovery methods in a loop, so both maps are used from
 * that thread as well as from the callers.
 */
#include "ZebCameraManager.h"

#include "ZebCamera.h"
#include "ZebDiscoveryThread.h"
#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebUtilGenTL.h"

#include <cstring>

namespace {

// A fixed-size SDK text, read up to its first NUL.
template <size_t N>
QString sdkText(const char (&text)[N])
{
    // A text that fills the whole array has no NUL; qstrnlen then returns N and the read stays
    // inside the array.
    return QString::fromUtf8(text, static_cast<int>(qstrnlen(text, N)));
}

} // namespace

ZebCameraManager::ZebCameraManager(uint32_t systemIndex, QObject* parent)
    : QObject(parent)
{
    std::memset(&m_tlInfo, 0, sizeof m_tlInfo);
    ZKLibSystemOpen(systemIndex, &m_systemHandle);
    ZKSystemGetInfo(m_systemHandle, &m_tlInfo);
    m_discoveryThread = new ZebDiscoveryThread(this);
}

ZebCameraManager::~ZebCameraManager()
{
    m_interfaces.clear();
    // The loop works on this manager and its system handle, so it has to end before the thread
    // object is deleted and the system closed.
    m_discoveryThread->endDiscovery(ULONG_MAX);
    delete m_discoveryThread;
    // Cameras still open close their devices before their system goes.
    ZebHandleMap::Entry entry;
    while (m_cameras.takeFirst(&entry)) {
        ZebLogTrace(ZebLogWarning, "%s camera %s still open, closing it", "ZebCameraManager::~ZebCameraManager",
                    qPrintable(entry.key));
        delete entry.camera;
    }
    ZKSystemClose(m_systemHandle);
}

void ZebCameraManager::DiscoverInterfaces(ZebInterfaceInfoList& interfaces, uint32_t timeoutMs)
{
    ZebUtilGenTL::DiscoverInterfaces(m_systemHandle, interfaces, timeoutMs);
    for (const ZK_INTERFACE_INFO& info : qAsConst(interfaces)) {
        const QString id = sdkText(info.id);
        // Discovery repeats, so most interfaces are usually open already; they keep the handle
        // they have, which open cameras were given too.
        if (m_interfaces.find(id))
            continue;
        ZK_HANDLE handle = 0;
        const int result = ZKSystemInterfaceOpen(m_systemHandle, info.id, &handle);
        // An interface that fails to open stays in the caller's list and is tried again at the
        // next call. Until then DiscoverCameras finds no handle for it and adds no cameras.
        if (result != 0 || !m_interfaces.add(id, handle)) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKSystemInterfaceOpen:%d",
                        "ZebCameraManager::DiscoverInterfaces", result);
        }
    }
}

void ZebCameraManager::DiscoverCameras(const ZK_INTERFACE_INFO& interfaceInfo,
                                       ZebCameraInfoList& cameras, uint32_t timeoutMs)
{
    const QString interfaceId = sdkText(interfaceInfo.id);
    ZebHandleMap::Entry entry;
    if (!m_interfaces.find(interfaceId, &entry)) {
        ZebLogTrace(ZebLogError, "%s Failed! Interface not opened!",
                    "ZebCameraManager::DiscoverCameras");
        return;
    }

    ZebDeviceInfoList devices;
    ZebUtilGenTL::DiscoverDevices(entry.handle, devices, timeoutMs);
    for (const ZK_DEVICE_INFO& device : qAsConst(devices)) {
        ZebCameraInfo info;
        info.systemHandle = m_systemHandle;
        info.tlInfo = m_tlInfo;
        info.interfaceInfo = interfaceInfo;
        info.deviceInfo = device;
        // The status reported by the SDK is replaced for a device this manager has open: a 3,
        // shown as not accessible, becomes 4096, shown as already opened.
        if (m_cameras.find(info.key()))
            info.deviceInfo.accessStatus = kAccessStatusOpenHere;
        cameras.append(info);
    }
}

ZebCamera* ZebCameraManager::OpenCamera(const ZebCameraInfo& cameraInfo, int32_t accessMode)
{
    const QString interfaceId = sdkText(cameraInfo.interfaceInfo.id);
    ZebHandleMap::Entry entry;
    if (!m_interfaces.find(interfaceId, &entry)) {
        ZebLogTrace(ZebLogError, "%s Failed! Interface not opened!",
                    "ZebCameraManager::OpenCamera");
        return nullptr;
    }

    ZK_HANDLE device = 0;
    ZK_HANDLE remoteDevice = 0;
    const int result = ZKInterfaceDeviceOpen(entry.handle, cameraInfo.deviceInfo.id, accessMode,
                                             &device, &remoteDevice);
    if (result != 0 || device == 0 || remoteDevice == 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKInterfaceDeviceOpen:%d",
                    "ZebCameraManager::OpenCamera", result);
        return nullptr;
    }

    const QString deviceId = sdkText(cameraInfo.deviceInfo.id);
    auto* camera = new ZebCamera(interfaceId, deviceId, m_systemHandle, entry.handle, device,
                                 remoteDevice);
    // The key has the form DiscoverCameras looks up, so the next pass sees the device as open.
    // CloseCamera and the destructor delete the listed camera; the caller does not own the
    // returned pointer.
    m_cameras.add(ZebCameraInfo::key(interfaceId, deviceId), device, camera);
    return camera;
}

void ZebCameraManager::CloseCamera(const QString& key)
{
    ZebHandleMap::Entry entry;
    // The entry leaves the map before the camera is deleted, so no lookup can return a camera that
    // is being destroyed.
    if (!m_cameras.take(key, &entry)) {
        ZebLogTrace(ZebLogError, "%s Failed! Device not opened!", "ZebCameraManager::CloseCamera");
        return;
    }
    delete entry.camera;
}

void ZebCameraManager::startDiscovery(int timeoutMs)
{
    // The unique connection keeps a second start from delivering each result twice. The thread
    // emits from its own loop, so Qt queues the result to the thread this manager lives in.
    connect(m_discoveryThread, &ZebDiscoveryThread::cameraDiscovered, this,
            &ZebCameraManager::cameraDiscovered, Qt::UniqueConnection);
    m_discoveryThread->beginDiscovery(timeoutMs, QThread::InheritPriority);
}

void ZebCameraManager::stopDiscovery()
{
    // With ULONG_MAX the wait has no time limit, so the thread is not terminated in the middle of
    // an SDK call; the caller blocks until the pass is done.
    m_discoveryThread->endDiscovery(ULONG_MAX);
    disconnect(m_discoveryThread, &ZebDiscoveryThread::cameraDiscovered, this,
               &ZebCameraManager::cameraDiscovered);
}

bool ZebCameraManager::isDiscovering() const
{
    return m_discoveryThread && m_discoveryThread->isRunning();
}
