#pragma once

#include "zkapi.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// The invalidation callbacks registered on one node map, per (module
// handle, node). Callbacks run without any lock held, on the thread
// SimNotifier chooses. Unregistering waits for a callback of that
// registration in flight on another thread, so none runs after it returns
// (a callback may unregister itself).
class SimInvalidation : public std::enable_shared_from_this<SimInvalidation>
{
public:
    // Registering again for the same module and node replaces the earlier one.
    void add(ZK_HANDLE module, int node, const std::string& name, ZK_HANDLE feature, void* context,
             ZK_INVALIDATE_CB cb, ZK_INVALIDATE_CB2 cb2);
    // Harmless for a node never registered.
    void remove(ZK_HANDLE module, int node);
    // Every registration of a module (closed), or of all modules (module 0).
    void removeModule(ZK_HANDLE module);
    bool empty() const { return m_count.load() == 0; }
    size_t count() const { return m_count.load(); }

    // Delivers one callback per registration of the nodes, as the mode says.
    void notify(const std::vector<int>& nodes);

private:
    struct Registration {
        ZK_HANDLE module = 0;
        std::string name;
        ZK_HANDLE feature = 0;
        void* context = nullptr;
        ZK_INVALIDATE_CB cb = nullptr;
        ZK_INVALIDATE_CB2 cb2 = nullptr;
    };
    struct InFlight {
        ZK_HANDLE module;
        int node;
        std::thread::id thread;
    };

    void deliver(const std::vector<int>& nodes);
    bool busyElsewhere(ZK_HANDLE module, int node) const;
    void recount();

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::unordered_map<int, std::vector<Registration>> m_registrations;
    std::vector<InFlight> m_inFlight;
    std::atomic<size_t> m_count {0};
};
