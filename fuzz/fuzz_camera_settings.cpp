// Camera settings files through our SDK's load: any file loads completely or
// changes nothing, and after a load the camera saves a file that loads back.

#include "zkapi.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
// One camera to test: the index of its transport layer, then the ids its interface and device are
// opened by. The handle stays 0 until LLVMFuzzerInitialize fills it in.
struct Camera {
    uint32_t system;
    const char* interfaceId;
    const char* deviceId;
    ZK_HANDLE device = 0;
};
// The input's first byte picks an entry modulo 4, so the number of entries and that divisor must
// change together.
Camera g_cameras[] = {
    {0, "ZK_CL_PORT_0", "ZKC400M-23D0003"},
    {1, "ZK_GEV_IF_0", "ZKG130M-21A0011"},
    {1, "ZK_GEV_IF_1", "ZKG500C-21B0042"},
    {2, "ZK_U3V_IF_0", "ZKU230C-22C0007"},
};
QTemporaryDir* g_dir = nullptr;

// Aborts rather than returning an error, so the fuzzer records a broken rule as a crash with its
// input.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Returns the bytes of the saved file and also leaves the file at the path, where a later load can
// use it.
QByteArray saved(ZK_HANDLE device, const QByteArray& path)
{
    check(ZKDeviceSaveSettings(device, path.constData()) == 0);
    QFile file(QString::fromUtf8(path));
    check(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Both GEV entries name system 1 and nothing closes it in between, so opening a system that is
// already open has to succeed here.
ZK_HANDLE open(const Camera& camera)
{
    ZK_HANDLE system = 0, iface = 0, device = 0, remote = 0;
    check(ZKLibSystemOpen(camera.system, &system) == 0);
    check(ZKSystemUpdateInterfaceList(system, nullptr, 1000) == 0);
    check(ZKSystemInterfaceOpen(system, camera.interfaceId, &iface) == 0);
    check(ZKInterfaceUpdateDeviceList(iface, nullptr, 1000) == 0);
    check(ZKInterfaceDeviceOpen(iface, camera.deviceId, 3, &device, &remote) == 0);
    return device;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz_camera_settings-XXXXXX"));
    check(ZKLibInit(ZEB_FUZZ_CTI_DIR, "", "", "") == 0);
    // The cameras stay open across inputs, so their settings carry over from one input to the next
    // unless they are put back.
    for (Camera& camera : g_cameras)
        camera.device = open(camera);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // A first byte of 6 gives 6 % 4 = 2, the third camera.
    const Camera& camera = g_cameras[data[0] % 4];
    const QByteArray input = QFile::encodeName(g_dir->filePath(QStringLiteral("input.txt")));
    const QByteArray before = QFile::encodeName(g_dir->filePath(QStringLiteral("before.txt")));
    const QByteArray after = QFile::encodeName(g_dir->filePath(QStringLiteral("after.txt")));
    QFile file(QString::fromUtf8(input));
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The rest is the settings text; a one-byte input makes an empty file.
    check(file.write(reinterpret_cast<const char*>(data) + 1, qint64(size - 1)) == qint64(size - 1));
    // Closing flushes the buffered bytes, so the load below sees the whole file.
    file.close();

    const QByteArray original = saved(camera.device, before);
    const int result = ZKDeviceLoadSettings(camera.device, input.constData());
    if (result != 0) {
        // All or nothing.
        check(saved(camera.device, after) == original);
        return 0;
    }
    // What a load gave saves and loads back, and gives the same file again.
    const QByteArray loaded = saved(camera.device, after);
    check(ZKDeviceLoadSettings(camera.device, after.constData()) == 0);
    // This save overwrites after.txt, which is why the earlier bytes were kept in memory for the
    // comparison.
    check(saved(camera.device, after) == loaded);
    // Puts the starting settings back, so the next input for this camera doesn't depend on this
    // one.
    check(ZKDeviceLoadSettings(camera.device, before.constData()) == 0);
    return 0;
}
