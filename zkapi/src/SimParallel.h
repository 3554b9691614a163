#pragma once

#include <cstdint>
#include <functional>

// Splits a loop over [0, count) into a few chunks run at once on a small
// pool of worker threads and on the calling thread; returns when all are
// done. Safe from several threads at once (a caller helps with whatever is
// queued, so nested or concurrent calls cannot starve). The workers live
// for the rest of the process.
class SimParallel
{
public:
    static void run(int64_t count, int64_t minChunk, const std::function<void(int64_t begin, int64_t end)>& body);
};
