/*
 * Keeps a module's features as an append-only list of nodes that refer to one another by index,
 * and serves reads, writes, commands and settings on them. Typed and text access take m_mutex and
 * pass on to helpers that expect it held; hooks run inside that lock, bindings and callbacks after
 * it is released. A write is checked against type, availability, locks and limits, then stored for
 * the present selection or handed to a hook or binding, and the node is put in m_touched.
 * takeTouched() extends that list to the dependents and drops their caches, and notify() announces
 * the result. Structure changes only set m_dirty, and finishLocked() rebuilds order, depths and
 * dependents before they are next used.
 */
#include "SimNodeMap.h"

#include "SimNotifier.h"
#include "SimObject.h"
#include "SimText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// Shared by all maps; atomic, so maps constructed on different threads still draw different
// serials. The first map gets 1.
std::atomic<uint64_t> g_mapSerial {0};

// A feature handle has 64 bits: 8 for the object kind, 36 for the map's serial and 20 for the node
// index. The three constants must keep adding up with the shift by 56 in handleOf().
constexpr int kNodeBits = 20;
constexpr uint64_t kNodeMask = (uint64_t(1) << kNodeBits) - 1;
constexpr uint64_t kSerialMask = (uint64_t(1) << 36) - 1;

// Compares all three fields, whatever the feature's type. NaN counts as equal to NaN here; with
// plain == a stored NaN would look changed at every write.
bool sameValue(const SimFeature::Value& a, const SimFeature::Value& b)
{
    return a.i == b.i && (a.f == b.f || (std::isnan(a.f) && std::isnan(b.f))) && a.s == b.s;
}

} // namespace

SimNodeMap::SimNodeMap()
    : m_serial((++g_mapSerial) & kSerialMask)
    , m_callbacks(std::make_shared<SimInvalidation>())
{
    SimNotifier::instance().readEnvironment();
    SimFeature root(SimFeature::Category, "Root", "Root");
    root.desc("The root of the feature tree.");
    // Parent -2 is reserved for the root: it gives parent -1, where the walk up in isAvailable()
    // ends.
    addLocked(std::move(root), -2, "Root");
}

SimNodeMap::~SimNodeMap()
{
    m_callbacks->removeModule(0);
}

// ---- building --------------------------------------------------------------

int SimNodeMap::addLocked(SimFeature feature, int parent, const std::string& treeName)
{
    // The index is the position in m_nodes. Nodes are never removed or reordered, so an index
    // stays valid for the map's lifetime, also across a released lock.
    const int idx = static_cast<int>(m_nodes.size());
    feature.treeName = treeName;
    // -2 makes the root (parent -1), another negative parent in the "Root" tree becomes 0, and a
    // node of another tree keeps -1 and so has no parent.
    feature.parent = parent == -2 ? -1 : (parent < 0 && treeName == "Root" ? 0 : parent);
    // These types have no value that a settings load could write back, so savedValuesLocked() must
    // skip them whatever the caller set.
    if (feature.type == SimFeature::Command || feature.type == SimFeature::Category
        || feature.type == SimFeature::Register)
        feature.isStreamable = false;
    // If a name is added twice, lookups by name lead to the later node; the earlier one stays
    // reachable by index.
    m_index[feature.name] = idx;
    m_nodes.push_back(std::move(feature));
    // The feature has been moved from, so the node is read through m_nodes from here on.
    if (m_nodes[idx].parent >= 0)
        m_nodes[m_nodes[idx].parent].children.push_back(idx);
    // Remembered by index because readOnlyNow() needs it for every lockable node, and
    // finishLocked() links those nodes to it.
    if (m_nodes[idx].name == "TLParamsLocked")
        m_tlLocked = idx;
    // The derived data is rebuilt at the next use, so adding many nodes in a row costs one rebuild
    // instead of one per node.
    m_dirty = true;
    return idx;
}

int SimNodeMap::add(SimFeature feature, int parent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every negative parent becomes 0 here, so a caller cannot reach the -2 reserved for the root.
    return addLocked(std::move(feature), parent < 0 ? 0 : parent, "Root");
}

int SimNodeMap::addOutside(SimFeature feature, const std::string& treeName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return addLocked(std::move(feature), -1, treeName);
}

void SimNodeMap::addInput(int node, int input)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Indices out of range are ignored without an error, so a -1 from a failed lookup does no
    // harm.
    if (node < 0 || input < 0 || node >= int(m_nodes.size()) || input >= int(m_nodes.size()))
        return;
    m_nodes[node].inputs.push_back(input);
    m_dirty = true;
}

