#pragma once

#include <cstdint>
#include <functional>

// Splits a loop over [0, count) into chunks run at once on a pool of worker
// threads (one per core, up to a cap) and on the calling thread; returns
// when all are done. A loop gets at most one thread per minChunk items, so
// small ones run on the caller alone. Safe from several threads at once and
// from inside a body: chunks are taken, never queued for a thread, so a
// caller only ever waits for chunks that are running. The workers live for
// the rest of the process.
class SimParallel
{
public:
    static void run(int64_t count, int64_t minChunk, const std::function<void(int64_t begin, int64_t end)>& body);
};
