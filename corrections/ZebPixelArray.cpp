/*
 * Supplies the raw memory behind pixel arrays and splits work on them into blocks; both allocation
 * paths end in std::free, so one deleter serves either.
 */
#include "ZebPixelArray.h"

#include <QtConcurrent>

#include <cstdlib>

#include <sys/mman.h>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
} // namespace

std::shared_ptr<void> ZebPixelMemory::allocate(qint64 bytes)
{
    if (bytes <= 0)
        return nullptr;
    const size_t size = size_t(bytes);
    if (size < kHugePage) {
        void* memory = std::malloc(size);
        return memory ? std::shared_ptr<void>(memory, std::free) : nullptr;
    }
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePage, size) != 0 || !memory)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // Covers whole huge pages only: of 5 MiB the first 4 MiB are advised. It is a hint, so its
    // result does not matter.
    madvise(memory, size & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
    return std::shared_ptr<void>(memory, std::free);
}

void ZebPixelMemory::forBlocks(qint64 total, qint64 block, const std::function<void(qint64, qint64)>& fn)
{
    if (total <= 0)
        return;
    if (total <= block) {
        fn(0, total);
        return;
    }
    QVector<qint64> starts;
    for (qint64 first = 0; first < total; first += block)
        starts << first;
    // A total of 10 in blocks of 4 gives fn(0, 4), fn(4, 4) and fn(8, 2), possibly at the same
    // time and in any order.
    QtConcurrent::blockingMap(starts, [&](qint64& first) { fn(first, qMin(block, total - first)); });
}
