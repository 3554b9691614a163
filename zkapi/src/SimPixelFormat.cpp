/*
 * Answers questions about pixel formats by linear search in one constant table, keyed by PFNC code
 * or by name. The storage width comes from the code's own bits instead. Codes not in the table
 * give 0, None, false or an empty name, except that sdkCode hands them back unchanged.
 */
#include "SimPixelFormat.h"

namespace {

struct Entry {
    const char* name;
    uint64_t pfnc;
    uint64_t sdk; // 0: none
    // Significant bits, not stored ones: Mono10 has 10 here, while its code 0x01100003 holds 0x10,
    // 16 bits of storage.
    unsigned bits;
    SimPixelFormat::Bayer bayer;
};

using B = SimPixelFormat::Bayer;

const Entry kFormats[] = {
    {"Mono8", SimPixelFormat::Mono8, 257, 8, B::None},
    {"Mono10", SimPixelFormat::Mono10, 258, 10, B::None},
    {"Mono10Packed", SimPixelFormat::Mono10Packed, 0, 10, B::None},
    {"Mono12", SimPixelFormat::Mono12, 259, 12, B::None},
    {"Mono12Packed", SimPixelFormat::Mono12Packed, 0, 12, B::None},
    {"Mono16", SimPixelFormat::Mono16, 261, 16, B::None},
    {"BayerGR8", SimPixelFormat::BayerGR8, 785, 8, B::GR},
    {"BayerGR10", SimPixelFormat::BayerGR10, 786, 10, B::GR},
    {"BayerGR12", SimPixelFormat::BayerGR12, 787, 12, B::GR},
    {"BayerGR12Packed", SimPixelFormat::BayerGR12Packed, 0, 12, B::GR},
    {"BayerGR16", SimPixelFormat::BayerGR16, 789, 16, B::GR},
    {"BayerRG8", SimPixelFormat::BayerRG8, 801, 8, B::RG},
    {"BayerRG10", SimPixelFormat::BayerRG10, 802, 10, B::RG},
    {"BayerRG12", SimPixelFormat::BayerRG12, 803, 12, B::RG},
    {"BayerRG12Packed", SimPixelFormat::BayerRG12Packed, 0, 12, B::RG},
    {"BayerRG16", SimPixelFormat::BayerRG16, 805, 16, B::RG},
    {"BayerGB8", SimPixelFormat::BayerGB8, 817, 8, B::GB},
    {"BayerGB10", SimPixelFormat::BayerGB10, 818, 10, B::GB},
    {"BayerGB12", SimPixelFormat::BayerGB12, 819, 12, B::GB},
    {"BayerGB12Packed", SimPixelFormat::BayerGB12Packed, 0, 12, B::GB},
    {"BayerGB16", SimPixelFormat::BayerGB16, 821, 16, B::GB},
    {"BayerBG8", SimPixelFormat::BayerBG8, 833, 8, B::BG},
    {"BayerBG10", SimPixelFormat::BayerBG10, 834, 10, B::BG},
    {"BayerBG12", SimPixelFormat::BayerBG12, 835, 12, B::BG},
    {"BayerBG12Packed", SimPixelFormat::BayerBG12Packed, 0, 12, B::BG},
    {"BayerBG16", SimPixelFormat::BayerBG16, 837, 16, B::BG},
    {"RGB8", SimPixelFormat::Rgb24, 0, 8, B::None},
};

const Entry* find(uint64_t pfnc)
{
    for (const Entry& e : kFormats)
        if (e.pfnc == pfnc)
            return &e;
    return nullptr;
}

} // namespace

unsigned SimPixelFormat::significantBits(uint64_t code)
{
    const Entry* e = find(code);
    return e != nullptr ? e->bits : 0;
}

SimPixelFormat::Bayer SimPixelFormat::bayer(uint64_t code)
{
    const Entry* e = find(code);
    return e != nullptr ? e->bayer : Bayer::None;
}

SimPixelFormat::Storage SimPixelFormat::storage(uint64_t code)
{
    // Tested first because its 24 storage bits match no case of the switch below.
    if (code == Rgb24)
        return Storage::Rgb24;
    if (find(code) == nullptr)
        return Storage::None;
    switch (storageBits(code)) {
    case 8:
        return Storage::Byte;
    case 16:
        return Storage::Word;
    // Both packed layouts store 12 bits per pixel (0x0C in the code), so only the table's
    // significant bits tell Mono10Packed from Mono12Packed.
    case 12:
        return significantBits(code) == 10 ? Storage::Packed10 : Storage::Packed12;
    default:
        return Storage::None;
    }
}

bool SimPixelFormat::isMono(uint64_t code)
{
    const Entry* e = find(code);
    // Rgb24 has no Bayer pattern either, so it must be excluded by code.
    return e != nullptr && e->bayer == Bayer::None && code != Rgb24;
}

uint64_t SimPixelFormat::imageBytes(uint64_t code, uint64_t width, uint64_t height)
{
    // Rounds up once for the whole image, not per row: 3 x 3 in Mono12Packed is 108 bits, so 14
    // bytes, where padded rows would take 15.
    return (width * height * storageBits(code) + 7) / 8;
}

uint64_t SimPixelFormat::sdkCode(uint64_t pfnc)
{
    const Entry* e = find(pfnc);
    // Mono8 gives 257; Mono12Packed has 0 in the table and comes back as its PFNC code.
    return e != nullptr && e->sdk != 0 ? e->sdk : pfnc;
}

uint64_t SimPixelFormat::fromName(const std::string& name)
{
    for (const Entry& e : kFormats)
        if (name == e.name)
            return e.pfnc;
    return 0;
}

std::string SimPixelFormat::name(uint64_t pfnc)
{
    const Entry* e = find(pfnc);
    return e != nullptr ? e->name : std::string();
}
