/*
 * Listens to the camera managers and keeps one merged camera list per transport-layer type. A
 * manager's result replaces only the cameras of its own system, so several managers of one type
 * can share a list. Results equal to the stored part are dropped, which spares listeners an update
 * after each background pass. Stopping a type empties its list, and restarting goes through that
 * stop first.
 */
#include "ZebDiscoveryController.h"

#include "ZebCameraManager.h"

ZebDiscoveryController::ZebDiscoveryController(const QList<ZebCameraManager*>& managers,
                                               QObject* parent)
    : QObject(parent)
    , m_managers(managers)
{
    for (ZebCameraManager* manager : qAsConst(m_managers)) {
        if (manager)
            connect(manager, &ZebCameraManager::cameraDiscovered, this,
                    &ZebDiscoveryController::_onCameraDiscovered);
    }
}

// The managers are not owned, but they are used here, so they must outlive the controller. Each is
// disconnected before the wait for its discovery, so that it no longer reports to an object being
// destroyed.
ZebDiscoveryController::~ZebDiscoveryController()
{
    for (ZebCameraManager* manager : qAsConst(m_managers)) {
        if (!manager)
            continue;
        disconnect(manager, &ZebCameraManager::cameraDiscovered, this,
                   &ZebDiscoveryController::_onCameraDiscovered);
        if (manager->isDiscovering())
            manager->stopDiscovery();
    }
}

QString ZebDiscoveryController::tlTypeOf(const ZebCameraManager* manager)
{
    return QString(manager->tlInfo().tlType);
}

bool ZebDiscoveryController::isCameraLinkType(const QString& tlType)
{
    return tlType.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0
        || tlType.compare(QLatin1String("CLHS"), Qt::CaseInsensitive) == 0;
}

// Null entries and other types do not count towards n. With managers of types A, B, A, asking for
// n = 1 of type A skips the first and returns the third; n = 2 returns null, which is what ends
// the loops that count n up.
ZebCameraManager* ZebDiscoveryController::managerOfType(int n, const QString& tlType) const
{
    int seen = 0;
    for (ZebCameraManager* manager : m_managers) {
        if (manager && tlTypeOf(manager) == tlType) {
            if (seen == n)
                return manager;
            ++seen;
        }
    }
    return nullptr;
}

QList<ZebCameraManager*> ZebDiscoveryController::nonCameraLinkManagers() const
{
    QList<ZebCameraManager*> result;
    for (ZebCameraManager* manager : m_managers) {
        if (manager && !isCameraLinkType(tlTypeOf(manager)))
            result.append(manager);
    }
    return result;
}

void ZebDiscoveryController::stopDiscovery(const QString& tlType)
{
    for (int n = 0; ZebCameraManager* manager = managerOfType(n, tlType); ++n) {
        if (manager->isDiscovering())
            manager->stopDiscovery();
    }
    // Forgetting the list makes cameras that are found again after a restart count as a change, so
    // they are announced anew.
    m_listsByType[tlType] = ZebCameraInfoList();
    emit discoveredCameraListChanged(tlType, ZebCameraInfoList());
}

void ZebDiscoveryController::restartDiscovery(const QString& tlType)
{
    stopDiscovery(tlType);
    // "CL" stays stopped with an empty list, while "CLHS" is started like the other types.
    if (tlType.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0)
        return;
    for (int n = 0; ZebCameraManager* manager = managerOfType(n, tlType); ++n) {
        if (!manager->isDiscovering())
            manager->startDiscovery(kBackgroundTimeoutMs);
    }
}

void ZebDiscoveryController::probeCameras(const QString& tlType,
                                          const ZK_INTERFACE_INFO& interfaceInfo,
                                          ZebCameraInfoList& cameras)
{
    // This runs on the caller's thread. A manager that has not opened this interface logs an error
    // and appends nothing.
    for (int n = 0; ZebCameraManager* manager = managerOfType(n, tlType); ++n)
        manager->DiscoverCameras(interfaceInfo, cameras, kProbeTimeoutMs);
}

// Compares one system's share of the stored list with its new result. With two stored cameras of
// this system and two found, a status going from 1 to 4096 on either one makes them differ. Device
// IDs match in any case, interface IDs only exactly, and the order of distinct devices does not
// matter.
bool ZebDiscoveryController::_sameCameras(const ZebCameraInfoList& stored, ZK_HANDLE systemHandle,
                                          const ZebCameraInfoList& found)
{
    ZebCameraInfoList old;
    for (const ZebCameraInfo& info : stored) {
        if (info.systemHandle == systemHandle)
            old.append(info);
    }
    if (old.size() != found.size())
        return false;
    for (const ZebCameraInfo& before : qAsConst(old)) {
        const QString deviceId(before.deviceInfo.id);
        const ZebCameraInfo* match = nullptr;
        for (const ZebCameraInfo& now : found) {
            if (now.systemHandle == systemHandle
                && deviceId.compare(QString(now.deviceInfo.id), Qt::CaseInsensitive) == 0) {
                match = &now;
                break;
            }
        }
        if (!match)
            return false;
        if (QString(before.interfaceInfo.id) != QString(match->interfaceInfo.id)
            || before.deviceInfo.accessStatus != match->deviceInfo.accessStatus)
            return false;
    }
    return true;
}

void ZebDiscoveryController::_onCameraDiscovered(ZebCameraInfoList cameras)
{
    auto* manager = qobject_cast<ZebCameraManager*>(sender());
    // The sender tells which system the result belongs to; a direct call has none and is ignored.
    if (!manager)
        return;
    const ZK_HANDLE systemHandle = manager->systemHandle();
    const QString tlType = tlTypeOf(manager);

    const ZebCameraInfoList stored = m_listsByType.value(tlType);
    if (_sameCameras(stored, systemHandle, cameras))
        return;

    // Cameras of other systems keep their order and the new result goes last: stored A1, B1 and a
    // result A1, A2 from system A give B1, A1, A2. An empty result removes A's cameras.
    ZebCameraInfoList merged;
    for (const ZebCameraInfo& info : stored) {
        if (info.systemHandle != systemHandle)
            merged.append(info);
    }
    merged.append(cameras);
    m_listsByType[tlType] = merged;
    emit discoveredCameraListChanged(tlType, merged);
}
