// Run-time stream controls for tests (zksim.h): frame faults and counters.

#include "SimFrameFaults.h"
#include "ZkApiCommon.h"
#include "zksim.h"

#include <string>

extern "C" {

int ZKSimSetFrameFault(const char* deviceId, int kind, int64_t value, int count)
{
    return SimFrameFaults::instance().set(deviceId != nullptr ? deviceId : "", kind, value, count);
}

int ZKSimGetFrameCounters(const char* deviceId, uint64_t* generated, uint64_t* delivered, uint64_t* lost,
                          uint64_t* frameLoss)
{
    if (deviceId == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    for (const auto& producer : lib->producers())
        for (const auto& iface : producer->interfaces())
            for (const auto& camera : producer->camerasOn(iface.id)) {
                if (camera->id() != deviceId)
                    continue;
                const SimAcquisition& a = camera->acquisition();
                const uint64_t d = a.deliveredFrames();
                const uint64_t l = a.lostFrames();
                if (generated != nullptr)
                    *generated = d + l;
                if (delivered != nullptr)
                    *delivered = d;
                if (lost != nullptr)
                    *lost = l;
                if (frameLoss != nullptr)
                    *frameLoss = a.frameLoss();
                return ZK_SUCCESS;
            }
    return ZK_ERR_INVALID_ID;
}

} // extern "C"
