/*
 * Keeps the simulated camera's defect-pixel maps and offers them through registers. The
 * constructor fills map 0 with generated defects; later changes go through methods that each take
 * the same mutex for their own duration. install builds the register callbacks: those for the map
 * size and the map data first ask the node map which map is selected and then call the memory.
 * Words stay in host order inside and are converted by the register map's encode and decode only
 * at the data block.
 */
#include "SimDefectPixelMemory.h"

#include "SimCamera.h"
#include "SimNodeMap.h"
#include "SimRegisterMap.h"
#include "SimText.h"
#include "zkapi.h"

#include <algorithm>
#include <set>

namespace {

const char* const kEnable = "DefectPixelCorrectionEnable_Control";
const char* const kSelect = "DefectPixelCorrection_MapSelect";
const char* const kSize = "DefectPixelCorrection_MapSize";

// Looks a setting up in the camera's description, ignoring case. The first entry with that name
// decides: if its text is not a number the fallback is returned, and later entries are not tried.
int64_t key(const SimCamera& camera, const char* name, int64_t fallback)
{
    for (const auto& kv : camera.description().keys) {
        if (SimText::equalsIgnoreCase(kv.first, name))
            return SimText::toInt(kv.second).value_or(fallback);
    }
    return fallback;
}

// A map word in the layout of the revision: 14-bit x and y and a 4-bit code
// (value - 100) for revision 4, 16-bit x and y otherwise.
uint32_t word(int64_t revision, uint32_t x, uint32_t y, uint32_t code)
{
    // For x 5, y 2 and code 11 revision 4 gives 0xB0008005, the code being in the top four bits.
    // The other layout gives 0x00020005 and has no room for the code, so it is dropped.
    if (revision == 4)
        return (x & 0x3FFF) | (y & 0x3FFF) << 14 | (code & 0xF) << 28;
    return (x & 0xFFFF) | (y & 0xFFFF) << 16;
}

// The whole words of a map around a byte range, in the camera's order;
// *first is the index of the first word.
std::vector<uint8_t> wordsAround(const SimDefectPixelMemory& memory, const SimRegisterMap& registers, int64_t map,
                                 uint64_t offset, uint64_t length, uint64_t* first)
{
    *first = offset / 4;
    // Rounds the end of the range up to a whole word. Offset 6 and length 4 give first = 1 and (6
    // + 4 + 3) / 4 - 1 = 2 words, which cover bytes 4 to 11; the caller then finds its range at
    // offset % 4 = 2 in the result.
    std::vector<uint32_t> words(size_t((offset + length + 3) / 4 - *first));
    memory.words(map, *first, words.data(), words.size());
    std::vector<uint8_t> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i)
        registers.encode(words[i], bytes.data() + 4 * i);
    return bytes;
}

} // namespace

// The capacity is limited to 0 through 1048576 before the maps are allocated, so a negative
// setting gives empty maps. It is const afterwards.
SimDefectPixelMemory::SimDefectPixelMemory(const SimCamera& camera, int64_t revision)
    : m_capacity(uint32_t(std::clamp<int64_t>(key(camera, "defectPixelCapacity", 4096), 0, 1 << 20)))
{
    // Both maps get their full length here and keep it, which is why the other methods need only
    // compare an index with m_capacity before they touch a word.
    for (auto& w : m_words)
        w.assign(m_capacity, kEndWord);
    m_support = uint32_t(key(camera, "defectPixelSupport", 3));

    // Factory defects: distinct positions spread over the sensor, the same
    // for a camera every time (seeded by its serial), isolated code 11.
    const SimCamera::Description& d = camera.description();
    const uint32_t width = uint32_t(std::max<int64_t>(d.sensorWidth, 1));
    const uint32_t height = uint32_t(std::max<int64_t>(d.sensorHeight, 1));
    // The number of defects is capped by the capacity, so the writes below stay inside the map,
    // and by the pixel count. Without the second cap the loop could not end on a small sensor: a 4
    // by 2 sensor has only 8 distinct positions to draw.
    const uint64_t wanted = std::min<uint64_t>(
        std::min<uint64_t>(uint64_t(std::max<int64_t>(key(camera, "factoryDefects", 128), 0)), m_capacity),
        uint64_t(width) * height);
    uint64_t seed = 1469598103934665603ull;
    for (char c : d.serial + d.id)
        seed = (seed ^ uint8_t(c)) * 1099511628211ull;
    std::set<uint64_t> taken;
    // A position drawn twice is refused by the set and costs only another round, so the loop
    // counts distinct defects. Entries are stored in the order drawn, not sorted by position.
    while (taken.size() < wanted) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t x = uint32_t((seed >> 33) % width);
        const uint32_t y = uint32_t((seed >> 13) % height);
        if (taken.insert(uint64_t(y) * width + x).second)
            m_words[0][m_size[0]++] = word(revision, x, y, 11);
    }
}

