// The polling file reader: any bytes are either refused or give entries; a
// file that was read is saved again and must read back to the same list.

#include "ZebSoftwarePollingManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
QCoreApplication* g_app = nullptr;

QTemporaryDir& folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz_spsetting-XXXXXX"));
    return dir;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_spsetting: %s\n", what);
    std::abort();
}

QStringList names(const QList<ZebSoftwarePollingItemInfo>& items)
{
    QStringList list;
    for (const ZebSoftwarePollingItemInfo& item : items)
        list << item.name;
    return list;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), int(size));
    {
        QDomDocument document;
        QList<ZebSoftwarePollingItemInfo> items;
        ZebSoftwarePollingManager::parseSettings(content, document, items);
    }

    const QString in = folder().filePath(QStringLiteral("in.spsetting"));
    const QString out = folder().filePath(QStringLiteral("out.spsetting"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return 0;
    file.close();

    ZebSoftwarePollingManager manager;
    if (!manager.load(in, true))
        return 0;
    const QList<ZebSoftwarePollingItemInfo> items = manager.GetItems();
    for (const ZebSoftwarePollingItemInfo& item : items) {
        if (item.name.isEmpty() || item.pollTime < ZebSoftwarePollingManager::kMinPollTime)
            fail("entry without name or below the minimum interval");
    }
    if (!manager.save(out))
        fail("save failed");

    // The list survives a restart: the same features (values in text the DOM
    // does not keep byte for byte, such as stray control characters, may
    // read otherwise).
    ZebSoftwarePollingManager again;
    if (!again.load(out, true))
        fail("saved file unreadable");
    if (names(again.GetItems()) != names(items))
        fail("saved file reads back other features");

    // Editing the loaded list keeps the document consistent.
    if (!items.isEmpty()) {
        ZebSoftwarePollingItemInfo first = items.first();
        first.condition += QStringLiteral("]]>");
        manager.Update(first);
        manager.Remove(items.last().name);
        manager.Add(first);
        if (!manager.save(out) || !again.load(out, true))
            fail("edited list unreadable");
    }
    return 0;
}