// Depths, the enumeration order and the dependents, after a structure change.
void SimNodeMap::finishLocked() const
{
    // Callable from const readers, with m_mutex held: order and flag are mutable, while depth and
    // dependents live inside the nodes and are written through the cast below.
    if (!m_dirty)
        return;
    auto& nodes = const_cast<std::deque<SimFeature>&>(m_nodes);
    m_order.clear();
    // An explicit stack replaces recursion; each item carries the depth its node will get. The
    // walk starts at the root, index 0.
    std::vector<std::pair<int, int>> stack {{0, 0}};
    while (!stack.empty()) {
        auto [idx, depth] = stack.back();
        stack.pop_back();
        nodes[idx].depth = depth;
        m_order.push_back(idx);
        const auto& ch = nodes[idx].children;
        // Pushed in reverse so that the first child is popped first. With children 1 and 2 the
        // stack gets 2, then 1; node 1 and its whole subtree come out before node 2.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
    // Nodes of other trees cannot be reached from the root, so they are appended in index order at
    // depth 0.
    for (size_t k = 0; k < nodes.size(); ++k)
        if (nodes[k].treeName != "Root") {
            nodes[k].depth = 0;
            m_order.push_back(int(k));
        }
    // All lists are cleared before any is filled, since the loop below adds to the lists of other
    // nodes.
    for (SimFeature& n : nodes)
        n.dependents.clear();
    for (size_t k = 0; k < nodes.size(); ++k) {
        SimFeature& n = nodes[k];
        // Turns an edge round: node k lists what it follows, and the followed node gets k as a
        // dependent. Self references are dropped, as is the -1 that m_tlLocked holds while there
        // is no such node. The search keeps a node that is both input and selector from being
        // entered twice.
        auto link = [&](int input) {
            if (input >= 0 && input < int(nodes.size()) && input != int(k)) {
                auto& d = nodes[input].dependents;
                if (std::find(d.begin(), d.end(), int(k)) == d.end())
                    d.push_back(int(k));
            }
        };
        for (int in : n.inputs)
            link(in);
        for (int sel : n.selectors)
            link(sel);
        // A change of TLParamsLocked changes whether these nodes are writable, so it has to reach
        // their callbacks too.
        if (n.isLockable)
            link(m_tlLocked);
    }
    m_dirty = false;
}

// ---- publishing ------------------------------------------------------------

int SimNodeMap::addBound(const std::string& category, SimFeature feature, Getter get, Setter set)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns -1 when the category is unknown, when the name belongs to a node that is no
    // category, or when the feature's name is already taken.
    auto it = m_index.find(category);
    if (it == m_index.end() || m_nodes[it->second].type != SimFeature::Category)
        return -1;
    if (m_index.count(feature.name) != 0)
        return -1;
    // Shared ownership lets get(), set() and value() copy the pointer under the lock and call the
    // function after releasing it.
    auto b = std::make_shared<SimFeature::Binding>();
    b->get = std::move(get);
    b->set = std::move(set);
    // Without a setter the node is marked read-only, so checkLocked() turns writes away before a
    // binding is called.
    if (!b->set)
        feature.isReadOnly = true;
    feature.binding = b;
    feature.isVolatile = true;
    // Settings skip bound nodes: setTextLocked() refuses them, so a saved value could not be
    // loaded again.
    feature.isStreamable = false;
    return addLocked(std::move(feature), it->second, "Root");
}

int SimNodeMap::addBoundInteger(const std::string& category, const std::string& name, const std::string& displayName,
                                std::function<int64_t()> get, std::function<int(int64_t)> set)
{
    SimFeature f(SimFeature::Integer, name, displayName);
    // With this range checkLocked() refuses negative values, and `set` does not see them.
    f.limits.imin = 0;
    f.limits.imax = INT64_MAX;
    // Stays empty when `set` is empty. A lambda around an empty function would itself count as a
    // setter, addBound() would leave the node writable, and a write would throw
    // std::bad_function_call.
    Setter s;
    if (set)
        s = [set](const Value& v) { return set(v.i); };
    return addBound(category, std::move(f), [get] { Value v; v.i = get(); return v; }, s);
}

int SimNodeMap::addBoundFloat(const std::string& category, const std::string& name, const std::string& displayName,
                              std::function<double()> get, std::function<int(double)> set)
{
    SimFeature f(SimFeature::Float, name, displayName);
    // Practically unlimited; infinities and NaN are refused separately in checkLocked().
    f.limits.fmin = -1e300;
    f.limits.fmax = 1e300;
    Setter s;
    if (set)
        s = [set](const Value& v) { return set(v.f); };
    return addBound(category, std::move(f), [get] { Value v; v.f = get(); return v; }, s);
}

int SimNodeMap::addBoundBoolean(const std::string& category, const std::string& name, const std::string& displayName,
                                std::function<bool()> get, std::function<int(bool)> set)
{
    SimFeature f(SimFeature::Boolean, name, displayName);
    f.limits.imax = 1;
    Setter s;
    if (set)
        s = [set](const Value& v) { return set(v.i != 0); };
    // Booleans travel as 0 or 1 in Value::i, the field that checkLocked() and textOf() look at for
    // this type.
    return addBound(category, std::move(f), [get] { Value v; v.i = get() ? 1 : 0; return v; }, s);
}

int SimNodeMap::bind(const std::string& name, Getter get, Setter set)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int idx = find(name);
    if (idx < 0)
        return -1;
    // An empty setter does not mark the node read-only here, unlike in addBound(); set() answers
    // such a write with ZK_ERR_ACCESS_DENIED.
    auto b = std::make_shared<SimFeature::Binding>();
    b->get = std::move(get);
    b->set = std::move(set);
    m_nodes[idx].binding = b;
    m_nodes[idx].isVolatile = true;
    // Drops a copy that may have been taken from the storage the binding now replaces.
    m_nodes[idx].cached = false;
    return idx;
}

void SimNodeMap::invalidate(const std::string& name)
{
    // The list is collected under the lock and announced after it. std::mutex is not recursive, so
    // a callback that reads the map would block if the lock were still held.
    std::vector<int> nodes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int idx = find(name);
        if (idx < 0)
            return;
        m_touched.push_back(idx);
        nodes = takeTouched();
    }
    notify(nodes);
}

