#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The named values of one module. For now a small typed value store with
// limits and write access; the full feature tree grows on top of it.
class SimNodeMap
{
public:
    enum class Type { Integer, Float, Boolean, String, Enumeration };

    struct Node {
        std::string name;
        Type type = Type::Integer;
        bool writable = true;
        int64_t intMin = 0;
        int64_t intMax = 0;
        int64_t intIncrement = 1;
        double floatMin = 0.0;
        double floatMax = 0.0;
        size_t maxLength = 0;
        std::vector<std::string> entries;
        std::string value; // canonical text form
    };

    void addInteger(const std::string& name, int64_t value, int64_t min, int64_t max, int64_t increment,
                    bool writable = true);
    void addFloat(const std::string& name, double value, double min, double max, bool writable = true);
    void addBoolean(const std::string& name, bool value, bool writable = true);
    void addString(const std::string& name, const std::string& value, size_t maxLength, bool writable = true);
    void addEnumeration(const std::string& name, const std::vector<std::string>& entries,
                        const std::string& value, bool writable = true);

    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    // Writable values in declaration order, as (name, text).
    std::vector<std::pair<std::string, std::string>> writableValues() const;

    // Checks a text value against the node's type, limits and access
    // (ZK result code); on success gives the canonical text.
    int check(const std::string& name, const std::string& text, std::string* canonical) const;
    int setValue(const std::string& name, const std::string& text);
    // Applies all values or none.
    int setValues(const std::vector<std::pair<std::string, std::string>>& values);

private:
    int checkLocked(const std::string& name, const std::string& text, std::string* canonical) const;
    const Node* findLocked(const std::string& name) const;
    Node* findLocked(const std::string& name);
    void add(const Node& node);

    mutable std::mutex m_mutex;
    std::vector<Node> m_nodes;
};
