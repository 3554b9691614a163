#pragma once

#include "zkapi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class SimNodeMap;

// One node of a node map: its fixed description, its behaviour hooks and its
// stored value(s). Nodes live inside a SimNodeMap and are touched only under
// its lock; the hooks run with that lock held.
class SimFeature
{
public:
    enum Type : uint8_t {
        Integer = ZK_FEATURE_INTEGER,
        Boolean = ZK_FEATURE_BOOLEAN,
        Command = ZK_FEATURE_COMMAND,
        Float = ZK_FEATURE_FLOAT,
        String = ZK_FEATURE_STRING,
        Register = ZK_FEATURE_REGISTER,
        Category = ZK_FEATURE_CATEGORY,
        Enumeration = ZK_FEATURE_ENUMERATION
    };

    // Integer, boolean (0/1) and enumeration (entry index) values use i,
    // floats f, strings and registers s.
    struct Value {
        int64_t i = 0;
        double f = 0.0;
        std::string s;
    };

    struct Entry {
        std::string name;        // symbolic
        std::string displayName;
        int64_t value = 0;
    };

    struct Limits {
        int64_t imin = 0;
        int64_t imax = 0;
        int64_t iinc = 1;
        double fmin = 0.0;
        double fmax = 0.0;
        double finc = 0.0;
    };

    // Functions published by other parts of the SDK (SimNodeMap::bind);
    // called without the map's lock.
    struct Binding {
        std::function<Value()> get;
        std::function<int(const Value&)> set; // empty: read-only
        std::function<int()> execute;         // commands
    };

    SimFeature(Type type, std::string name, std::string displayName);

    // Chainable setters for the fixed description.
    SimFeature& vis(int visibility);
    SimFeature& desc(std::string description);
    SimFeature& tip(std::string toolTip);
    SimFeature& unitText(std::string unit);
    SimFeature& readOnly(bool ro = true);
    SimFeature& volatileValue(bool v = true);
    SimFeature& streamable(bool s = true);
    SimFeature& lockable(bool l = true);
    SimFeature& repr(int representation);
    SimFeature& notate(int notation, int precision);
    SimFeature& selectedBy(int selector);
    SimFeature& dependsOn(int node); // invalidated when node changes

    Type type;
    std::string name;
    std::string displayName;
    std::string toolTip;
    std::string description;
    std::string unit;
    std::string treeName = "Root";
    int parent = -1;
    int depth = 0;
    std::vector<int> children;
    uint8_t visibility = ZK_VISIBILITY_BEGINNER;
    uint8_t representation = 0;
    uint8_t notation = 0;
    int32_t precision = 0;
    int32_t maxLength = 0;
    bool isReadOnly = false;
    bool isVolatile = false;
    bool isStreamable = false;
    bool isLockable = false;
    Limits limits;
    std::vector<Entry> entries;
    std::vector<int> selectors;  // nodes whose values select this node's value
    std::vector<int> inputs;     // nodes whose change invalidates this one
    std::vector<int> dependents; // derived from the inputs of all nodes
    uint32_t executeMs = 0;      // simulated command duration

    // Behaviour hooks (all optional; run under the map's lock).
    std::function<bool(const SimNodeMap&)> available;
    std::function<bool(const SimNodeMap&)> locked;          // true: read-only now
    std::function<void(const SimNodeMap&, Limits&)> dynamicLimits;
    std::function<void(const SimNodeMap&, Value&)> read;    // computed value
    std::function<int(SimNodeMap&, const Value&)> write;    // instead of storing
    std::function<void(SimNodeMap&)> changed;               // after a stored change
    std::function<int(SimNodeMap&)> execute;
    // Entry list of an enumeration that follows its selectors (null: entries).
    std::function<const std::vector<Entry>*(const SimNodeMap&)> entriesNow;

    std::shared_ptr<const Binding> binding;

    // State.
    Value value;                                // unselected value, or the default
    std::unordered_map<uint64_t, Value> selected;
    Value cache;
    bool cached = false;
};
