// The non-uniform shading map file reader: any bytes give either a refusal,
// with the maps left as they were, or two maps of width x height values
// that the file holds exactly; a map that was read writes back to the same
// bytes and encodes into camera words.

#include "ZebNUShadingInput.h"
#include "ZebNUShadingMapFile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray content(reinterpret_cast<const char*>(data), int(size));
    QBuffer in(&content);
    in.open(QIODevice::ReadOnly);
    ZebNUShadingMapFile::Maps maps;
    maps.width = 7;
    maps.offsets = ZebPixelArray<float>::fromVector({1.0f});
    if (!ZebNUShadingMapFile::read(in, &maps)) {
        if (maps.width != 7 || maps.height != 0 || maps.offsets.size() != 1 || !maps.gains.isEmpty())
            std::abort();
        return 0;
    }
    const qint64 pixels = qint64(maps.width) * maps.height;
    if (maps.width <= 0 || maps.height <= 0 || maps.offsets.size() != pixels || maps.gains.size() != pixels
        || ZebNUShadingMapFile::fileSize(maps.width, maps.height) != qint64(size))
        std::abort();

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!ZebNUShadingMapFile::write(out, maps) || written != content)
        std::abort();

    const ZebNUShadingInput::Words words = ZebNUShadingInput::encodeWords(maps.offsets, maps.gains, true);
    if (words.size() != pixels)
        std::abort();
    return 0;
}
