#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Small text helpers shared by the simulator.
class SimText
{
public:
    static std::string trim(const std::string& s);
    static std::string lower(const std::string& s);
    static std::string upper(const std::string& s);
    static bool equalsIgnoreCase(const std::string& a, const std::string& b);
    static bool endsWithIgnoreCase(const std::string& s, const std::string& suffix);
    // Splits at any of the separator characters; empty parts are dropped, parts are trimmed.
    static std::vector<std::string> split(const std::string& s, const char* separators);
    // Copies into a fixed-size record field, always NUL-terminated.
    static void copyField(char* field, size_t fieldSize, const std::string& value);
    // Whole-string integer parse (decimal or 0x hex, optional sign).
    static std::optional<int64_t> toInt(const std::string& s);
    // Dotted IPv4 text as a number (first part in the high byte); 0 unless four parts.
    static int64_t ipv4(const std::string& s);
    // "00-11-22-33-44-55" or "00:11:22:33:44:55" (six pairs of hexadecimal
    // digits) as a 48-bit number, first pair in the high byte; nothing else.
    static std::optional<int64_t> macAddress(const std::string& s);
    static std::optional<double> toDouble(const std::string& s);
    static std::optional<bool> toBool(const std::string& s);
    static std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static std::string handle(uint64_t h);
    // "(null)" for a null C string.
    static std::string orNull(const char* s);
};
