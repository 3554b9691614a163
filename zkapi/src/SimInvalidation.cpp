#include "SimInvalidation.h"

#include "SimNotifier.h"

#include <algorithm>

void SimInvalidation::recount()
{
    size_t n = 0;
    for (const auto& kv : m_registrations)
        n += kv.second.size();
    m_count = n;
}

void SimInvalidation::add(ZK_HANDLE module, int node, const std::string& name, ZK_HANDLE feature, void* context,
                          ZK_INVALIDATE_CB cb, ZK_INVALIDATE_CB2 cb2)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Registration>& list = m_registrations[node];
    auto it = std::find_if(list.begin(), list.end(), [&](const Registration& r) { return r.module == module; });
    if (it == list.end())
        it = list.insert(list.end(), Registration());
    it->module = module;
    it->name = name;
    it->feature = feature;
    it->context = context;
    it->cb = cb;
    it->cb2 = cb2;
    recount();
}

bool SimInvalidation::busyElsewhere(ZK_HANDLE module, int node) const
{
    const std::thread::id self = std::this_thread::get_id();
    for (const InFlight& f : m_inFlight)
        if ((module == 0 || f.module == module) && (node < 0 || f.node == node) && f.thread != self)
            return true;
    return false;
}

void SimInvalidation::remove(ZK_HANDLE module, int node)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_registrations.find(node);
    if (it != m_registrations.end()) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Registration& r) { return r.module == module; }),
                   list.end());
        if (list.empty())
            m_registrations.erase(it);
        recount();
    }
    m_done.wait(lock, [&] { return !busyElsewhere(module, node); });
}

void SimInvalidation::removeModule(ZK_HANDLE module)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Registration& r) { return module == 0 || r.module == module; }),
                   list.end());
        it = list.empty() ? m_registrations.erase(it) : std::next(it);
    }
    recount();
    m_done.wait(lock, [&] { return !busyElsewhere(module, -1); });
}

void SimInvalidation::notify(const std::vector<int>& nodes)
{
    if (nodes.empty() || empty())
        return;
    std::vector<int> wanted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int n : nodes)
            if (m_registrations.count(n) != 0)
                wanted.push_back(n);
    }
    if (wanted.empty())
        return;
    SimNotifier& notifier = SimNotifier::instance();
    const SimNotifier::Mode mode = notifier.mode();
    if (mode == SimNotifier::CallingThread) {
        deliver(wanted);
        return;
    }
    std::weak_ptr<SimInvalidation> weak = shared_from_this();
    auto job = [weak, wanted] {
        if (std::shared_ptr<SimInvalidation> self = weak.lock())
            self->deliver(wanted);
    };
    if (mode == SimNotifier::ForeignThread)
        notifier.postForeign(job);
    else
        notifier.post(job);
}

void SimInvalidation::deliver(const std::vector<int>& nodes)
{
    const std::thread::id self = std::this_thread::get_id();
    for (int node : nodes) {
        std::vector<Registration> regs;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_registrations.find(node);
            if (it == m_registrations.end())
                continue;
            regs = it->second;
        }
        for (const Registration& r : regs) {
            {
                // Still registered? (a callback before may have removed it)
                std::lock_guard<std::mutex> lock(m_mutex);
                auto it = m_registrations.find(node);
                if (it == m_registrations.end()
                    || std::none_of(it->second.begin(), it->second.end(), [&](const Registration& x) {
                           return x.module == r.module && x.context == r.context && x.cb == r.cb && x.cb2 == r.cb2;
                       }))
                    continue;
                m_inFlight.push_back({r.module, node, self});
            }
            if (r.cb != nullptr)
                r.cb(r.context, r.name.c_str());
            if (r.cb2 != nullptr)
                r.cb2(r.context, r.feature, r.name.c_str());
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_inFlight.begin(); it != m_inFlight.end(); ++it)
                if (it->module == r.module && it->node == node && it->thread == self) {
                    m_inFlight.erase(it);
                    break;
                }
            m_done.notify_all();
        }
    }
}
