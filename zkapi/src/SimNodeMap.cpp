#include "SimNodeMap.h"

#include "SimText.h"
#include "zkapi.h"

#include <cmath>

void SimNodeMap::add(const Node& node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nodes.push_back(node);
}

void SimNodeMap::addInteger(const std::string& name, int64_t value, int64_t min, int64_t max, int64_t increment,
                            bool writable)
{
    Node n;
    n.name = name;
    n.type = Type::Integer;
    n.writable = writable;
    n.intMin = min;
    n.intMax = max;
    n.intIncrement = increment > 0 ? increment : 1;
    n.value = std::to_string(value);
    add(n);
}

void SimNodeMap::addFloat(const std::string& name, double value, double min, double max, bool writable)
{
    Node n;
    n.name = name;
    n.type = Type::Float;
    n.writable = writable;
    n.floatMin = min;
    n.floatMax = max;
    n.value = SimText::format("%.17g", value);
    add(n);
}

void SimNodeMap::addBoolean(const std::string& name, bool value, bool writable)
{
    Node n;
    n.name = name;
    n.type = Type::Boolean;
    n.writable = writable;
    n.value = value ? "1" : "0";
    add(n);
}

void SimNodeMap::addString(const std::string& name, const std::string& value, size_t maxLength, bool writable)
{
    Node n;
    n.name = name;
    n.type = Type::String;
    n.writable = writable;
    n.maxLength = maxLength;
    n.value = value;
    add(n);
}

void SimNodeMap::addEnumeration(const std::string& name, const std::vector<std::string>& entries,
                                const std::string& value, bool writable)
{
    Node n;
    n.name = name;
    n.type = Type::Enumeration;
    n.writable = writable;
    n.entries = entries;
    n.value = value;
    add(n);
}

const SimNodeMap::Node* SimNodeMap::findLocked(const std::string& name) const
{
    for (const Node& n : m_nodes)
        if (n.name == name)
            return &n;
    return nullptr;
}

SimNodeMap::Node* SimNodeMap::findLocked(const std::string& name)
{
    for (Node& n : m_nodes)
        if (n.name == name)
            return &n;
    return nullptr;
}

bool SimNodeMap::has(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return findLocked(name) != nullptr;
}

std::optional<std::string> SimNodeMap::value(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Node* n = findLocked(name);
    if (n == nullptr)
        return std::nullopt;
    return n->value;
}

std::vector<std::pair<std::string, std::string>> SimNodeMap::writableValues() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<std::string, std::string>> out;
    for (const Node& n : m_nodes)
        if (n.writable)
            out.emplace_back(n.name, n.value);
    return out;
}

int SimNodeMap::checkLocked(const std::string& name, const std::string& text, std::string* canonical) const
{
    const Node* n = findLocked(name);
    if (n == nullptr)
        return ZK_ERR_INVALID_PARAMETER;
    if (!n->writable)
        return ZK_ERR_ACCESS_DENIED;
    std::string out;
    switch (n->type) {
    case Type::Integer: {
        std::optional<int64_t> v = SimText::toInt(text);
        if (!v || *v < n->intMin || *v > n->intMax || (*v - n->intMin) % n->intIncrement != 0)
            return ZK_ERR_INVALID_VALUE;
        out = std::to_string(*v);
        break;
    }
    case Type::Float: {
        std::optional<double> v = SimText::toDouble(text);
        if (!v || !std::isfinite(*v) || *v < n->floatMin || *v > n->floatMax)
            return ZK_ERR_INVALID_VALUE;
        out = SimText::format("%.17g", *v);
        break;
    }
    case Type::Boolean: {
        std::optional<bool> v = SimText::toBool(text);
        if (!v)
            return ZK_ERR_INVALID_VALUE;
        out = *v ? "1" : "0";
        break;
    }
    case Type::String:
        if (text.size() > n->maxLength || text.find_first_of("\r\n") != std::string::npos)
            return ZK_ERR_INVALID_VALUE;
        out = text;
        break;
    case Type::Enumeration: {
        bool found = false;
        for (const std::string& e : n->entries)
            found = found || e == text;
        if (!found)
            return ZK_ERR_INVALID_VALUE;
        out = text;
        break;
    }
    }
    if (canonical != nullptr)
        *canonical = out;
    return ZK_SUCCESS;
}

int SimNodeMap::check(const std::string& name, const std::string& text, std::string* canonical) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return checkLocked(name, text, canonical);
}

int SimNodeMap::setValue(const std::string& name, const std::string& text)
{
    return setValues({{name, text}});
}

int SimNodeMap::setValues(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> canonical(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        int rc = checkLocked(values[i].first, values[i].second, &canonical[i]);
        if (rc != ZK_SUCCESS)
            return rc;
    }
    for (size_t i = 0; i < values.size(); ++i)
        findLocked(values[i].first)->value = canonical[i];
    return ZK_SUCCESS;
}
