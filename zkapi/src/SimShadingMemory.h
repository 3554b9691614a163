#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SimNodeMap;
class SimRegisterMap;

// The camera's three shading maps, one per Shading_MapSelect value 0 ... 2:
// mapBytes each, bytes in the camera's order as they were written (0 where
// nothing was), allocated at the first write of a map. Block-shading
// cameras of revision 5 also show where their block grid starts (the
// alignment registers, read-only; test plants change them).
class SimShadingMemory
{
public:
    static constexpr int kMaps = 3;
    static constexpr uint64_t kMapData = 0x10100000;
    static constexpr uint64_t kAlignX = 0x105FFFC4;
    static constexpr uint64_t kAlignY = 0x105FFFC8;

    explicit SimShadingMemory(uint64_t mapBytes);

    // Room for a block map of 16 x 16 pixel blocks with any grid alignment:
    // 2 bytes per block, cols = (width + 30) / 16, rows = (height + 30) / 16,
    // rounded up to whole words.
    static uint64_t blockMapBytes(int64_t sensorWidth, int64_t sensorHeight);

    uint64_t mapBytes() const { return m_mapBytes; }
    // Bytes of a map from offset; false for a map outside 0 ... 2 or a range past the map.
    bool read(int64_t map, uint64_t offset, uint8_t* out, uint64_t length) const;
    bool write(int64_t map, uint64_t offset, const uint8_t* in, uint64_t length);

    uint32_t alignment(int axis) const;
    void setAlignment(int axis, uint32_t value);

    // The map block over this memory and the map selector of remote (which
    // must hold Shading_MapSelect); with alignment also the two alignment
    // registers.
    static void install(const std::shared_ptr<SimShadingMemory>& memory, SimRegisterMap& registers,
                        SimNodeMap& remote, bool alignment);

private:
    static bool valid(int64_t map) { return map >= 0 && map < kMaps; }

    const uint64_t m_mapBytes;
    mutable std::mutex m_mutex;
    std::array<std::vector<uint8_t>, kMaps> m_maps; // empty until written
    std::array<uint32_t, 2> m_alignment {};
};
