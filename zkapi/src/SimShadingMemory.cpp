/*
 * Holds the shading maps and exposes them as registers. install adds one register block as a
 * window onto the maps; its handlers ask the node map for the selected index at each access and
 * then call read or write here. The same addresses therefore show another map as soon as the
 * selector changes. One mutex guards the map bytes and the alignment values.
 */
#include "SimShadingMemory.h"

#include "SimNodeMap.h"
#include "SimRegisterMap.h"
#include "zkapi.h"

#include <algorithm>

namespace {
const char* const kSelect = "Shading_MapSelect";
} // namespace

SimShadingMemory::SimShadingMemory(uint64_t mapBytes)
    : m_mapBytes(mapBytes)
{
}

uint64_t SimShadingMemory::blockMapBytes(int64_t sensorWidth, int64_t sensorHeight)
{
    // Adding 30 covers a grid shifted by up to 15 pixels plus rounding up. For 1920 x 1080 this
    // gives 121 columns and 69 rows, so 16698 bytes, rounded up to 16700. A negative size counts
    // as 0 and still gives one block.
    const uint64_t cols = uint64_t(std::max<int64_t>(sensorWidth, 0) + 30) / 16;
    const uint64_t rows = uint64_t(std::max<int64_t>(sensorHeight, 0) + 30) / 16;
    return (2 * cols * rows + 3) / 4 * 4;
}

bool SimShadingMemory::read(int64_t map, uint64_t offset, uint8_t* out, uint64_t length) const
{
    // Checked without adding offset and length, which could wrap. With 16 map bytes, offset 12 and
    // length 4 pass, length 5 fails.
    if (!valid(map) || offset > m_mapBytes || length > m_mapBytes - offset)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<uint8_t>& bytes = m_maps[size_t(map)];
    if (bytes.empty())
        std::fill_n(out, size_t(length), uint8_t(0));
    else
        std::copy_n(bytes.begin() + ptrdiff_t(offset), size_t(length), out);
    return true;
}

bool SimShadingMemory::write(int64_t map, uint64_t offset, const uint8_t* in, uint64_t length)
{
    if (!valid(map) || offset > m_mapBytes || length > m_mapBytes - offset)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint8_t>& bytes = m_maps[size_t(map)];
    // The first write allocates the full map zeroed, so bytes around the written range read as 0,
    // just as they did before.
    if (bytes.empty())
        bytes.assign(size_t(m_mapBytes), 0);
    std::copy_n(in, size_t(length), bytes.begin() + ptrdiff_t(offset));
    return true;
}

uint32_t SimShadingMemory::alignment(int axis) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_alignment[axis == 0 ? 0 : 1];
}

void SimShadingMemory::setAlignment(int axis, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alignment[axis == 0 ? 0 : 1] = value;
}

void SimShadingMemory::install(const std::shared_ptr<SimShadingMemory>& memory, SimRegisterMap& registers,
                               SimNodeMap& remote, bool alignment)
{
    // Added before the selector check, so these registers exist even when the map block is left
    // out.
    if (alignment) {
        for (int axis = 0; axis < 2; ++axis) {
            registers.addWord(
                axis == 0 ? kAlignX : kAlignY, SimRegisterMap::Read,
                [memory, axis](uint32_t* v) {
                    *v = memory->alignment(axis);
                    return int(ZK_SUCCESS);
                },
                {}, [memory, axis](uint32_t v) { memory->setAlignment(axis, v); });
        }
    }

    // The handlers keep this plain pointer, so remote must outlive the register map. The shading
    // memory is kept alive by the shared pointers they capture.
    SimNodeMap* map = &remote;
    const int select = remote.indexOf(kSelect);
    if (select < 0 || memory->mapBytes() == 0)
        return;
    // The map the selector names, or the selector's failure.
    const auto selected = [map, select](int64_t* index) {
        SimNodeMap::Value v;
        const int rc = map->get(select, SimFeature::Integer, &v, true);
        *index = v.i;
        return rc;
    };

    SimRegisterMap::Block data;
    data.address = kMapData;
    // Blocks must not overlap, so with the alignment registers installed the map may take at most
    // 0x4FFFC4 bytes, the distance from kMapData to kAlignX.
    data.length = memory->mapBytes();
    data.access = SimRegisterMap::ReadWrite;
    data.read = [memory, selected](uint64_t offset, uint8_t* out, uint64_t length) {
        int64_t index = 0;
        const int rc = selected(&index);
        if (rc != ZK_SUCCESS)
            return rc;
        // The register map has already kept the range inside the block, so a false here means a
        // selector value outside the maps.
        return memory->read(index, offset, out, length) ? int(ZK_SUCCESS) : int(ZK_ERR_INVALID_VALUE);
    };
    data.write = [memory, selected](uint64_t offset, const uint8_t* in, uint64_t length) {
        int64_t index = 0;
        const int rc = selected(&index);
        if (rc != ZK_SUCCESS)
            return rc;
        return memory->write(index, offset, in, length) ? int(ZK_SUCCESS) : int(ZK_ERR_INVALID_VALUE);
    };
    // A plant has no result to return, so it is dropped when the selector cannot be read or names
    // no map.
    data.plant = [memory, selected](uint64_t offset, const uint8_t* in, uint64_t length) {
        int64_t index = 0;
        if (selected(&index) == ZK_SUCCESS)
            memory->write(index, offset, in, length);
    };
    registers.add(std::move(data));
}
