// tl_preferred.xml: any file is adopted or left for the default; the list
// always starts with the built-in entry, and lookups never fail.

#include "ZebTLPreferredList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QCoreApplication* g_app = nullptr;
QTemporaryDir* g_dir = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz_tl_preferred-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(g_dir->filePath(QStringLiteral("tl_preferred.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    file.close();
    const ZebTLPreferredList list(g_dir->path());
    if (list.entries().isEmpty() || list.document().isNull())
        std::abort();
    for (const ZebTLPreferredList::Entry& entry : list.entries()) {
        if (!list.containsTLName(entry.tlName))
            std::abort();
    }
    list.containsTLName(QStringLiteral("zk_gev_tl.cti"));
    return 0;
}
