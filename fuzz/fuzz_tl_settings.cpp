// tl_settings.xml: any bytes are refused or give a search path and entries;
// what was read is written again and reads back the same.

#include "ZebTLSettingsEntry.h"
#include "ZebUtil.h"

#include <QBuffer>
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

// Texts that an XML file holds as they are (no control characters, no
// carriage returns, which the parser turns into line feeds).
bool plain(const QString& text)
{
    for (const QChar c : text) {
        // Tab and line feed lie below 0x20 and count as not plain too. Rejecting surrogates also
        // rules out characters above U+FFFF, which QString stores as pairs.
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF || c.isSurrogate())
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz_tl_settings-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray content(reinterpret_cast<const char*>(data), int(size));
    QBuffer device(&content);
    device.open(QIODevice::ReadOnly);
    QDomDocument document;
    if (!ZebUtil::checkTLSettingsFile(document, &device, false))
        return 0;
    QString additionalPath;
    ZebTLSettingsEntryList entries;
    ZebUtil::readTLSettings(document, additionalPath, entries);
    // The results of these two calls are dropped; they only have to survive whatever entries and
    // path were read.
    ZebUtil::enabledTLPaths(entries);
    ZebUtil::splitSearchPath(additionalPath);

    // A single text that is not plain skips the comparison for the whole input, since XML may
    // change such text legitimately.
    bool roundTrip = plain(additionalPath);
    for (const ZebTLSettingsEntry& entry : entries)
        roundTrip = roundTrip && plain(entry.name) && plain(entry.path);
    if (!roundTrip)
        return 0;
    const QString path = g_dir->filePath(QStringLiteral("tl_settings.xml"));
    // Copies of a QDomDocument share one tree, so changes made through written reach document too.
    // The comparison below relies on additionalPath and entries instead.
    QDomDocument written = document;
    if (!ZebUtil::writeTLSettingsFile(written, path, additionalPath, entries))
        std::abort();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    QDomDocument again;
    // A refused file is tolerated only when there were no entries to write. The comma expression
    // gives the void abort call an int value for the conditional.
    if (!ZebUtil::checkTLSettingsFile(again, &file, false))
        return entries.isEmpty() ? 0 : (std::abort(), 0);
    QString additionalAgain;
    ZebTLSettingsEntryList entriesAgain;
    ZebUtil::readTLSettings(again, additionalAgain, entriesAgain);
    // The sizes have to match before the loop, which indexes both lists with the same i.
    if (additionalAgain != additionalPath || entriesAgain.size() != entries.size())
        std::abort();
    for (int i = 0; i < entries.size(); ++i) {
        if (entriesAgain.at(i).name != entries.at(i).name || entriesAgain.at(i).path != entries.at(i).path
            || entriesAgain.at(i).enabled != entries.at(i).enabled)
            std::abort();
    }
    return 0;
}