// Returns the stored entry count, which plantSize can set independently of the words. An invalid
// map, such as the -1 that install uses for an unreadable selector, has size 0.
uint32_t SimDefectPixelMemory::size(int64_t map) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return valid(map) ? m_size[size_t(map)] : 0;
}

// Fills all of out in every case: positions past the capacity, and every position of an invalid
// map, read as kEndWord. Callers can therefore ask for a range without checking it first.
void SimDefectPixelMemory::words(int64_t map, uint64_t first, uint32_t* out, uint64_t count) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = first + i;
        out[i] = valid(map) && at < m_capacity ? m_words[size_t(map)][at] : kEndWord;
    }
}

void SimDefectPixelMemory::setCustom(const uint32_t* words, uint64_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Words beyond the capacity are dropped without an error, and the size becomes the reduced
    // count.
    count = std::min<uint64_t>(count, m_capacity);
    std::vector<uint32_t>& w = m_words[1];
    std::copy(words, words + count, w.begin());
    // Wipes what a longer earlier map left behind. After 10 words are replaced by 3, words 3 to 9
    // read as kEndWord again.
    std::fill(w.begin() + ptrdiff_t(count), w.end(), kEndWord);
    m_size[1] = uint32_t(count);
}

void SimDefectPixelMemory::clearCustom()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fill(m_words[1].begin(), m_words[1].end(), kEndWord);
    m_size[1] = 0;
}

// Overwrites words in place and leaves the size as it is, so a test can make the two disagree. The
// part of the range past the capacity is ignored, as is an invalid map.
void SimDefectPixelMemory::plantWords(int64_t map, uint64_t first, const uint32_t* words, uint64_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!valid(map))
        return;
    for (uint64_t i = 0; i < count && first + i < m_capacity; ++i)
        m_words[size_t(map)][first + i] = words[i];
}

void SimDefectPixelMemory::plantSize(int64_t map, uint32_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (valid(map))
        m_size[size_t(map)] = size;
}

uint32_t SimDefectPixelMemory::support() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_support;
}

void SimDefectPixelMemory::plantSupport(uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_support = value;
}

