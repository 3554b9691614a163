#include "SimConnection.h"

#include "SimDevice.h"
#include "SimEventHub.h"
#include "SimLibrary.h"
#include "SimProducer.h"
#include "SimStream.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Unplugged {
    std::weak_ptr<SimLibrary> library;
    std::shared_ptr<SimProducer> producer;
    std::shared_ptr<SimCamera> camera;
};

std::mutex g_mutex;
std::vector<Unplugged> g_unplugged;

bool given(const char* text)
{
    return text != nullptr && *text != '\0';
}

std::shared_ptr<SimCamera> findCamera(const SimLibrary& lib, const std::string& deviceId,
                                      std::shared_ptr<SimProducer>* producer)
{
    for (const auto& p : lib.producers()) {
        for (const auto& i : p->interfaces()) {
            if (std::shared_ptr<SimCamera> c = p->findCamera(i.id, deviceId)) {
                *producer = p;
                return c;
            }
        }
    }
    return nullptr;
}

// Drops the entries of libraries that are gone; callers hold g_mutex.
void pruneLocked()
{
    std::vector<Unplugged> kept;
    for (auto& u : g_unplugged)
        if (!u.library.expired())
            kept.push_back(std::move(u));
    g_unplugged.swap(kept);
}

} // namespace

int SimConnection::unplug(const char* deviceId)
{
    if (!given(deviceId))
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    std::shared_ptr<SimProducer> producer;
    std::shared_ptr<SimCamera> camera = findCamera(*lib, deviceId, &producer);
    if (!camera)
        return ZK_ERR_INVALID_ID;

    std::vector<ZK_HANDLE> devices;
    std::vector<std::shared_ptr<SimStream>> streams;
    for (const auto& o : lib->registry().snapshot()) {
        if (o->kind() == SimKind::Device) {
            auto dev = std::static_pointer_cast<SimDevice>(o);
            if (dev->camera() == camera && !dev->isClosed())
                devices.push_back(dev->handle());
        } else if (o->kind() == SimKind::Stream) {
            auto stream = std::static_pointer_cast<SimStream>(o);
            if (stream->camera() == camera)
                streams.push_back(stream);
        }
    }
    ZK_EVENT_DEVICE_CONNECTION_DATA lost {};
    lost.state = 0;
    for (ZK_HANDLE h : devices)
        SimEventHub::instance().raise(h, ZK_EVENT_DEVICE_CONNECTION, &lost, sizeof lost);

    producer->removeCamera(camera->interfaceId(), camera->id());
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        pruneLocked();
        g_unplugged.push_back({lib, producer, camera});
    }
    // The streams outlive their device: the client may still read a buffer
    // and revokes and closes them when it notices.
    for (const auto& stream : streams) {
        stream->loseDevice();
        if (std::shared_ptr<SimModule> device = lib->findModule(stream->parent()))
            device->removeChild(stream->handle());
    }
    for (ZK_HANDLE h : devices)
        lib->closeModule(h);
    camera->acquisition().stop();
    SimEventHub::instance().wakeAll();
    return ZK_SUCCESS;
}

int SimConnection::replug(const char* deviceId)
{
    if (!given(deviceId))
        return ZK_ERR_INVALID_PARAMETER;
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    Unplugged entry;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        pruneLocked();
        for (auto it = g_unplugged.begin(); it != g_unplugged.end(); ++it) {
            if (it->library.lock() == lib && it->camera->id() == deviceId) {
                entry = *it;
                g_unplugged.erase(it);
                break;
            }
        }
    }
    if (!entry.camera)
        return ZK_ERR_INVALID_ID;
    return entry.producer->addCamera(entry.camera) ? ZK_SUCCESS : ZK_ERR_RESOURCE_IN_USE;
}

void SimConnection::reset()
{
    std::shared_ptr<SimLibrary> lib = SimLibrary::current();
    std::vector<Unplugged> entries;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        entries.swap(g_unplugged);
    }
    if (!lib)
        return;
    for (const auto& u : entries)
        if (u.library.lock() == lib)
            u.producer->addCamera(u.camera);
}
