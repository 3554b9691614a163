// The defect-pixel map file reader: any bytes give a map within its
// capacity without repeated positions; a map that was read writes back and
// reads back to the same entries, and its codes can be computed.

#include "ZebDefectPixelMap.h"

#include <QBuffer>
#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {
QString text(const ZebDefectPixelMap& map)
{
    QStringList out;
    for (const ZebDefectPixelEntry& e : map.entries())
        out << QStringLiteral("%1;%2;%3").arg(e.x).arg(e.y).arg(e.value);
    return out.join(QLatin1Char('\n'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray content(reinterpret_cast<const char*>(data), int(size));
    QBuffer in(&content);
    in.open(QIODevice::ReadOnly | QIODevice::Text);
    ZebDefectPixelMap map;
    map.reset(64);
    const ZebDefectPixelMap::ReadResult read = map.read(in);
    QSet<QPair<int, int>> positions;
    for (const ZebDefectPixelEntry& e : map.entries())
        positions.insert(qMakePair(e.x, e.y));
    if (map.count() > map.capacity() || int(positions.size()) != int(map.count()) || read.dropped > read.offered
        || int(map.count()) > read.offered)
        std::abort();

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly | QIODevice::Text);
    if (!map.write(out))
        std::abort();
    out.close();
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly | QIODevice::Text);
    ZebDefectPixelMap copy;
    copy.reset(64);
    if (!copy.read(again).complete || text(copy) != text(map))
        std::abort();

    // Any template matches: every entry gets its code, none crashes.
    ZebDefectMatchTemplate any;
    QList<QStringList> rows;
    for (int r = 0; r < ZebDefectMatchTemplate::kSide; ++r)
        rows << QStringList{"-1", "-1", "-1", "-1", "-1"};
    if (!ZebDefectMatchTemplate::fromValues(rows, {"101"}, &any))
        std::abort();
    map.computeCodes({any}, 1280, 1024);
    for (const ZebDefectPixelEntry& e : map.entries())
        if (e.value != 101)
            std::abort();
    return 0;
}
