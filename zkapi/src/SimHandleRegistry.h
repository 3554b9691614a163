#pragma once

#include "SimObject.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// Handles of one initialisation: kind (8 bits), generation (16 bits) and a
// process-wide serial (40 bits). Values are never reused, so a handle of a
// closed object or of an earlier initialisation is simply not found.
class SimHandleRegistry
{
public:
    explicit SimHandleRegistry(uint32_t generation);

    ZK_HANDLE add(const std::shared_ptr<SimObject>& object);
    void remove(ZK_HANDLE handle);
    std::shared_ptr<SimObject> find(ZK_HANDLE handle) const;
    std::vector<std::shared_ptr<SimObject>> takeAll();
    // The registered objects at this moment, still registered.
    std::vector<std::shared_ptr<SimObject>> snapshot() const;
    size_t size() const;

    template <class T>
    std::shared_ptr<T> findAs(ZK_HANDLE handle, SimKind kind) const
    {
        if (handle == 0 || SimObject::kindOf(handle) != kind)
            return nullptr;
        std::shared_ptr<SimObject> o = find(handle);
        if (!o || o->kind() != kind)
            return nullptr;
        return std::static_pointer_cast<T>(o);
    }

private:
    const uint32_t m_generation;
    mutable std::mutex m_mutex;
    std::unordered_map<ZK_HANDLE, std::shared_ptr<SimObject>> m_objects;
};
