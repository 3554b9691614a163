// The block shading map file reader: any text gives either a refusal that
// leaves the map as it was, or a map of cols x rows finite values that
// writes back and reads back to the same geometry and packs into
// ceil(count / 2) words.

#include "ZebShadingMap.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const ZebShadingMap before(1, 1, {2.0f});
    ZebShadingMap map = before;
    const ZebShadingMap::ReadStatus status = ZebShadingMap::read(text, &map);
    if (status != ZebShadingMap::ReadStatus::Ok) {
        if (map.cols() != 1 || map.rows() != 1 || map.values() != before.values())
            std::abort();
        return 0;
    }
    if (map.cols() < 1 || map.rows() < 1 || quint64(map.count()) != quint64(map.cols()) * map.rows())
        std::abort();
    for (float v : map.values())
        if (!std::isfinite(v))
            std::abort();
    ZebShadingMap again;
    if (ZebShadingMap::read(QString::fromLatin1(map.text()), &again) != ZebShadingMap::ReadStatus::Ok
        || again.cols() != map.cols() || again.rows() != map.rows())
        std::abort();
    if (map.pack(true).size() != int((map.count() + 1) / 2 * 4))
        std::abort();
    return 0;
}
