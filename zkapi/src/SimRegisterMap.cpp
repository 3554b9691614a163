/*
 * Keeps register blocks sorted by address and routes byte ranges to their handlers. The checked
 * path (read, write) finds the one block that holds the whole range and applies its access rule;
 * the raw path walks the blocks and serves whatever parts overlap. Handlers get offsets relative
 * to their block. Word registers are wrapped into byte handlers here, with encode and decode as
 * the only place where byte order matters.
 */
#include "SimRegisterMap.h"

#include "zkapi.h"

#include <algorithm>
#include <cstring>

void SimRegisterMap::add(Block block)
{
    // Inserting in address order keeps the vector fit for the binary search in find, whatever
    // order the blocks are added in.
    auto at = std::lower_bound(m_blocks.begin(), m_blocks.end(), block.address,
                               [](const Block& b, uint64_t address) { return b.address < address; });
    m_blocks.insert(at, std::move(block));
}

void SimRegisterMap::addWord(uint64_t address, int access, WordGet get, WordSet set, WordPlant plant)
{
    // The handlers below capture this for the byte order, so the map must outlive them and stay at
    // its address.
    Block b;
    b.address = address;
    b.length = 4;
    b.access = access;
    // A part of the word reads or changes only those bytes of it.
    if (get)
        b.read = [this, get](uint64_t offset, uint8_t* out, uint64_t length) {
        // The whole word is fetched and then cut: for 0x11223344 in a big-endian map, offset 1 and
        // length 2 give 22 33; in a little-endian map they give 33 22.
        uint32_t value = 0;
        if (int rc = get(&value))
            return rc;
        uint8_t bytes[4];
        encode(value, bytes);
        std::memcpy(out, bytes + offset, size_t(length));
        return int(ZK_SUCCESS);
    };
    if (set)
        b.write = [this, get, set](uint64_t offset, const uint8_t* in, uint64_t length) {
        uint8_t bytes[4] = {};
        // A partial write first loads the current word, so that the bytes outside the range keep
        // their value when set receives the full word. A full write needs no read.
        if (offset != 0 || length != 4) {
            uint32_t current = 0;
            if (get && get(&current) == ZK_SUCCESS)
                encode(current, bytes);
        }
        std::memcpy(bytes + offset, in, size_t(length));
        return set(decode(bytes));
    };
    if (plant) {
        b.plant = [this, get, plant](uint64_t offset, const uint8_t* in, uint64_t length) {
            uint8_t bytes[4] = {};
            uint32_t current = 0;
            if (get && get(&current) == ZK_SUCCESS)
                encode(current, bytes);
            std::memcpy(bytes + offset, in, size_t(length));
            plant(decode(bytes));
        };
    }
    add(std::move(b));
}

const SimRegisterMap::Block* SimRegisterMap::find(uint64_t address, uint64_t length) const
{
    // upper_bound gives the first block that starts after address, so only the one before it can
    // contain address.
    auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), address,
                                  [](uint64_t a, const Block& b) { return a < b.address; });
    if (after == m_blocks.begin())
        return nullptr;
    const Block& b = *(after - 1);
    const uint64_t offset = address - b.address;
    // Comparing with the remaining length avoids a sum that could wrap. In a block of 4 bytes at
    // 0x100, address 0x102 leaves 2 bytes: length 2 is found, length 3 is not, even if another
    // block follows directly.
    if (offset >= b.length || length > b.length - offset)
        return nullptr;
    return &b;
}

int SimRegisterMap::read(uint64_t address, uint8_t* buffer, uint64_t length) const
{
    const Block* b = find(address, length);
    if (!b)
        return ZK_ERR_INVALID_ADDRESS;
    if (!(b->access & Read) || !b->read)
        return ZK_ERR_ACCESS_DENIED;
    return b->read(address - b->address, buffer, length);
}

int SimRegisterMap::write(uint64_t address, const uint8_t* buffer, uint64_t length, bool moduleWritable) const
{
    const Block* b = find(address, length);
    if (!b)
        return ZK_ERR_INVALID_ADDRESS;
    // The address is checked first, so an unknown address gives ZK_ERR_INVALID_ADDRESS even when
    // the module is not writable.
    if (!moduleWritable || !(b->access & Write) || !b->write)
        return ZK_ERR_ACCESS_DENIED;
    return b->write(address - b->address, buffer, length);
}

void SimRegisterMap::rawRead(uint64_t address, uint8_t* buffer, uint64_t length) const
{
    std::memset(buffer, 0, size_t(length));
    const uint64_t end = address + length;
    // Each block serves its overlap with the range. Reading 4 bytes from 0xFE with a block at
    // 0x100 calls its handler with offset 0 and length 2 and fills buffer[2] and buffer[3]; the
    // first two bytes stay 0.
    for (const Block& b : m_blocks) {
        const uint64_t from = std::max(address, b.address);
        const uint64_t to = std::min(end, b.address + b.length);
        if (from >= to || !b.read)
            continue;
        // A handler may have filled part of its range before failing, so that part is cleared
        // again.
        if (b.read(from - b.address, buffer + (from - address), to - from) != ZK_SUCCESS)
            std::memset(buffer + (from - address), 0, size_t(to - from));
    }
}

void SimRegisterMap::rawWrite(uint64_t address, const uint8_t* buffer, uint64_t length) const
{
    const uint64_t end = address + length;
    for (const Block& b : m_blocks) {
        const uint64_t from = std::max(address, b.address);
        const uint64_t to = std::min(end, b.address + b.length);
        if (from >= to)
            continue;
        if (b.plant)
            b.plant(from - b.address, buffer + (from - address), to - from);
        else if (b.write)
            b.write(from - b.address, buffer + (from - address), to - from);
    }
}

uint32_t SimRegisterMap::decode(const uint8_t* p) const
{
    if (m_bigEndian)
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

void SimRegisterMap::encode(uint32_t v, uint8_t* p) const
{
    if (m_bigEndian) {
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    } else {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
    }
}