// The callbacks share ownership of the memory but hold plain pointers to registers and remote, so
// both objects must outlive every use of the callbacks. If the enable or the select feature is
// missing, no register is added at all.
void SimDefectPixelMemory::install(const std::shared_ptr<SimDefectPixelMemory>& memory, SimRegisterMap& registers,
                                   SimNodeMap& remote)
{
    SimNodeMap* map = &remote;
    SimRegisterMap* regs = &registers;
    const int enable = remote.indexOf(kEnable);
    const int select = remote.indexOf(kSelect);
    if (enable < 0 || select < 0)
        return;

    // On failure the target keeps its old value and the node map's code is passed on, so callers
    // set a default beforehand.
    const auto readFeature = [map](int node, SimFeature::Type type, uint32_t* value) {
        SimNodeMap::Value v;
        const int rc = map->get(node, type, &v, true);
        if (rc == ZK_SUCCESS)
            *value = uint32_t(v.i);
        return rc;
    };
    const auto writeFeature = [map](int node, SimFeature::Type type, int64_t value) {
        SimNodeMap::Value v;
        v.i = value;
        return map->set(node, type, v, true);
    };
    // A selector that cannot be read becomes -1, which no map has. Size then reads 0, data reads
    // as kEndWord, data writes are denied and plants have no effect.
    const auto selected = [readFeature, select]() {
        uint32_t v = 0;
        return readFeature(select, SimFeature::Integer, &v) == ZK_SUCCESS ? int64_t(v) : int64_t(-1);
    };
    // A change of a map announces the size feature (its value is computed).
    const auto announce = [map] { map->invalidate(kSize); };

    // Control: bit 0 is the correction switch; the other bits read 0.
    registers.addWord(
        kControl, SimRegisterMap::ReadWrite,
        [readFeature, enable](uint32_t* v) {
            uint32_t on = 0;
            const int rc = readFeature(enable, SimFeature::Boolean, &on);
            *v = on & 1u;
            return rc;
        },
        [writeFeature, enable](uint32_t v) { return writeFeature(enable, SimFeature::Boolean, v & 1u); });

    // Map selector: the feature, with its limits and lock.
    registers.addWord(
        kMapSelect, SimRegisterMap::ReadWrite,
        [readFeature, select](uint32_t* v) { return readFeature(select, SimFeature::Integer, v); },
        [writeFeature, select](uint32_t v) { return writeFeature(select, SimFeature::Integer, int64_t(v)); });

    // Clear map N: only the custom map can be cleared.
    registers.addWord(
        kClearMap, SimRegisterMap::Write, {},
        [memory, announce](uint32_t v) {
            // Map 0 exists but may not be cleared, so it gets a different error from a number that
            // names no map.
            if (v == 0)
                return int(ZK_ERR_ACCESS_DENIED);
            if (v != 1)
                return int(ZK_ERR_INVALID_VALUE);
            memory->clearCustom();
            announce();
            return int(ZK_SUCCESS);
        },
        [memory, announce](uint32_t v) {
            if (v == 1) {
                memory->clearCustom();
                announce();
            }
        });

    registers.addWord(
        kMapSize, SimRegisterMap::Read,
        [memory, selected](uint32_t* v) {
            *v = memory->size(selected());
            return int(ZK_SUCCESS);
        },
        {},
        [memory, selected, announce](uint32_t v) {
            // Sets the size only; the words of the selected map stay. The announcement follows the
            // change, when the memory's mutex is free again, so a reader reacting to it can call
            // size() and sees the new value.
            memory->plantSize(selected(), v);
            announce();
        });

    // The capacity is fixed at construction, so planting a value here deliberately does nothing.
    registers.addWord(kMapMaxSize, SimRegisterMap::Read, [memory](uint32_t* v) {
        *v = memory->capacity();
        return int(ZK_SUCCESS);
    }, {}, [](uint32_t) {});

    registers.addWord(kSupport, SimRegisterMap::Read, [memory](uint32_t* v) {
        *v = memory->support();
        return int(ZK_SUCCESS);
    }, {}, [memory](uint32_t v) { memory->plantSupport(v); });

    // Map data: the selected map's words; a write from the start replaces
    // the custom map with its words.
    SimRegisterMap::Block data;
    data.address = kMapData;
    data.length = uint64_t(memory->capacity()) * 4;
    data.access = SimRegisterMap::ReadWrite;
    data.read = [memory, regs, selected](uint64_t offset, uint8_t* out, uint64_t length) {
        uint64_t first = 0;
        const std::vector<uint8_t> bytes = wordsAround(*memory, *regs, selected(), offset, length, &first);
        // The fetched bytes start at a word boundary; skipping offset % 4 of them reaches the
        // requested byte, so unaligned reads work.
        std::copy_n(bytes.begin() + ptrdiff_t(offset % 4), size_t(length), out);
        return int(ZK_SUCCESS);
    };
    data.write = [memory, regs, selected, announce](uint64_t offset, const uint8_t* in, uint64_t length) {
        // All checks come before the first change, so a refused write leaves the custom map
        // intact. A write of 12 bytes at offset 0 makes a map of 3 entries, whatever its size was
        // before.
        if (offset != 0)
            return int(ZK_ERR_INVALID_ADDRESS);
        if (length % 4 != 0)
            return int(ZK_ERR_INVALID_PARAMETER);
        if (selected() != 1)
            return int(ZK_ERR_ACCESS_DENIED);
        std::vector<uint32_t> words(size_t(length / 4));
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = regs->decode(in + 4 * i);
        memory->setCustom(words.data(), words.size());
        announce();
        return int(ZK_SUCCESS);
    };
    data.plant = [memory, regs, selected](uint64_t offset, const uint8_t* in, uint64_t length) {
        // The words around the range, patched byte by byte.
        const int64_t map = selected();
        uint64_t first = 0;
        std::vector<uint8_t> bytes = wordsAround(*memory, *regs, map, offset, length, &first);
        // Only the given bytes are replaced; the neighbours in the first and last word keep the
        // values just read. Unlike a write, this works at any offset and on map 0 too, and it does
        // not touch the size.
        std::copy_n(in, size_t(length), bytes.begin() + ptrdiff_t(offset % 4));
        std::vector<uint32_t> words(bytes.size() / 4);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = regs->decode(bytes.data() + 4 * i);
        memory->plantWords(map, first, words.data(), words.size());
    };
    registers.add(std::move(data));
}