std::optional<std::string> SimNodeMap::valueTextAt(const std::string& name, const std::vector<std::string>& selectorTexts)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int idx = find(name);
    if (idx < 0)
        return std::nullopt;
    const SimFeature& n = m_nodes[idx];
    // One text per selector is required, in the order of the node's selector list.
    if (selectorTexts.size() != n.selectors.size())
        return std::nullopt;
    uint64_t key = 0;
    for (size_t k = 0; k < n.selectors.size(); ++k) {
        Value sv;
        if (parseText(n.selectors[k], selectorTexts[k], &sv) != ZK_SUCCESS)
            return std::nullopt;
        // Must match selectorKey(), or the lookup misses. Selector values 2 and 5 give 2 first,
        // then (2 << 20) ^ 5 = 2097157.
        key = (key << 20) ^ static_cast<uint64_t>(sv.i & 0xFFFFF);
    }
    // An entry that was never written has no slot of its own and shows the common value. This
    // reads storage only: the selectors stay as they are and no read hook runs.
    auto it = n.selected.find(key);
    return textOf(idx, it != n.selected.end() ? it->second : n.value);
}

// ---- handles and enumeration -----------------------------------------------

int SimNodeMap::find(const std::string& name) const
{
    // Takes no lock, because hooks call it while the lock is held; indexOf() is the form for
    // callers outside.
    auto it = m_index.find(name);
    return it == m_index.end() ? -1 : it->second;
}

int SimNodeMap::indexOf(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return find(name);
}

ZK_HANDLE SimNodeMap::handleOf(int node) const
{
    // For serial 3 and node 5 the lower 56 bits are (3 << 20) | 5 = 3145733. No lock is needed, as
    // the serial is constant.
    return (uint64_t(SimKind::Feature) << 56) | (m_serial << kNodeBits) | (uint64_t(node) & kNodeMask);
}

int SimNodeMap::nodeOf(ZK_HANDLE feature) const
{
    // A handle from another map is refused by its serial, before its index could be taken for a
    // node of this one.
    if (SimObject::kindOf(feature) != SimKind::Feature || ((feature >> kNodeBits) & kSerialMask) != m_serial)
        return -1;
    const uint64_t idx = feature & kNodeMask;
    std::lock_guard<std::mutex> lock(m_mutex);
    return idx < m_nodes.size() ? int(idx) : -1;
}

int SimNodeMap::byPosition(uint32_t position) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    finishLocked();
    return position < m_order.size() ? m_order[position] : -1;
}

size_t SimNodeMap::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nodes.size();
}

void SimNodeMap::refresh()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Forces the rebuild even if no structure change was recorded, and drops all cached values. No
    // callbacks fire.
    m_dirty = true;
    finishLocked();
    for (SimFeature& n : m_nodes)
        n.cached = false;
}

// ---- state queries (lock held) ---------------------------------------------

bool SimNodeMap::isAvailable(int node) const
{
    // A node is available only if its parents are too, so one hook on a category covers the whole
    // subtree. Nodes without a hook count as available.
    for (int k = node; k >= 0; k = m_nodes[k].parent)
        if (m_nodes[k].available && !m_nodes[k].available(*this))
            return false;
    return true;
}

bool SimNodeMap::readOnlyNow(int node) const
{
    const SimFeature& n = m_nodes[node];
    // An unavailable node counts as read-only. Callers that need to tell the two apart test
    // isAvailable() first, as checkLocked() does.
    if (n.isReadOnly || !isAvailable(node))
        return true;
    if (n.isLockable && m_tlLocked >= 0 && stored(m_tlLocked).i != 0)
        return true;
    return n.locked && n.locked(*this);
}

bool SimNodeMap::readableNow(int node) const
{
    return isAvailable(node);
}

SimFeature::Limits SimNodeMap::limitsOf(int node) const
{
    const SimFeature& n = m_nodes[node];
    // The hook adjusts a copy, so each call starts again from the node's fixed limits and earlier
    // adjustments do not add up.
    SimFeature::Limits l = n.limits;
    if (n.dynamicLimits)
        n.dynamicLimits(*this, l);
    return l;
}

uint64_t SimNodeMap::selectorKey(const SimFeature& n) const
{
    // Selectors are read through readLocked(), so their read hooks count, and a selector that
    // itself has selectors is resolved first. Each contributes its low 20 bits; without selectors
    // the key is 0.
    uint64_t key = 0;
    for (int sel : n.selectors) {
        Value sv;
        readLocked(sel, sv);
        key = (key << 20) ^ static_cast<uint64_t>(sv.i & 0xFFFFF);
    }
    return key;
}

SimFeature::Value SimNodeMap::storedAt(int node, uint64_t key) const
{
    const SimFeature& n = m_nodes[node];
    auto it = n.selected.find(key);
    return it != n.selected.end() ? it->second : n.value;
}

SimFeature::Value SimNodeMap::stored(int node) const
{
    const SimFeature& n = m_nodes[node];
    if (n.selectors.empty())
        return n.value;
    // The common value stands in until this selection has been written for the first time.
    auto it = n.selected.find(selectorKey(n));
    return it != n.selected.end() ? it->second : n.value;
}

