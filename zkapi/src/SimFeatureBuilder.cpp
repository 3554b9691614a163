#include "SimFeatureBuilder.h"

#include "SimNodeMap.h"

SimFeatureBuilder::SimFeatureBuilder(SimNodeMap& map)
    : m_map(map)
{
}

SimFeature& SimFeatureBuilder::push(SimFeature feature)
{
    const SimFeature::Type t = feature.type;
    if (t != SimFeature::Category && t != SimFeature::Command && t != SimFeature::Register)
        feature.isStreamable = true;
    m_last = m_map.add(std::move(feature), m_open.empty() ? 0 : m_open.back());
    return m_map.at(m_last);
}

SimFeature& SimFeatureBuilder::category(const std::string& name, const std::string& display, int visibility,
                                        const std::string& description)
{
    SimFeature f(SimFeature::Category, name, display);
    f.vis(visibility).desc(description);
    SimFeature& ref = push(std::move(f));
    m_open.push_back(m_last);
    return ref;
}

void SimFeatureBuilder::end()
{
    if (!m_open.empty())
        m_open.pop_back();
}

SimFeature& SimFeatureBuilder::integer(const std::string& name, const std::string& display, int64_t value,
                                       int64_t min, int64_t max, int64_t inc)
{
    SimFeature f(SimFeature::Integer, name, display);
    f.limits.imin = min;
    f.limits.imax = max;
    f.limits.iinc = inc > 0 ? inc : 1;
    f.value.i = value;
    return push(std::move(f));
}

SimFeature& SimFeatureBuilder::floating(const std::string& name, const std::string& display, double value,
                                        double min, double max)
{
    SimFeature f(SimFeature::Float, name, display);
    f.limits.fmin = min;
    f.limits.fmax = max;
    f.value.f = value;
    return push(std::move(f));
}

SimFeature& SimFeatureBuilder::boolean(const std::string& name, const std::string& display, bool value)
{
    SimFeature f(SimFeature::Boolean, name, display);
    f.value.i = value ? 1 : 0;
    return push(std::move(f));
}

SimFeature& SimFeatureBuilder::string(const std::string& name, const std::string& display, const std::string& value,
                                      int maxLength)
{
    SimFeature f(SimFeature::String, name, display);
    f.value.s = value;
    f.maxLength = maxLength;
    return push(std::move(f));
}

SimFeature& SimFeatureBuilder::enumeration(const std::string& name, const std::string& display,
                                           const Entries& entries, int index)
{
    std::vector<SimFeature::Entry> list;
    for (size_t k = 0; k < entries.size(); ++k)
        list.push_back({entries[k].first, entries[k].second, int64_t(k)});
    return enumerationValued(name, display, list, index);
}

SimFeature& SimFeatureBuilder::enumerationValued(const std::string& name, const std::string& display,
                                                 const std::vector<SimFeature::Entry>& entries, int index)
{
    SimFeature f(SimFeature::Enumeration, name, display);
    f.entries = entries;
    f.value.i = index;
    return push(std::move(f));
}

SimFeature& SimFeatureBuilder::command(const std::string& name, const std::string& display)
{
    return push(SimFeature(SimFeature::Command, name, display));
}

SimFeature& SimFeatureBuilder::reg(const std::string& name, const std::string& display, size_t length)
{
    SimFeature f(SimFeature::Register, name, display);
    f.value.s.assign(length, '\0');
    f.limits.imax = int64_t(length);
    return push(std::move(f));
}

SimFeature& SimFeatureBuilder::outside(SimFeature feature, const std::string& treeName)
{
    m_last = m_map.addOutside(std::move(feature), treeName);
    return m_map.at(m_last);
}

int SimFeatureBuilder::index(const std::string& name) const
{
    return m_map.indexOf(name);
}
