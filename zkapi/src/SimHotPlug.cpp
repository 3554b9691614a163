/*
 * Changes the cameras and their access status in the current library, and keeps a table of update
 * latencies beside it. The camera calls hold a shared pointer to the library while they work, find
 * the interface or camera in producer order and hand the change on. The latency table has its own
 * mutex and needs no library; reset clears it and then restores the cameras.
 */
#include "SimHotPlug.h"

#include "SimLibrary.h"
#include "SimProducer.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex g_latencyMutex;
std::map<std::string, uint32_t> g_latency;

bool given(const char* text)
{
    return text != nullptr && *text != '\0';
}

// The camera and its producer; an empty interface ID matches any interface.
std::shared_ptr<SimCamera> findCamera(const SimLibrary& lib, const char* interfaceId, const char* deviceId,
                                      std::shared_ptr<SimProducer>* producer)
{
    for (const auto& p : lib.producers()) {
        for (const auto& i : p->interfaces()) {
            if (given(interfaceId) && i.id != interfaceId)
                continue;
            // With no interface ID the search goes on through the interfaces until one has the
            // camera, so the first match wins.
            if (std::shared_ptr<SimCamera> c = p->findCamera(i.id, deviceId)) {
                if (producer != nullptr)
                    *producer = p;
                return c;
            }
        }
    }
    return nullptr;
}

} // namespace

int SimHotPlug::addCamera(const char* interfaceId, const char* description)
{
    if (!given(interfaceId) || description == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    for (const auto& p : lib->producers()) {
        if (p->findInterface(interfaceId) == nullptr)
            continue;
        // The pairs become a device section of a one-interface description of
        // the producer's type, so they mean what they mean in a .cti file.
        std::string pairs = description;
        // "id=A;k=v" becomes two lines, so a value cannot contain a semicolon.
        for (char& c : pairs)
            if (c == ';')
                c = '\n';
        const std::string text = "[TransportLayer]\ntype = " + p->tlType() + "\n[Interface.0]\nid = "
            + interfaceId + "\n[Device.0]\ninterface = " + interfaceId + "\n" + pairs + "\n";
        std::shared_ptr<SimProducer> parsed = SimProducer::parse(text, "", "hotplug.cti", nullptr);
        if (!parsed)
            return ZK_ERR_INVALID_PARAMETER;
        std::vector<std::shared_ptr<SimCamera>> cameras = parsed->camerasOn(interfaceId);
        // Pairs that add no camera, or open further sections with a second one on this interface,
        // are refused.
        if (cameras.size() != 1)
            return ZK_ERR_INVALID_PARAMETER;
        // The camera is shared, so it outlives the parsed producer, which is dropped on return.
        return p->addCamera(cameras.front()) ? ZK_SUCCESS : ZK_ERR_RESOURCE_IN_USE;
    }
    return ZK_ERR_INVALID_ID;
}

int SimHotPlug::removeCamera(const char* interfaceId, const char* deviceId)
{
    if (!given(deviceId))
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    std::shared_ptr<SimProducer> producer;
    std::shared_ptr<SimCamera> camera = findCamera(*lib, interfaceId, deviceId, &producer);
    if (!camera)
        return ZK_ERR_INVALID_ID;
    // Taken from the camera, since the caller's interface ID may be null or empty.
    producer->removeCamera(camera->interfaceId(), camera->id());
    return ZK_SUCCESS;
}

int SimHotPlug::setAccessStatus(const char* interfaceId, const char* deviceId, int status)
{
    if (!given(deviceId))
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    std::shared_ptr<SimCamera> camera = findCamera(*lib, interfaceId, deviceId, nullptr);
    if (!camera)
        return ZK_ERR_INVALID_ID;
    camera->setAccessStatus(status);
    return ZK_SUCCESS;
}

void SimHotPlug::setUpdateLatency(const std::string& key, int latencyMs)
{
    std::lock_guard<std::mutex> lock(g_latencyMutex);
    // A latency of 0 is an entry of its own and overrides the configured value.
    if (latencyMs < 0)
        g_latency.erase(key);
    else
        g_latency[key] = static_cast<uint32_t>(latencyMs);
}

uint32_t SimHotPlug::updateLatencyMs(const std::string& key, uint32_t configuredMs)
{
    std::lock_guard<std::mutex> lock(g_latencyMutex);
    if (g_latency.empty())
        return configuredMs;
    // With 500 for the empty key and 50 for A, A gives 50 and B gives 500; without the empty key B
    // gets configuredMs.
    auto it = key.empty() ? g_latency.end() : g_latency.find(key);
    if (it == g_latency.end())
        it = g_latency.find(std::string());
    return it != g_latency.end() ? it->second : configuredMs;
}

void SimHotPlug::reset()
{
    {
        // The lock ends with this block, so the cameras are restored without holding it.
        std::lock_guard<std::mutex> lock(g_latencyMutex);
        g_latency.clear();
    }
    if (std::shared_ptr<SimLibrary> lib = SimLibrary::current()) {
        for (const auto& p : lib->producers())
            p->restoreDescribedCameras();
    }
}