void SimNodeMap::store(int node, const Value& v)
{
    SimFeature& n = m_nodes[node];
    // Without selectors the value goes to n.value. With selectors only the slot of the present
    // selection is written, and n.value stays the default of the others: after a write under key
    // 2, key 3 still reads the old value.
    Value* slot = &n.value;
    if (!n.selectors.empty()) {
        const uint64_t key = selectorKey(n);
        auto it = n.selected.find(key);
        if (it == n.selected.end())
            it = n.selected.emplace(key, n.value).first;
        slot = &it->second;
    }
    // An equal value leaves m_touched alone. setLocked() relies on this to tell whether anything
    // changed.
    if (sameValue(*slot, v))
        return;
    *slot = v;
    m_touched.push_back(node);
}

void SimNodeMap::storeInt(const std::string& name, int64_t v)
{
    const int idx = find(name);
    if (idx < 0)
        return;
    // Starts from the stored value so that the other fields keep their contents; a fresh Value
    // could differ in them and look like a change.
    Value val = stored(idx);
    val.i = v;
    store(idx, val);
}

void SimNodeMap::storeFloat(const std::string& name, double v)
{
    const int idx = find(name);
    if (idx < 0)
        return;
    Value val = stored(idx);
    val.f = v;
    store(idx, val);
}

void SimNodeMap::touch(int node)
{
    // Ignores negative indices, so a hook can pass the result of find() straight on.
    if (node >= 0)
        m_touched.push_back(node);
}

int SimNodeMap::readLocked(int node, Value& v) const
{
    const SimFeature& n = m_nodes[node];
    if (n.read) {
        // The hook is given the stored value and may replace just the part it computes.
        v = stored(node);
        n.read(*this, v);
    } else {
        v = stored(node);
    }
    return ZK_SUCCESS;
}

int64_t SimNodeMap::i(const std::string& name) const
{
    // An unknown name gives the field of a default-constructed Value, not an error.
    const int idx = find(name);
    Value v;
    if (idx >= 0)
        readLocked(idx, v);
    return v.i;
}

double SimNodeMap::f(const std::string& name) const
{
    const int idx = find(name);
    Value v;
    if (idx >= 0)
        readLocked(idx, v);
    return v.f;
}

std::string SimNodeMap::s(const std::string& name) const
{
    const int idx = find(name);
    Value v;
    if (idx >= 0)
        readLocked(idx, v);
    return v.s;
}

std::string SimNodeMap::e(const std::string& name) const
{
    const int idx = find(name);
    if (idx < 0)
        return std::string();
    Value v;
    readLocked(idx, v);
    const auto& entries = entriesOf(idx);
    // v.i is a position in the entry list, not the entry's own value. If the present list is
    // shorter than the stored position, the name is empty.
    return v.i >= 0 && v.i < int64_t(entries.size()) ? entries[size_t(v.i)].name : std::string();
}

const std::vector<SimFeature::Entry>& SimNodeMap::entriesOf(int node) const
{
    const SimFeature& n = m_nodes[size_t(node)];
    // A hook may return null to fall back on the fixed list. The result is a reference, so it
    // should be used or copied while the lock is held.
    if (n.entriesNow) {
        if (const std::vector<SimFeature::Entry>* now = n.entriesNow(*this))
            return *now;
    }
    return n.entries;
}

int SimNodeMap::readCached(int node, Value& v, bool ignoreCache)
{
    SimFeature& n = m_nodes[node];
    // ignoreCache skips only the lookup: the value read afterwards still renews the cache.
    // Volatile nodes are neither served from it nor put in it.
    if (!n.isVolatile && !ignoreCache && n.cached) {
        v = n.cache;
        return ZK_SUCCESS;
    }
    int rc = readLocked(node, v);
    if (rc == ZK_SUCCESS && !n.isVolatile) {
        n.cache = v;
        n.cached = true;
    }
    return rc;
}

std::vector<int> SimNodeMap::takeTouched()
{
    std::vector<int> out;
    if (m_touched.empty())
        return out;
    // The dependents must be current before they are followed below.
    finishLocked();
    std::vector<char> seen(m_nodes.size(), 0);
    std::vector<int> work;
    // The swap empties m_touched in the same step, so each change is handed out once.
    work.swap(m_touched);
    while (!work.empty()) {
        const int k = work.back();
        work.pop_back();
        // Marking visited nodes removes duplicates and ends dependency cycles. If 5 is touched, 2
        // depends on 5 and 5 on 2, the walk visits 5, then 2, skips the second 5 and gives {2, 5}.
        if (k < 0 || k >= int(m_nodes.size()) || seen[size_t(k)])
            continue;
        seen[size_t(k)] = 1;
        out.push_back(k);
        m_nodes[k].cached = false;
        for (int d : m_nodes[k].dependents)
            work.push_back(d);
    }
    // Gives ascending index order, independent of the order in which the changes were made.
    std::sort(out.begin(), out.end());
    return out;
}

void SimNodeMap::notify(const std::vector<int>& nodes)
{
    m_callbacks->notify(nodes);
}

void SimNodeMap::storm(int node, int count)
{
    for (int k = 0; k < count; ++k) {
        std::vector<int> nodes;
        {
            // The lock is taken anew in each round and released before the callbacks, so other
            // threads get in between.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (node < 0 || node >= int(m_nodes.size()))
                return;
            m_touched.push_back(node);
            nodes = takeTouched();
        }
        notify(nodes);
    }
}

