// Camera-supplied file names as they become local paths: whatever the bytes,
// a path is either refused or names a file directly inside the folder.
#include "ZebFileTask.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first line is the folder, the rest the name.
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int split = bytes.indexOf('\n');
    const QString folder = split >= 0 ? QString::fromUtf8(bytes.left(split)) : QStringLiteral("/data/dl");
    const QString name = QString::fromUtf8(split >= 0 ? bytes.mid(split + 1) : bytes);
    for (const QString& base : {folder, QStringLiteral("/data/dl")}) {
        const QString path = ZebFileTask::localPathFor(base, name);
        if (path.isEmpty())
            continue;
        QString inside = QDir::cleanPath(base);
        if (!inside.endsWith(QLatin1Char('/')))
            inside += QLatin1Char('/');
        // Directly inside the folder, under the name itself.
        if (!path.startsWith(inside) || path.mid(inside.size()) != name || name.contains(QLatin1Char('/')))
            std::abort();
    }
    return 0;
}
