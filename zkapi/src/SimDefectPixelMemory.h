#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimCamera;
class SimNodeMap;
class SimRegisterMap;

// The camera's two defect-pixel maps (0 factory, 1 custom): up to capacity
// 32-bit words each, in host order, and the number of entries each holds.
// The features and registers of the correction show this state; the
// correction switch and the map selector are features of the node map.
class SimDefectPixelMemory
{
public:
    static constexpr uint32_t kEndWord = 0xFFFFFFFFu;
    static constexpr uint64_t kControl = 0x10004000;
    static constexpr uint64_t kMapSelect = 0x10004014;
    static constexpr uint64_t kClearMap = 0x10004018;
    static constexpr uint64_t kMapSize = 0x1000401C;
    static constexpr uint64_t kMapMaxSize = 0x10004020;
    static constexpr uint64_t kSupport = 0x10004040;
    static constexpr uint64_t kMapData = 0x10025000;

    // Keys of the camera's description: defectPixelCapacity (4096),
    // factoryDefects (128), defectPixelSupport (3); revision picks the word
    // layout of the factory map.
    SimDefectPixelMemory(const SimCamera& camera, int64_t revision);

    uint32_t capacity() const { return m_capacity; }
    uint32_t size(int64_t map) const;
    // Host-order words of a map from a word index: its words, then kEndWord.
    void words(int64_t map, uint64_t first, uint32_t* out, uint64_t count) const;
    // Makes these words the custom map (size = their count).
    void setCustom(const uint32_t* words, uint64_t count);
    void clearCustom();
    // Test plants: words from an index, and the size, of a map.
    void plantWords(int64_t map, uint64_t first, const uint32_t* words, uint64_t count);
    void plantSize(int64_t map, uint32_t size);
    uint32_t support() const;
    void plantSupport(uint32_t value);

    // The registers of the correction, over this memory and the features of
    // remote (which must hold the defect-pixel features).
    static void install(const std::shared_ptr<SimDefectPixelMemory>& memory, SimRegisterMap& registers,
                        SimNodeMap& remote);

private:
    static bool valid(int64_t map) { return map == 0 || map == 1; }

    const uint32_t m_capacity;
    mutable std::mutex m_mutex;
    std::array<std::vector<uint32_t>, 2> m_words; // capacity words each
    std::array<uint32_t, 2> m_size {};
    uint32_t m_support = 3;
};
