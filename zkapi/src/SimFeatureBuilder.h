#pragma once

#include "SimFeature.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class SimNodeMap;

// Adds nodes to a node map under a stack of open categories. Value features
// are saved with the settings unless marked otherwise.
class SimFeatureBuilder
{
public:
    using Entries = std::vector<std::pair<std::string, std::string>>; // (symbolic, display)

    explicit SimFeatureBuilder(SimNodeMap& map);

    SimFeature& category(const std::string& name, const std::string& display, int visibility,
                         const std::string& description = std::string());
    void end();

    SimFeature& integer(const std::string& name, const std::string& display, int64_t value, int64_t min,
                        int64_t max, int64_t inc = 1);
    SimFeature& floating(const std::string& name, const std::string& display, double value, double min, double max);
    SimFeature& boolean(const std::string& name, const std::string& display, bool value);
    SimFeature& string(const std::string& name, const std::string& display, const std::string& value,
                       int maxLength);
    // Entry values are the indices.
    SimFeature& enumeration(const std::string& name, const std::string& display, const Entries& entries,
                            int index = 0);
    SimFeature& enumerationValued(const std::string& name, const std::string& display,
                                  const std::vector<SimFeature::Entry>& entries, int index = 0);
    SimFeature& command(const std::string& name, const std::string& display);
    SimFeature& reg(const std::string& name, const std::string& display, size_t length);
    SimFeature& outside(SimFeature feature, const std::string& treeName);

    int last() const { return m_last; }
    int index(const std::string& name) const;
    SimNodeMap& map() { return m_map; }

private:
    SimFeature& push(SimFeature feature);

    SimNodeMap& m_map;
    std::vector<int> m_open;
    int m_last = -1;
};
