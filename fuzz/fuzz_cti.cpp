// Producer descriptions (.cti) through our SDK: any file is skipped or
// becomes a transport layer whose interfaces, cameras, features and streams
// can all be opened and read.

#include "zkapi.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
// Holds just producer.cti, rewritten for each input; the library is pointed at this folder.
QTemporaryDir* g_dir = nullptr;

// Reads every available feature of a module by index until an index is refused. The values and
// result codes are dropped: a read may fail, but it must not crash or overrun its buffer. The cap
// of 4096 keeps a description with a huge feature list from stalling the run.
void readFeatures(ZK_HANDLE module)
{
    for (uint32_t index = 0; index < 4096; ++index) {
        ZK_HANDLE feature = 0;
        if (ZKFeatureGetByIndex(module, index, &feature) != 0)
            return;
        ZK_FEATURE_INFO info {};
        if (ZKFeatureGetInfo(module, feature, &info) != 0 || !info.isAvailable)
            continue;
        int64_t i = 0;
        double f = 0;
        bool b = false;
        // Shared by string values, enumeration values and entry names; each call gets its size as
        // the limit.
        char text[512];
        switch (info.type) {
        case ZK_FEATURE_INTEGER:
            ZKFeatureGetValueInt64(module, feature, &i, false, true);
            break;
        case ZK_FEATURE_FLOAT:
            ZKFeatureGetValueFloat(module, feature, &f, false, true);
            break;
        case ZK_FEATURE_BOOLEAN:
            ZKFeatureGetValueBool(module, feature, &b, false, true);
            break;
        case ZK_FEATURE_STRING:
            ZKFeatureGetValueString(module, feature, text, sizeof text, false, true);
            break;
        case ZK_FEATURE_ENUMERATION:
            ZKFeatureGetValueEnum(module, feature, text, sizeof text, false, true);
            // Entries are asked for in order until one is refused, at most 256. The inner break
            // leaves only this loop, the one after it leaves the switch.
            for (uint32_t entry = 0; entry < 256; ++entry)
                if (ZKFeatureEnumSubFeatures(module, feature, entry, text, sizeof text, &i) != 0)
                    break;
            break;
        default:
            break;
        }
    }
}

// Collects the ids first, so the caller can open modules while walking a list of its own. The
// count comes from the fuzzed description, so it is capped: a count of 100 yields at most 64 ids.
// An id the getter refuses is left out.
std::vector<std::string> ids(ZK_HANDLE handle, uint32_t count,
                             int (*get)(ZK_HANDLE, uint32_t, char*, size_t*))
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < count && i < 64; ++i) {
        char id[512] = {};
        // Set again on each pass, because the getter takes the size by pointer and may change it.
        size_t size = sizeof id;
        if (get(handle, i, id, &size) == 0)
            out.emplace_back(id);
    }
    return out;
}
} // namespace

// Only the folder is made here; the library is initialised per input, since the description it
// loads differs each time.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz_cti-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(g_dir->filePath(QStringLiteral("producer.cti")));
    // A failed write says nothing about the library, so the input is dropped instead of reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    // The data must be on disk before the library scans the folder.
    file.close();
    if (ZKLibInit(QFile::encodeName(g_dir->path()).constData(), "", "", "") != 0)
        return 0;
    // Stays 0 if the count call fails, and the loop is then skipped.
    uint32_t systems = 0;
    ZKLibSystemGetCount(&systems);
    for (uint32_t s = 0; s < systems; ++s) {
        ZK_TL_INFO tl {};
        ZKLibSystemGetInfo(s, &tl);
        ZK_HANDLE system = 0;
        // From here on a failure moves on to the next item and never returns, so ZKLibClose below
        // is always reached.
        if (ZKLibSystemOpen(s, &system) != 0 || !system)
            continue;
        readFeatures(system);
        uint32_t count = 0;
        if (ZKSystemUpdateInterfaceList(system, nullptr, 100) != 0 || ZKSystemGetNumInterfaces(system, &count) != 0)
            continue;
        for (const std::string& interfaceId : ids(system, count, ZKSystemGetInterfaceId)) {
            ZK_HANDLE iface = 0;
            if (ZKSystemInterfaceOpen(system, interfaceId.c_str(), &iface) != 0 || !iface)
                continue;
            readFeatures(iface);
            uint32_t devices = 0;
            if (ZKInterfaceUpdateDeviceList(iface, nullptr, 100) != 0 || ZKInterfaceGetNumDevices(iface, &devices) != 0)
                continue;
            for (const std::string& deviceId : ids(iface, devices, ZKInterfaceGetDeviceId)) {
                ZK_DEVICE_INFO info {};
                ZKInterfaceDeviceGetInfo(iface, deviceId.c_str(), &info);
                ZK_HANDLE device = 0, remote = 0, stream = 0;
                // The handle is tested as well as the result, so a 0 handle is never read from.
                if (ZKInterfaceDeviceOpen(iface, deviceId.c_str(), 3, &device, &remote) != 0 || !device)
                    continue;
                readFeatures(device);
                readFeatures(remote);
                // A camera without this stream is accepted; its other modules have been read by
                // then.
                if (ZKDeviceStreamOpen(device, "Stream0", &stream) == 0 && stream)
                    readFeatures(stream);
                ZKDeviceClose(device);
            }
        }
    }
    // Ends the session so that the next input's ZKLibInit starts anew with the rewritten file.
    ZKLibClose();
    return 0;
}
