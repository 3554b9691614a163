#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// INI text: [Section] headers, "key = value" lines, '#' or ';' comment lines.
// Sections and keys keep their file order; keys compare ignoring case.
class SimIni
{
public:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
        int line = 0;

        bool has(const std::string& key) const;
        std::string value(const std::string& key, const std::string& fallback = std::string()) const;
    };

    // Returns false with a message naming the line on a malformed text.
    bool parse(const std::string& text, std::string* error);
    static bool readFile(const std::string& path, std::string* text, size_t maxBytes);

    const std::vector<Section>& sections() const { return m_sections; }
    const Section* section(const std::string& name) const;

private:
    std::vector<Section> m_sections;
};
