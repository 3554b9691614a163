#include "SimModule.h"

#include "SimModuleProfile.h"

#include <algorithm>

SimNodeMap* SimModule::nodeMap()
{
    std::call_once(m_nodeMapBuilt, [this] { SimModuleProfile::build(*this, m_nodeMap); });
    return &m_nodeMap;
}

SimModule::SimModule(SimKind kind, ZK_HANDLE parent)
    : SimObject(kind)
    , m_parent(parent)
{
}

bool SimModule::addChild(ZK_HANDLE child)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed)
        return false;
    m_children.push_back(child);
    return true;
}

void SimModule::removeChild(ZK_HANDLE child)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

std::vector<ZK_HANDLE> SimModule::beginClose()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    std::vector<ZK_HANDLE> children;
    children.swap(m_children);
    return children;
}

bool SimModule::isClosed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}