int SimNodeMap::setCommandDuration(const std::string& n, uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int idx = find(n);
    if (idx < 0)
        return ZK_ERR_INVALID_ID;
    if (m_nodes[idx].type != SimFeature::Command)
        return ZK_ERR_INVALID_PARAMETER;
    // The time is not spent here; execute() sleeps for it before it runs the command.
    m_nodes[idx].executeMs = milliseconds;
    return ZK_SUCCESS;
}

// ---- typed access ------------------------------------------------------------

std::string SimNodeMap::name(int node) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return node >= 0 && node < int(m_nodes.size()) ? m_nodes[node].name : std::string();
}

SimFeature::Type SimNodeMap::type(int node) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nodes[node].type;
}

int SimNodeMap::info(int node, ZK_FEATURE_INFO* out, bool moduleWritable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (node < 0 || node >= int(m_nodes.size()) || out == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    // The depth reported below is derived data and may be out of date after nodes were added.
    finishLocked();
    const SimFeature& n = m_nodes[node];
    // Fields that do not apply to the node's type, such as the float limits of an integer, stay 0.
    std::memset(out, 0, sizeof *out);
    out->type = n.type;
    SimText::copyField(out->name, sizeof out->name, n.name);
    SimText::copyField(out->treeName, sizeof out->treeName, n.treeName);
    SimText::copyField(out->displayName, sizeof out->displayName, n.displayName);
    SimText::copyField(out->toolTip, sizeof out->toolTip, n.toolTip);
    SimText::copyField(out->unit, sizeof out->unit, n.unit);
    out->depth = static_cast<uint8_t>(n.depth);
    out->visibility = n.visibility;
    const bool available = isAvailable(node);
    out->isAvailable = available ? 1 : 0;
    out->isReadable = available ? 1 : 0;
    // A module opened read-only makes everything but the categories report read-only.
    out->isReadOnly = (readOnlyNow(node) || (!moduleWritable && n.type != SimFeature::Category)) ? 1 : 0;
    out->isVolatile = n.isVolatile ? 1 : 0;
    const SimFeature::Limits l = limitsOf(node);
    if (n.type == SimFeature::Integer) {
        out->intMin = l.imin;
        out->intMax = l.imax;
        out->intIncrement = l.iinc;
    } else if (n.type == SimFeature::Boolean) {
        out->intMin = 0;
        out->intMax = 1;
        out->intIncrement = 1;
    } else if (n.type == SimFeature::Float) {
        out->floatMin = l.fmin;
        out->floatMax = l.fmax;
        out->floatIncrement = l.finc;
    }
    out->representation = n.representation;
    out->notation = n.notation;
    out->precision = n.precision;
    out->maxLength = n.maxLength;
    out->entryCount = static_cast<int32_t>(entriesOf(node).size());
    // -1 marks a node that is not an enumeration, since 0 is a valid entry position.
    out->enumIndex = -1;
    if (n.type == SimFeature::Enumeration) {
        Value v;
        readLocked(node, v);
        out->enumIndex = static_cast<int32_t>(v.i);
    }
    return ZK_SUCCESS;
}

int SimNodeMap::description(int node, std::string* text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (node < 0 || node >= int(m_nodes.size()))
        return ZK_ERR_INVALID_PARAMETER;
    *text = m_nodes[node].description;
    return ZK_SUCCESS;
}

int SimNodeMap::get(int node, SimFeature::Type type, Value* value, bool ignoreCache)
{
    // The copied pointer keeps the binding alive if bind() replaces it between the release of the
    // lock and the call.
    std::shared_ptr<const SimFeature::Binding> binding;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (node < 0 || node >= int(m_nodes.size()))
            return ZK_ERR_INVALID_PARAMETER;
        const SimFeature& n = m_nodes[node];
        // The type must match exactly; an integer cannot be read as a float.
        if (n.type != type)
            return ZK_ERR_INVALID_PARAMETER;
        if (!isAvailable(node))
            return ZK_ERR_NOT_AVAILABLE;
        if (n.type == SimFeature::Command || n.type == SimFeature::Category)
            return ZK_ERR_INVALID_PARAMETER;
        if (!n.binding || !n.binding->get)
            return readCached(node, *value, ignoreCache);
        binding = n.binding;
    }
    *value = binding->get();
    return ZK_SUCCESS;
}

