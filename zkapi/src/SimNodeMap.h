#pragma once

#include "SimFeature.h"
#include "SimInvalidation.h"
#include "zkapi.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The features of one module: a category tree under "Root" (index 0), a few
// nodes outside it, typed access with limits, selectors, locks, caching and
// invalidation. Thread-safe: one lock per map. Behaviour hooks of the nodes
// run under that lock (and may use the "hook context" accessors below);
// invalidation callbacks and published bindings run without it.
//
// Publishing live values from other parts of the SDK:
//   - addBoundInteger / addBoundFloat / addBoundBoolean(category, name,
//     displayName, get, set) add a node under an existing category (appended
//     after its children; the enumeration order follows). `get` gives the
//     value, `set` (optional; empty means read-only) receives a value that
//     already passed the limits and returns a ZK code. Both run on the
//     caller's thread WITHOUT the map's lock: they may lock their own state
//     but must not call back into this map.
//   - bind(name, binding) attaches functions to an existing node (replacing
//     its storage); the node keeps its description and limits.
//   - invalidate(name) announces an outside change of a node: its cache is
//     dropped and its (and its dependents') callbacks fire.
//   - valueText(name) / valueTextAt(name, selector entries) read a value,
//     for example EventNotification as selected by an EventSelector entry.
// Bound nodes are volatile unless the caller clears the flag, so reads
// always reach `get`.
class SimNodeMap
{
public:
    using Value = SimFeature::Value;
    using Getter = std::function<Value()>;
    using Setter = std::function<int(const Value&)>;

    SimNodeMap();
    ~SimNodeMap();
    SimNodeMap(const SimNodeMap&) = delete;
    SimNodeMap& operator=(const SimNodeMap&) = delete;

    // ---- building --------------------------------------------------------
    // parent -1: under the root. The root exists from construction (index 0).
    int add(SimFeature feature, int parent);
    // A node outside the Root tree, with its own tree name.
    int addOutside(SimFeature feature, const std::string& treeName);
    // The node itself, only while building (before the map is shared).
    SimFeature& at(int node) { return m_nodes[size_t(node)]; }
    // Adds a selection or dependency after the fact (node's value or state
    // follows `input`).
    void addInput(int node, int input);

    // ---- publishing (see above) -----------------------------------------
    int addBoundInteger(const std::string& category, const std::string& name, const std::string& displayName,
                        std::function<int64_t()> get, std::function<int(int64_t)> set = {});
    int addBoundFloat(const std::string& category, const std::string& name, const std::string& displayName,
                      std::function<double()> get, std::function<int(double)> set = {});
    int addBoundBoolean(const std::string& category, const std::string& name, const std::string& displayName,
                        std::function<bool()> get, std::function<int(bool)> set = {});
    int addBound(const std::string& category, SimFeature feature, Getter get, Setter set);
    int bind(const std::string& name, Getter get, Setter set);
    void invalidate(const std::string& name);
    std::optional<std::string> valueTextAt(const std::string& name, const std::vector<std::string>& selectorTexts);

    // ---- handles and enumeration ----------------------------------------
    int indexOf(const std::string& name) const;
    ZK_HANDLE handleOf(int node) const;
    // The node of a feature handle of this map, or -1.
    int nodeOf(ZK_HANDLE feature) const;
    // Enumeration position (0 root, pre-order, then the outside nodes).
    int byPosition(uint32_t position) const;
    size_t count() const;
    void refresh();
    // Unique per map in the process.
    uint64_t serial() const { return m_serial; }

    // ---- typed access (ZK codes) ----------------------------------------
    // moduleWritable false: the module is opened read-only (writes -1005).
    int info(int node, ZK_FEATURE_INFO* info, bool moduleWritable);
    int description(int node, std::string* text) const;
    std::string name(int node) const;
    SimFeature::Type type(int node) const;
    int get(int node, SimFeature::Type type, Value* value, bool ignoreCache);
    int set(int node, SimFeature::Type type, const Value& value, bool moduleWritable);
    int execute(int node, uint32_t timeoutMs, bool moduleWritable);
    int entry(int node, uint32_t index, SimFeature::Entry* entry) const;
    int entryIndexByName(int node, const std::string& name) const;
    int entryIndexByValue(int node, int64_t value) const;

    // ---- text access (settings, run-time controls) ----------------------
    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    int setValue(const std::string& name, const std::string& text);
    // Writable values worth saving, in tree order, as (name, text).
    std::vector<std::pair<std::string, std::string>> writableValues();
    // Applies all values or none (dependent limits are retried in passes).
    int setValues(const std::vector<std::pair<std::string, std::string>>& values);

    // ---- invalidation callbacks ------------------------------------------
    SimInvalidation& callbacks() { return *m_callbacks; }
    // Fires the callbacks of a node count times (test storm).
    void storm(int node, int count);
    // Simulated execution time of a command (longer than the time-out: -1011).
    int setCommandDuration(const std::string& name, uint32_t milliseconds);

    // ---- hook context: only inside hooks (the lock is held) ------------
    int find(const std::string& name) const;
    const SimFeature& nodeAt(int node) const { return m_nodes[size_t(node)]; }
    int64_t i(const std::string& name) const;
    double f(const std::string& name) const;
    std::string s(const std::string& name) const;
    std::string e(const std::string& name) const; // enumeration entry name
    // The entries an enumeration offers in the present selection.
    const std::vector<SimFeature::Entry>& entriesOf(int node) const;
    bool isAvailable(int node) const;
    int readLocked(int node, Value& v) const;
    Value stored(int node) const;
    // The value stored for a selector key: (key << 20) ^ value per selector.
    Value storedAt(int node, uint64_t key) const;
    void store(int node, const Value& v);  // marks the node changed when it differs
    void storeInt(const std::string& name, int64_t v);
    void storeFloat(const std::string& name, double v);
    void touch(int node);
    SimFeature::Limits limitsOf(int node) const;
    std::vector<std::pair<std::string, std::string>> savedValuesLocked() const;
    int applyTextsLocked(const std::vector<std::pair<std::string, std::string>>& values);

private:
    struct Snapshot {
        std::vector<Value> values;
        std::vector<std::unordered_map<uint64_t, Value>> selected;
    };

    int addLocked(SimFeature feature, int parent, const std::string& treeName);
    void finishLocked() const;
    uint64_t selectorKey(const SimFeature& n) const;
    bool readOnlyNow(int node) const;
    // Read-only now only because TLParamsLocked holds it.
    bool lockedByTransportLayerOnly(int node) const;
    bool readableNow(int node) const;
    int checkLocked(int node, SimFeature::Type type, const Value& v) const;
    int setLocked(int node, SimFeature::Type type, const Value& v);
    int readCached(int node, Value& v, bool ignoreCache);
    int parseText(int node, const std::string& text, Value* v) const;
    std::string textOf(int node, const Value& v) const;
    int setTextLocked(const std::string& name, const std::string& text);
    Snapshot snapshot() const;
    void restore(const Snapshot& s);
    // Drops caches of the touched nodes and their dependents; gives them.
    std::vector<int> takeTouched();
    void notify(const std::vector<int>& nodes);

    mutable std::mutex m_mutex;
    std::deque<SimFeature> m_nodes;
    std::unordered_map<std::string, int> m_index;
    mutable std::vector<int> m_order;
    mutable bool m_dirty = true;
    std::vector<int> m_touched;
    int m_tlLocked = -1;
    const uint64_t m_serial;
    std::shared_ptr<SimInvalidation> m_callbacks;
};
