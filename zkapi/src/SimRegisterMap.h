#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The register space of one camera's device module: blocks at fixed
// addresses, each with an access rule and handlers over the state it shows
// (a feature, a map memory, ...). Blocks are added while the camera is built
// and never change afterwards, so finding one takes no lock; the handlers
// guard their own state. Register bytes are in the camera's order.
//
// Extending it: a part of the camera with registers adds its blocks in
// SimCamera's constructor (see SimDefectPixelMemory::install), either
// 32-bit words (addWord) or byte blocks (add).
class SimRegisterMap
{
public:
    enum Access { Read = 1, Write = 2, ReadWrite = 3 };

    struct Block {
        uint64_t address = 0;
        uint64_t length = 0;
        int access = ReadWrite;
        // offset + length lie inside the block. ZK result codes.
        std::function<int(uint64_t offset, uint8_t* out, uint64_t length)> read;
        std::function<int(uint64_t offset, const uint8_t* in, uint64_t length)> write;
        // A test plant (ZKSimWriteRegisters), past the access rule; empty:
        // the write handler, its result ignored.
        std::function<void(uint64_t offset, const uint8_t* in, uint64_t length)> plant;
    };

    // One 32-bit register in host order; get/set give ZK codes.
    using WordGet = std::function<int(uint32_t* value)>;
    using WordSet = std::function<int(uint32_t value)>;
    using WordPlant = std::function<void(uint32_t value)>;

    explicit SimRegisterMap(bool bigEndian)
        : m_bigEndian(bigEndian)
    {
    }
    SimRegisterMap(const SimRegisterMap&) = delete;
    SimRegisterMap& operator=(const SimRegisterMap&) = delete;

    bool bigEndian() const { return m_bigEndian; }

    // Building only (before the camera is shared); blocks must not overlap.
    void add(Block block);
    void addWord(uint64_t address, int access, WordGet get, WordSet set = {}, WordPlant plant = {});

    // Reads and writes of the SDK: the range must lie inside one block
    // (ZK_ERR_INVALID_ADDRESS), the block must allow the access
    // (ZK_ERR_ACCESS_DENIED); moduleWritable false refuses every write.
    int read(uint64_t address, uint8_t* buffer, uint64_t length) const;
    int write(uint64_t address, const uint8_t* buffer, uint64_t length, bool moduleWritable) const;

    // Test access: any range, no rules; bytes outside blocks read 0 and are
    // not written, a block that cannot be read reads 0.
    void rawRead(uint64_t address, uint8_t* buffer, uint64_t length) const;
    void rawWrite(uint64_t address, const uint8_t* buffer, uint64_t length) const;

    // A word in the camera's byte order.
    uint32_t decode(const uint8_t* bytes) const;
    void encode(uint32_t value, uint8_t* bytes) const;

private:
    const Block* find(uint64_t address, uint64_t length) const;

    const bool m_bigEndian;
    std::vector<Block> m_blocks; // sorted by address
};
