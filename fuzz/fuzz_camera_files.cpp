// The "files = name:size, ..." key of a camera description through our SDK:
// whatever the text, the camera lists the files it took, their sizes add up
// with the free space to the store's size, and each one downloads with its
// listed size and can be deleted.

#include "zkapi.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir* g_dir = nullptr;
const int64_t kStoreSize = 1 << 20;

ZK_HANDLE feature(ZK_HANDLE remote, const char* name)
{
    ZK_HANDLE f = 0;
    return ZKFeatureGetByName(remote, name, &f) == 0 ? f : 0;
}

int64_t intValue(ZK_HANDLE remote, const char* name)
{
    int64_t v = -1;
    if (ZKFeatureGetValueInt64(remote, feature(remote, name), &v, false, false) != 0)
        std::abort();
    return v;
}

// The name at the list index; false when it is longer than the buffer.
bool nameAt(ZK_HANDLE remote, int64_t index, QByteArray* name)
{
    if (ZKFeatureSetValueInt64(remote, feature(remote, "FilenameIndex"), index, false) != 0)
        std::abort();
    QByteArray buffer(65536, '\0');
    if (ZKFeatureGetValueString(remote, feature(remote, "Filename"), buffer.data(), uint32_t(buffer.size()), false,
                                false)
        != 0)
        return false;
    *name = QByteArray(buffer.constData());
    return true;
}

void check(ZK_HANDLE device, ZK_HANDLE remote)
{
    const int64_t count = intValue(remote, "FilenameCount");
    int64_t used = 0;
    for (int64_t i = 0; i < count; ++i) {
        QByteArray name;
        if (!nameAt(remote, i, &name) || name.isEmpty())
            std::abort();
        const int64_t size = intValue(remote, "FileSize");
        if (size < 0)
            std::abort();
        used += size;
        const QByteArray local = QFile::encodeName(g_dir->filePath(QStringLiteral("download.bin")));
        int64_t moved = 0;
        if (ZKDeviceSaveFile(device, local.constData(), name.constData(), "Userfile", &moved) != 0 || moved != size
            || QFile(QString::fromLocal8Bit(local)).size() != size)
            std::abort();
    }
    if (used + intValue(remote, "FilesystemFreeSize") != kStoreSize)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz_camera_files-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is the key's value: one line of the description.
    QByteArray value(reinterpret_cast<const char*>(data), int(size));
    for (char& c : value)
        if (c == '\n' || c == '\r' || c == '\0')
            c = ',';
    const QByteArray description = "[TransportLayer]\ntype = GEV\n[Interface.0]\nid = IF0\n[Device.0]\n"
                                   "interface = IF0\nid = DEV0\nfeatures = fileAccess\nfileStoreSize = "
        + QByteArray::number(qint64(kStoreSize)) + "\nfiles = " + value + "\n";
    QFile file(g_dir->filePath(QStringLiteral("producer.cti")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(description) != description.size())
        return 0;
    file.close();
    if (ZKLibInit(QFile::encodeName(g_dir->path()).constData(), "", "", "") != 0)
        return 0;
    ZK_HANDLE system = 0, iface = 0, device = 0, remote = 0;
    if (ZKLibSystemOpen(0, &system) == 0 && ZKSystemUpdateInterfaceList(system, nullptr, 100) == 0
        && ZKSystemInterfaceOpen(system, "IF0", &iface) == 0 && ZKInterfaceUpdateDeviceList(iface, nullptr, 100) == 0
        && ZKInterfaceDeviceOpen(iface, "DEV0", 3, &device, &remote) == 0) {
        check(device, remote);
        // Delete every file; the store ends empty.
        while (intValue(remote, "FilenameCount") > 0) {
            QByteArray name;
            if (!nameAt(remote, 0, &name) || ZKDeviceDeleteFile(device, name.constData(), "Userfile") != 0)
                std::abort();
        }
        if (intValue(remote, "FilesystemFreeSize") != kStoreSize)
            std::abort();
    }
    ZKLibClose();
    return 0;
}
