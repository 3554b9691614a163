#pragma once

#include "ZebPixelArray.h"

class QIODevice;

// The non-uniform shading map file: width and height as signed 32-bit
// integers, then an offset and a gain per pixel as 32-bit floats, row by row,
// all little-endian; 8 + 8 x width x height bytes.
class ZebNUShadingMapFile
{
public:
    struct Maps {
        int width = 0;
        int height = 0;
        ZebPixelArray<float> offsets;
        ZebPixelArray<float> gains;
    };

    static qint64 fileSize(qint64 width, qint64 height) { return 8 + 8 * width * height; }

    // False when the maps are empty, differ from width x height or the device
    // does not take all bytes.
    static bool write(QIODevice& device, const Maps& maps);
    // False, with maps unchanged, unless the device holds exactly one map of
    // a positive size and nothing else, and its buffers can be allocated.
    static bool read(QIODevice& device, Maps* maps);
};
