#pragma once

#include <QVector>

#include <cstring>
#include <functional>
#include <memory>

namespace ZebPixelMemory {
// count bytes, uninitialised, on whole huge pages where the system has them:
// a buffer of a large sensor then takes a few dozen page faults on its first
// touch, not thousands. Null when out of memory.
std::shared_ptr<void> allocate(qint64 bytes);
// Runs fn(first, count) over 0 ... total in blocks, on the global thread
// pool when there is more than one block; returns when all are done.
void forBlocks(qint64 total, qint64 block, const std::function<void(qint64, qint64)>& fn);
} // namespace ZebPixelMemory

// One value per pixel, row by row: a large buffer that copies share and
// never change once made (values are written only while it is built, before
// it is handed on).
template <typename T>
class ZebPixelArray
{
public:
    ZebPixelArray() = default;

    // size values, uninitialised; false when out of memory.
    bool allocate(qint64 size)
    {
        std::shared_ptr<void> memory = ZebPixelMemory::allocate(size * qint64(sizeof(T)));
        if (!memory && size > 0)
            return false;
        m_memory = std::move(memory);
        m_size = size;
        return true;
    }
    static ZebPixelArray fromVector(const QVector<T>& values)
    {
        ZebPixelArray array;
        if (array.allocate(values.size()) && !values.isEmpty())
            std::memcpy(array.data(), values.constData(), sizeof(T) * size_t(values.size()));
        return array;
    }
    QVector<T> toVector() const
    {
        QVector<T> values(static_cast<int>(m_size));
        if (m_size > 0)
            std::memcpy(values.data(), constData(), sizeof(T) * size_t(m_size));
        return values;
    }

    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const T* constData() const { return static_cast<const T*>(m_memory.get()); }
    // Only while the array is being built.
    T* data() { return static_cast<T*>(m_memory.get()); }
    const T& operator[](qint64 i) const { return constData()[i]; }
    const T& at(qint64 i) const { return constData()[i]; }
    // Bit for bit.
    bool operator==(const ZebPixelArray& other) const
    {
        return m_size == other.m_size
            && (m_size == 0 || std::memcmp(constData(), other.constData(), sizeof(T) * size_t(m_size)) == 0);
    }
    bool operator!=(const ZebPixelArray& other) const { return !(*this == other); }

private:
    std::shared_ptr<void> m_memory;
    qint64 m_size = 0;
};
