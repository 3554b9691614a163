#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Fault switches: a named SDK function returns a chosen code, optionally only
// for one key (device ID, interface ID, system index) and only N times.
class SimFaultTable
{
public:
    struct Entry {
        std::string function;
        std::string key;      // empty: every call
        int code = -1001;     // 0: success with null outputs
        int remaining = -1;   // -1: unlimited
        int skip = 0;         // matching calls that pass before it fires
        std::string origin;   // switch text of a once-per-process entry
    };

    // count 0: every call; skip: the first matching calls pass.
    void set(const std::string& function, const std::string& key, int code, int count, int skip = 0);
    void add(const std::vector<Entry>& entries);
    void clear(const std::string& function);
    void clearAll();
    bool empty() const;

    // The code to fail with, if a fault matches; an entry naming the key wins
    // over a keyless one. Consumes one skipped call or one shot of a counted entry.
    std::optional<int> take(const std::string& function, const std::string& key);

    // Parses a switch list (see the comment in the source for the syntax).
    static std::vector<Entry> parseSwitches(const std::string& text, std::string* error);

    // Process-wide table of the ZKSim control functions.
    static SimFaultTable& runtime();

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::atomic<bool> m_any {false}; // lets take() skip the lock when empty
};
