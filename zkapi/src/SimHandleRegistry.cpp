/*
 * Maps handles to shared objects under one mutex. add builds the handle and tells the object
 * before it becomes findable; callers get shared pointers, so an object found here stays alive
 * after its removal for as long as they hold it.
 */
#include "SimHandleRegistry.h"

#include <atomic>

namespace {
std::atomic<uint64_t> g_serial {0};
}

SimHandleRegistry::SimHandleRegistry(uint32_t generation)
    : m_generation(generation)
{
}

ZK_HANDLE SimHandleRegistry::add(const std::shared_ptr<SimObject>& object)
{
    // Kind 2, generation 1 and serial 5 give 0x0200010000000005; the masks keep serial and
    // generation out of their neighbours' bits.
    uint64_t serial = (g_serial.fetch_add(1) + 1) & 0xFFFFFFFFFFull;
    ZK_HANDLE h = (static_cast<uint64_t>(object->kind()) << 56)
        | (static_cast<uint64_t>(m_generation & 0xFFFFu) << 40) | serial;
    object->setHandle(h);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects[h] = object;
    return h;
}

void SimHandleRegistry::remove(ZK_HANDLE handle)
{
    // Declared before the lock because locals die in reverse order: a destructor that calls the
    // registry then does not block on the mutex.
    std::shared_ptr<SimObject> keep;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(handle);
    if (it != m_objects.end()) {
        keep = it->second; // destroyed after the lock is released
        m_objects.erase(it);
    }
}

std::shared_ptr<SimObject> SimHandleRegistry::find(ZK_HANDLE handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(handle);
    return it != m_objects.end() ? it->second : nullptr;
}

std::vector<std::shared_ptr<SimObject>> SimHandleRegistry::takeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<SimObject>> all;
    all.reserve(m_objects.size());
    for (auto& kv : m_objects)
        all.push_back(kv.second);
    // The returned vector holds the references, so clearing destroys no object under the lock.
    m_objects.clear();
    return all;
}

std::vector<std::shared_ptr<SimObject>> SimHandleRegistry::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<SimObject>> all;
    all.reserve(m_objects.size());
    for (const auto& kv : m_objects)
        all.push_back(kv.second);
    return all;
}

size_t SimHandleRegistry::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_objects.size();
}
