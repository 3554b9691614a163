#pragma once

#include "zkapi.h"

#include <string>

// Writes an image record (camera pixels, PFNC pixel type) to a file under
// exactly the given UTF-8 path. PNG: 8-bit grey for Mono8, 16-bit grey for
// deeper mono (significant bits recorded), Bayer demosaiced to 8-bit RGB or
// to 16-bit RGB for deep formats, 24-bit RGB as is. BMP: 8-bit grey with a
// grey palette, or 24-bit colour, deep formats scaled to 8 bits. RAW: the
// record's image size in bytes, no header. Result: 0, -1009 for a bad
// record or a format the file type cannot take, -1010 when the file cannot
// be written (a partly written file is removed).
class SimImageWriter
{
public:
    static int save(const ZK_BUFFER_INFO& image, const std::string& path, int format);

private:
    static int savePng(const ZK_BUFFER_INFO& image, const std::string& path);
    static int saveBmp(const ZK_BUFFER_INFO& image, const std::string& path);
    static int saveRaw(const ZK_BUFFER_INFO& image, const std::string& path);
};