int SimNodeMap::checkLocked(int node, SimFeature::Type type, const Value& v) const
{
    const SimFeature& n = m_nodes[node];
    // The order of the checks decides which code a caller sees: type, then availability, then
    // access, and only then the value.
    if (n.type != type || n.type == SimFeature::Category || n.type == SimFeature::Command)
        return ZK_ERR_INVALID_PARAMETER;
    if (!isAvailable(node))
        return ZK_ERR_NOT_AVAILABLE;
    if (readOnlyNow(node))
        return ZK_ERR_ACCESS_DENIED;
    const SimFeature::Limits l = limitsOf(node);
    switch (n.type) {
    case SimFeature::Integer:
        // Out of range gives ZK_ERR_INVALID_PARAMETER, while a value of the wrong form mostly
        // gives ZK_ERR_INVALID_VALUE. applyTextsLocked() depends on the difference: it retries the
        // first and gives up on the second.
        if (v.i < l.imin || v.i > l.imax)
            return ZK_ERR_INVALID_PARAMETER;
        // Steps count from the minimum, not from 0. With minimum 16 and increment 8, 40 passes (24
        // % 8 = 0) and 42 fails (26 % 8 = 2).
        if (l.iinc > 1 && (v.i - l.imin) % l.iinc != 0)
            return ZK_ERR_INVALID_VALUE;
        break;
    case SimFeature::Boolean:
        if (v.i != 0 && v.i != 1)
            return ZK_ERR_INVALID_VALUE;
        break;
    case SimFeature::Float:
        // Must come before the range test, which NaN would pass because both comparisons are false
        // for it.
        if (!std::isfinite(v.f))
            return ZK_ERR_INVALID_VALUE;
        if (v.f < l.fmin || v.f > l.fmax)
            return ZK_ERR_INVALID_PARAMETER;
        if (l.finc > 0.0) {
            const double steps = (v.f - l.fmin) / l.finc;
            // The tolerance absorbs rounding. With minimum 0 and increment 0.1, 0.3 gives about
            // 2.9999999999999996 steps and passes; 0.25 gives 2.5 and fails.
            if (std::fabs(steps - std::round(steps)) > 1e-6)
                return ZK_ERR_INVALID_VALUE;
        }
        break;
    case SimFeature::String:
        // A maxLength of 0 means no length limit. The length is counted in bytes, and line breaks
        // are refused at any length.
        if ((n.maxLength > 0 && v.s.size() > size_t(n.maxLength)) || v.s.find_first_of("\r\n") != std::string::npos)
            return ZK_ERR_INVALID_VALUE;
        break;
    case SimFeature::Enumeration:
        // Checked against the entries offered now, which a hook may have changed since the list
        // was last shown.
        if (v.i < 0 || v.i >= int64_t(entriesOf(node).size()))
            return ZK_ERR_INVALID_VALUE;
        break;
    default:
        break;
    }
    return ZK_SUCCESS;
}

int SimNodeMap::setLocked(int node, SimFeature::Type type, const Value& v)
{
    int rc = checkLocked(node, type, v);
    if (rc != ZK_SUCCESS)
        return rc;
    SimFeature& n = m_nodes[node];
    // A write hook takes over completely: nothing is stored here, and the changed hook is not
    // called from here.
    if (n.write) {
        rc = n.write(*this, v);
    } else {
        // store() adds an entry only when the value differs, so a longer list means a real change.
        // The list may already hold entries from earlier writes of a batch, hence the comparison
        // of sizes.
        const size_t before = m_touched.size();
        store(node, v);
        if (m_touched.size() != before && n.changed)
            n.changed(*this);
    }
    // Done even if the value was equal or the write hook failed, so a write that passed the checks
    // is always announced.
    m_touched.push_back(node);
    return rc;
}

int SimNodeMap::set(int node, SimFeature::Type type, const Value& value, bool moduleWritable)
{
    std::shared_ptr<const SimFeature::Binding> binding;
    std::vector<int> touched;
    int rc;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (node < 0 || node >= int(m_nodes.size()))
            return ZK_ERR_INVALID_PARAMETER;
        // A wrong type on a read-only module is not caught here but falls through to
        // checkLocked(), which answers ZK_ERR_INVALID_PARAMETER. The write is refused either way.
        if (!moduleWritable && m_nodes[node].type == type)
            return ZK_ERR_ACCESS_DENIED;
        if (m_nodes[node].binding) {
            // Type, access and limits are checked under the lock, because the setter itself runs
            // without it.
            rc = checkLocked(node, type, value);
            if (rc != ZK_SUCCESS)
                return rc;
            if (!m_nodes[node].binding->set)
                return ZK_ERR_ACCESS_DENIED;
            binding = m_nodes[node].binding;
        } else {
            rc = setLocked(node, type, value);
            touched = takeTouched();
        }
    }
    if (binding) {
        rc = binding->set(value);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Announced whatever the setter returned; its code goes to the caller unchanged.
        m_touched.push_back(node);
        touched = takeTouched();
    }
    notify(touched);
    return rc;
}

int SimNodeMap::execute(int node, uint32_t timeoutMs, bool moduleWritable)
{
    uint32_t duration = 0;
    std::shared_ptr<const SimFeature::Binding> binding;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (node < 0 || node >= int(m_nodes.size()))
            return ZK_ERR_INVALID_PARAMETER;
        const SimFeature& n = m_nodes[node];
        if (n.type != SimFeature::Command)
            return ZK_ERR_INVALID_PARAMETER;
        if (!isAvailable(node))
            return ZK_ERR_NOT_AVAILABLE;
        if (!moduleWritable || readOnlyNow(node))
            return ZK_ERR_ACCESS_DENIED;
        duration = n.executeMs;
        binding = n.binding;
    }
    if (duration > 0) {
        // Sleeps without the lock, so the map stays usable meanwhile. A 500 ms command with a 200
        // ms time-out sleeps 200 ms and returns ZK_ERR_TIMEOUT, and its action is not run.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(duration, timeoutMs)));
        if (duration > timeoutMs)
            return ZK_ERR_TIMEOUT;
    }
    int rc = ZK_SUCCESS;
    std::vector<int> touched;
    // A binding's action runs without the lock, a hook's under it. A command with neither still
    // succeeds and is announced.
    if (binding && binding->execute) {
        rc = binding->execute();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_touched.push_back(node);
        touched = takeTouched();
    } else {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nodes[node].execute)
            rc = m_nodes[node].execute(*this);
        m_touched.push_back(node);
        touched = takeTouched();
    }
    notify(touched);
    return rc;
}

