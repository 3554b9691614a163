#pragma once

#include <cstdint>
#include <string>

// Run-time changes for tests: cameras plugged into or pulled from an
// interface of the initialised library, their access status, and a
// latency of the interface and device list updates.
class SimHotPlug
{
public:
    // description: "key=value" pairs of a [Device] section, separated by ';'
    // or line breaks; "id" is required. The interface is looked up in the
    // producers in search order.
    static int addCamera(const char* interfaceId, const char* description);
    // interfaceId null or empty: the first camera with that device ID.
    static int removeCamera(const char* interfaceId, const char* deviceId);
    static int setAccessStatus(const char* interfaceId, const char* deviceId, int status);

    // key: an interface ID (its device list updates) or empty (every update);
    // a negative latency removes the entry.
    static void setUpdateLatency(const std::string& key, int latencyMs);
    // The latency for an update of the keyed list: the key's entry, else the
    // keyless one, else the configured value.
    static uint32_t updateLatencyMs(const std::string& key, uint32_t configuredMs);
    // Clears the latencies and restores the described cameras.
    static void reset();
};
