#include "SimText.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string SimText::trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string SimText::lower(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string SimText::upper(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool SimText::equalsIgnoreCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && lower(a) == lower(b);
}

bool SimText::endsWithIgnoreCase(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && equalsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

std::vector<std::string> SimText::split(const std::string& s, const char* separators)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (std::strchr(separators, c) != nullptr && c != '\0') {
            cur = trim(cur);
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    cur = trim(cur);
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}

void SimText::copyField(char* field, size_t fieldSize, const std::string& value)
{
    if (field == nullptr || fieldSize == 0)
        return;
    size_t n = value.size() < fieldSize - 1 ? value.size() : fieldSize - 1;
    std::memcpy(field, value.data(), n);
    field[n] = '\0';
}

std::optional<int64_t> SimText::toInt(const std::string& s)
{
    std::string t = trim(s);
    if (t.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 0);
    if (errno != 0 || end == nullptr || *end != '\0')
        return std::nullopt;
    return static_cast<int64_t>(v);
}

int64_t SimText::ipv4(const std::string& s)
{
    const std::vector<std::string> parts = split(s, ".");
    if (parts.size() != 4)
        return 0;
    int64_t v = 0;
    for (const std::string& p : parts)
        v = (v << 8) | (toInt(p).value_or(0) & 0xFF);
    return v;
}

std::optional<int64_t> SimText::macAddress(const std::string& s)
{
    const std::string t = trim(s);
    if (t.size() != 17)
        return std::nullopt;
    const char separator = t[2];
    if (separator != '-' && separator != ':')
        return std::nullopt;
    int64_t v = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        const char c = t[k];
        if (k % 3 == 2) {
            if (c != separator)
                return std::nullopt;
            continue;
        }
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + digit;
    }
    return v;
}

std::optional<double> SimText::toDouble(const std::string& s)
{
    std::string t = trim(s);
    if (t.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0')
        return std::nullopt;
    return v;
}

std::optional<bool> SimText::toBool(const std::string& s)
{
    std::string t = lower(trim(s));
    if (t == "1" || t == "true" || t == "yes" || t == "on")
        return true;
    if (t == "0" || t == "false" || t == "no" || t == "off")
        return false;
    return std::nullopt;
}

std::string SimText::format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), fmt, ap2);
        out.resize(static_cast<size_t>(n));
    }
    va_end(ap2);
    return out;
}

std::string SimText::handle(uint64_t h)
{
    return format("0x%llx", static_cast<unsigned long long>(h));
}

std::string SimText::orNull(const char* s)
{
    return s != nullptr ? std::string(s) : std::string("(null)");
}
