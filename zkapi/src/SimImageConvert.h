#pragma once

#include "zkapi.h"

#include <cstdint>

// Pixel conversions of the image utilities, row by row with branch-free
// inner loops. Inputs are buffer records with PFNC pixel types. All return a
// ZK result code: -1009 for a record without pixels, a format the
// conversion does not take or an image size below what the format needs,
// -1016 for a destination smaller than the output.
class SimImageConvert
{
public:
    // 8-bit grey from 12-bit packed (Mono12Packed, Bayer12Packed): the top 8 bits.
    static int packed12To8(const ZK_BUFFER_INFO& image, void* dst, uint64_t dstSize);
    // 16-bit words from 12-bit packed, MSB-aligned (value << 4).
    static int packed12To16(const ZK_BUFFER_INFO& image, void* dst, uint64_t dstSize);
    // 8-bit from 16-bit words, shifted by the format's significant bits.
    static int wordsTo8(const ZK_BUFFER_INFO& image, void* dst, uint64_t dstSize);
    // Bayer (8/10/12/16, 12 packed) or 24-bit RGB to B, G, R[, unused = 255]
    // bytes per pixel (channels 3 or 4), rows top-down without padding.
    static int toBgr8(const ZK_BUFFER_INFO& image, void* dst, uint64_t dstSize, int channels);
    // The same in 16-bit samples, MSB-aligned (for deep formats in files).
    static int toBgr16(const ZK_BUFFER_INFO& image, uint16_t* dst, uint64_t dstSize, int channels);
    // Mono (any supported depth, packed included) to 8 or 16 bits, MSB-aligned.
    static int monoTo8(const ZK_BUFFER_INFO& image, uint8_t* dst, uint64_t dstSize);
    static int monoTo16(const ZK_BUFFER_INFO& image, uint16_t* dst, uint64_t dstSize);

    // Image bytes a record needs for its format; 0 when it has no pixels or
    // an unknown format.
    static uint64_t requiredBytes(const ZK_BUFFER_INFO& image);
};
