// The polling file reader: any bytes are either refused or give entries; a
// file that was read is saved again and must read back to the same entries.

#include "ZebSoftwarePollingManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QCoreApplication* g_app = nullptr;
QTemporaryDir* g_dir = nullptr;

bool sameEntries(const QList<ZebSoftwarePollingItemInfo>& a, const QList<ZebSoftwarePollingItemInfo>& b)
{
    return a == b;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz_spsetting-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), int(size));
    QDomDocument document;
    QList<ZebSoftwarePollingItemInfo> items;
    if (!ZebSoftwarePollingManager::parseSettings(content, document, items))
        return 0;
    for (const ZebSoftwarePollingItemInfo& item : items) {
        if (item.name.isEmpty() || item.pollTime < ZebSoftwarePollingManager::kMinPollTime)
            std::abort();
    }

    const QString in = g_dir->filePath(QStringLiteral("in.spsetting"));
    const QString out = g_dir->filePath(QStringLiteral("out.spsetting"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return 0;
    file.close();

    ZebSoftwarePollingManager manager;
    if (!manager.load(in, true))
        std::abort();
    if (!manager.save(out))
        std::abort();
    QFile saved(out);
    if (!saved.open(QIODevice::ReadOnly))
        std::abort();
    QDomDocument again;
    QList<ZebSoftwarePollingItemInfo> reread;
    if (!ZebSoftwarePollingManager::parseSettings(saved.readAll(), again, reread) || !sameEntries(items, reread))
        std::abort();

    // Editing the loaded list keeps the document consistent.
    if (!items.isEmpty()) {
        ZebSoftwarePollingItemInfo first = items.first();
        first.condition += QStringLiteral("]]>");
        manager.Update(first);
        manager.Remove(items.last().name);
        manager.Add(first);
    }
    return 0;
}