int SimNodeMap::entry(int node, uint32_t index, SimFeature::Entry* out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (node < 0 || node >= int(m_nodes.size()) || m_nodes[node].type != SimFeature::Enumeration)
        return ZK_ERR_INVALID_PARAMETER;
    const auto& entries = entriesOf(node);
    // An index past the end has its own code, so a caller counting upwards can tell the end of the
    // list from a wrong node.
    if (index >= entries.size())
        return ZK_ERR_NO_DATA;
    *out = entries[index];
    return ZK_SUCCESS;
}

int SimNodeMap::entryIndexByName(int node, const std::string& entryName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& entries = entriesOf(node);
    // The first match wins. The result is the position that set() expects in Value::i.
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].name == entryName)
            return int(k);
    return -1;
}

int SimNodeMap::entryIndexByValue(int node, int64_t v) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Here v is the entry's own value, which need not equal its position in the list.
    const auto& entries = entriesOf(node);
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].value == v)
            return int(k);
    return -1;
}

// ---- text access --------------------------------------------------------------

int SimNodeMap::parseText(int node, const std::string& text, Value* v) const
{
    // Checks only the form of the text; limits and access are left to checkLocked(). The result
    // starts from the stored value because setTextLocked() compares all fields, and those the text
    // does not set must match.
    const SimFeature& n = m_nodes[node];
    *v = stored(node);
    switch (n.type) {
    case SimFeature::Integer: {
        std::optional<int64_t> x = SimText::toInt(text);
        if (!x)
            return ZK_ERR_INVALID_VALUE;
        v->i = *x;
        return ZK_SUCCESS;
    }
    case SimFeature::Float: {
        std::optional<double> x = SimText::toDouble(text);
        if (!x)
            return ZK_ERR_INVALID_VALUE;
        v->f = *x;
        return ZK_SUCCESS;
    }
    case SimFeature::Boolean: {
        std::optional<bool> x = SimText::toBool(text);
        if (!x)
            return ZK_ERR_INVALID_VALUE;
        v->i = *x ? 1 : 0;
        return ZK_SUCCESS;
    }
    case SimFeature::String:
    case SimFeature::Register:
        v->s = text;
        return ZK_SUCCESS;
    case SimFeature::Enumeration:
        for (size_t k = 0; k < entriesOf(node).size(); ++k)
            if (entriesOf(node)[k].name == text) {
                // Enumerations are given by entry name, matched exactly, and kept as the position
                // in the list.
                v->i = int64_t(k);
                return ZK_SUCCESS;
            }
        return ZK_ERR_INVALID_VALUE;
    default:
        return ZK_ERR_INVALID_PARAMETER;
    }
}

std::string SimNodeMap::textOf(int node, const Value& v) const
{
    const SimFeature& n = m_nodes[node];
    switch (n.type) {
    case SimFeature::Integer:
        return std::to_string(v.i);
    case SimFeature::Boolean:
        return v.i != 0 ? "1" : "0";
    case SimFeature::Float:
        // 17 significant digits are enough for any double to read back unchanged; 0.1 becomes
        // 0.10000000000000001.
        return SimText::format("%.17g", v.f);
    case SimFeature::Enumeration:
        return v.i >= 0 && v.i < int64_t(entriesOf(node).size()) ? entriesOf(node)[size_t(v.i)].name : std::string();
    default:
        return v.s;
    }
}

bool SimNodeMap::has(const std::string& n) const
{
    return indexOf(n) >= 0;
}

std::optional<std::string> SimNodeMap::value(const std::string& n) const
{
    std::shared_ptr<const SimFeature::Binding> binding;
    int idx;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        idx = find(n);
        if (idx < 0 || m_nodes[idx].type == SimFeature::Command || m_nodes[idx].type == SimFeature::Category)
            return std::nullopt;
        if (!m_nodes[idx].binding || !m_nodes[idx].binding->get) {
            Value v;
            readLocked(idx, v);
            return textOf(idx, v);
        }
        binding = m_nodes[idx].binding;
    }
    const Value v = binding->get();
    // Locked again because textOf() may run the hook that supplies an enumeration's entries.
    std::lock_guard<std::mutex> lock(m_mutex);
    return textOf(idx, v);
}

int SimNodeMap::setTextLocked(const std::string& n, const std::string& text)
{
    const int idx = find(n);
    if (idx < 0)
        return ZK_ERR_INVALID_PARAMETER;
    // A binding's setter must run without the lock, which is held here, so text writes do not
    // reach bound nodes.
    if (m_nodes[idx].binding)
        return ZK_ERR_ACCESS_DENIED;
    Value v;
    int rc = parseText(idx, text, &v);
    if (rc != ZK_SUCCESS)
        return rc;
    // An unchanged value is not written again (and not announced), also
    // while the stream's lock holds it.
    if (!m_nodes[idx].write && sameValue(v, stored(idx))
        && (checkLocked(idx, m_nodes[idx].type, v) == ZK_SUCCESS || lockedByTransportLayerOnly(idx)))
        return ZK_SUCCESS;
    return setLocked(idx, m_nodes[idx].type, v);
}

