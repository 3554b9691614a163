#include "SimIni.h"

#include "SimText.h"

#include <cstdio>

bool SimIni::Section::has(const std::string& key) const
{
    for (const auto& e : entries)
        if (SimText::equalsIgnoreCase(e.first, key))
            return true;
    return false;
}

std::string SimIni::Section::value(const std::string& key, const std::string& fallback) const
{
    for (const auto& e : entries)
        if (SimText::equalsIgnoreCase(e.first, key))
            return e.second;
    return fallback;
}

bool SimIni::parse(const std::string& text, std::string* error)
{
    m_sections.clear();
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        std::string line = SimText::trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) {
                if (error)
                    *error = SimText::format("line %d: bad section header", lineNo);
                return false;
            }
            Section s;
            s.name = SimText::trim(line.substr(1, line.size() - 2));
            s.line = lineNo;
            m_sections.push_back(s);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || m_sections.empty()) {
            if (error)
                *error = SimText::format("line %d: expected key=value inside a section", lineNo);
            return false;
        }
        m_sections.back().entries.emplace_back(SimText::trim(line.substr(0, eq)),
                                               SimText::trim(line.substr(eq + 1)));
    }
    return true;
}

bool SimIni::readFile(const std::string& path, std::string* text, size_t maxBytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::string data;
    char buf[4096];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.append(buf, n);
        if (data.size() > maxBytes) {
            ok = false;
            break;
        }
    }
    if (std::ferror(f))
        ok = false;
    std::fclose(f);
    if (ok)
        *text = data;
    return ok;
}

const SimIni::Section* SimIni::section(const std::string& name) const
{
    for (const auto& s : m_sections)
        if (SimText::equalsIgnoreCase(s.name, name))
            return &s;
    return nullptr;
}
