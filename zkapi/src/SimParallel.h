#pragma once

#include <cstdint>
#include <functional>

// Splits a loop over [0, count) into chunks run at once on a pool of worker
// threads and on the calling thread; returns when all are done. The pool
// has one thread per CPU the process may use (its affinity mask and, when
// one is set, its cgroup CPU quota), the caller included, up to a cap;
// ZKSIM_THREADS lowers it. A loop gets at most one thread per minChunk
// items, so small ones run on the caller alone. Workers sleep while no loop
// has chunks for them. Safe from several threads at once and from inside a
// body: chunks are taken, never queued for a thread, so a caller only ever
// waits for chunks that are running. The workers live for the rest of the
// process.
class SimParallel
{
public:
    static void run(int64_t count, int64_t minChunk, const std::function<void(int64_t begin, int64_t end)>& body);

    // Threads a loop may use, the caller included (at least 1).
    static int threads();
    // Threads run gives a loop of count items and this minChunk.
    static int threadsFor(int64_t count, int64_t minChunk);

    // CPUs this process may run on: the affinity mask, lowered to the cgroup
    // CPU quota (rounded up) when one is set; at least 1.
    static int usableCpus();
};