int SimNodeMap::setValue(const std::string& n, const std::string& text)
{
    // A batch of one, so a single value gets the same rollback and announcement as many.
    return setValues({{n, text}});
}

bool SimNodeMap::lockedByTransportLayerOnly(int node) const
{
    const SimFeature& n = m_nodes[node];
    return n.isLockable && m_tlLocked >= 0 && stored(m_tlLocked).i != 0 && !n.isReadOnly && isAvailable(node)
        && !(n.locked && n.locked(*this));
}

// What a load in this state takes back: values writable now (a value locked
// only while the stream runs counts as writable), each after the switches
// and selectors it follows, else in tree order.
std::vector<std::pair<std::string, std::string>> SimNodeMap::savedValuesLocked() const
{
    finishLocked();
    std::vector<char> wanted(m_nodes.size(), 0);
    for (int idx : m_order) {
        const SimFeature& n = m_nodes[idx];
        // Bound nodes are left out because setTextLocked() would refuse them at load.
        if (n.isStreamable && !n.binding && (!readOnlyNow(idx) || lockedByTransportLayerOnly(idx)))
            wanted[size_t(idx)] = 1;
    }
    std::vector<char> done(m_nodes.size(), 0);
    std::vector<std::pair<std::string, std::string>> out;
    std::function<void(int)> place = [&](int idx) {
        // A node that is not wanted ends the recursion, so its own inputs are not placed through
        // it; they still get their turn in the loop over m_order.
        if (!wanted[size_t(idx)] || done[size_t(idx)])
            return;
        done[size_t(idx)] = 1; // before the inputs: dependency cycles end here
        const SimFeature& n = m_nodes[idx];
        for (int input : n.selectors)
            place(input);
        for (int input : n.inputs)
            place(input);
        // Only the value of the present selection is read; slots stored under other selector keys
        // are not saved.
        Value v;
        readLocked(idx, v);
        out.emplace_back(n.name, textOf(idx, v));
    };
    for (int idx : m_order)
        place(idx);
    return out;
}

std::vector<std::pair<std::string, std::string>> SimNodeMap::writableValues()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return savedValuesLocked();
}

SimNodeMap::Snapshot SimNodeMap::snapshot() const
{
    // Copies just the storage, one element per node in index order. Caches and m_touched are not
    // part of it.
    Snapshot s;
    s.values.reserve(m_nodes.size());
    s.selected.reserve(m_nodes.size());
    for (const SimFeature& n : m_nodes) {
        s.values.push_back(n.value);
        s.selected.push_back(n.selected);
    }
    return s;
}

void SimNodeMap::restore(const Snapshot& s)
{
    for (size_t k = 0; k < s.values.size() && k < m_nodes.size(); ++k) {
        m_nodes[k].value = s.values[k];
        m_nodes[k].selected = s.selected[k];
    }
    // The hooks run after all values are back, so each sees the complete restored state and not a
    // mixture.
    for (SimFeature& n : m_nodes)
        if (n.changed)
            n.changed(*this);
}

// Applies in passes, so that an order problem of dependent limits (a larger
// Width before a smaller OffsetX) resolves; all or nothing.
int SimNodeMap::applyTextsLocked(const std::vector<std::pair<std::string, std::string>>& values)
{
    const Snapshot before = snapshot();
    // Kept so that a failed batch announces neither its own writes nor those of the hooks that
    // restore() runs.
    const std::vector<int> touchedBefore = m_touched;
    std::vector<size_t> pending(values.size());
    for (size_t k = 0; k < values.size(); ++k)
        pending[k] = k;
    int firstError = ZK_SUCCESS;
    // Example: Width may be at most 100 - OffsetX, and OffsetX is 50. Loading Width 100, then
    // OffsetX 0, refuses Width in the first pass and accepts OffsetX; the second pass accepts
    // Width.
    while (!pending.empty()) {
        std::vector<size_t> failed;
        // Reset for each pass, so the code returned belongs to a value that still failed in the
        // last one.
        firstError = ZK_SUCCESS;
        for (size_t k : pending) {
            int rc = setTextLocked(values[k].first, values[k].second);
            if (rc == ZK_SUCCESS)
                continue;
            // Unknown names and malformed values never succeed in a later pass.
            if (find(values[k].first) < 0 || rc == ZK_ERR_INVALID_VALUE) {
                restore(before);
                // Must follow restore(), whose changed hooks may add entries to m_touched.
                m_touched = touchedBefore;
                return rc;
            }
            if (firstError == ZK_SUCCESS)
                firstError = rc;
            failed.push_back(k);
        }
        if (failed.empty())
            return ZK_SUCCESS;
        // A pass without any success would only repeat itself. Every other pass shortens the list,
        // so the loop ends after at most as many passes as there are values.
        if (failed.size() == pending.size() || pending.empty())
            break;
        pending = failed;
    }
    restore(before);
    m_touched = touchedBefore;
    return firstError;
}

int SimNodeMap::setValues(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::vector<int> touched;
    int rc;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        rc = applyTextsLocked(values);
        // Taken in the same locked section as the writes, so dependents and caches are settled
        // before another thread can read. The whole batch leads to one announcement.
        touched = takeTouched();
    }
    notify(touched);
    return rc;
}
