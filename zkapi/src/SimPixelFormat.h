#pragma once

#include <cstdint>
#include <string>

// Pixel-format codes: PFNC codes (what the utilities receive), the SDK's own
// pixel-type numbers (what buffer records carry) and the layout facts the
// generator and the converters need.
class SimPixelFormat
{
public:
    enum : uint64_t {
        Mono8 = 0x01080001,
        Mono10 = 0x01100003,
        Mono10Packed = 0x010C0004,
        Mono12 = 0x01100005,
        Mono12Packed = 0x010C0006,
        Mono16 = 0x01100007,
        BayerGR8 = 0x01080008,
        BayerRG8 = 0x01080009,
        BayerGB8 = 0x0108000A,
        BayerBG8 = 0x0108000B,
        BayerGR10 = 0x0110000C,
        BayerRG10 = 0x0110000D,
        BayerGB10 = 0x0110000E,
        BayerBG10 = 0x0110000F,
        BayerGR12 = 0x01100010,
        BayerRG12 = 0x01100011,
        BayerGB12 = 0x01100012,
        BayerBG12 = 0x01100013,
        BayerGR12Packed = 0x010C002A,
        BayerRG12Packed = 0x010C002B,
        BayerGB12Packed = 0x010C002C,
        BayerBG12Packed = 0x010C002D,
        BayerGR16 = 0x0110002E,
        BayerRG16 = 0x0110002F,
        BayerGB16 = 0x01100030,
        BayerBG16 = 0x01100031,
        Rgb24 = 0x02180000 // the SDK's 24-bit RGB (R, G, B bytes)
    };

    // Position of the red pixel in the top-left 2 x 2 cell.
    enum class Bayer { None, RG, GR, GB, BG };
    // How the samples of one pixel are stored.
    enum class Storage { None, Byte, Word, Packed10, Packed12, Rgb24 };

    // Bits of storage per pixel (bits 16-23 of the code).
    static unsigned storageBits(uint64_t code) { return static_cast<unsigned>((code >> 16) & 0xFF); }
    // Significant bits of a sample: 10 for Mono10 and Bayer10, 12 for the
    // 12-bit formats, 16 for the 16-bit ones, 8 for 8-bit ones; 0 if unknown.
    static unsigned significantBits(uint64_t code);
    static Bayer bayer(uint64_t code);
    static Storage storage(uint64_t code);
    static bool isMono(uint64_t code);

    // Bytes of an image of this format (packed formats: rounded up).
    static uint64_t imageBytes(uint64_t code, uint64_t width, uint64_t height);

    // The SDK's own pixel-type number, or the PFNC code for formats without one.
    static uint64_t sdkCode(uint64_t pfnc);
    // PFNC code of a format name ("Mono8", "BayerRG12Packed", ...); 0 if unknown.
    static uint64_t fromName(const std::string& name);
    static std::string name(uint64_t pfnc);
};
