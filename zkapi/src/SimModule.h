#pragma once

#include "SimNodeMap.h"
#include "SimObject.h"

#include <mutex>
#include <vector>

// A module handle (system, interface, device, remote device, stream): it has
// a node map, a parent and the handles opened below it.
class SimModule : public SimObject
{
public:
    SimModule(SimKind kind, ZK_HANDLE parent);

    ZK_HANDLE parent() const { return m_parent; }
    // Built on first use from the module's profile.
    virtual SimNodeMap* nodeMap();

    // False when this module is already closed (the child must be dropped).
    bool addChild(ZK_HANDLE child);
    void removeChild(ZK_HANDLE child);
    // Marks the module closed and hands back its children.
    std::vector<ZK_HANDLE> beginClose();
    bool isClosed() const;

    // Releases what the module holds (open slots, ...); called once.
    virtual void onClose() {}

private:
    const ZK_HANDLE m_parent;
    SimNodeMap m_nodeMap;
    std::once_flag m_nodeMapBuilt;
    mutable std::mutex m_mutex;
    std::vector<ZK_HANDLE> m_children;
    bool m_closed = false;
};
