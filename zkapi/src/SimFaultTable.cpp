/*
 * Holds the list of faults to inject and decides, call by call, whether one fires. set and add put
 * entries in, parseSwitches makes entries from text, and take picks the matching entry and uses it
 * up. The mutex guards the list; the atomic flag mirrors whether it has entries and is updated
 * under that mutex. Entries that fire once per process are also remembered in a set outside the
 * tables, shared by all of them.
 */
#include "SimFaultTable.h"

#include "SimText.h"

#include <set>

namespace {

// Switch texts of "_once" entries that already fired in this process.
std::mutex& onceMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

std::set<std::string>& onceFired()
{
    static std::set<std::string>* s = new std::set<std::string>;
    return *s;
}

} // namespace

// Replaces every entry with the same function and key, so the latest setting counts. A count of 0
// or less means unlimited and is stored as -1.
void SimFaultTable::set(const std::string& function, const std::string& key, int code, int count, int skip)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->function == function && it->key == key)
            it = m_entries.erase(it);
        else
            ++it;
    }
    Entry e;
    e.function = function;
    e.key = key;
    e.code = code;
    e.remaining = count > 0 ? count : -1;
    e.skip = skip > 0 ? skip : 0;
    m_entries.push_back(e);
    m_any.store(true);
}

// Appends without looking for duplicates; when two entries match equally well, take uses the
// earlier one first.
void SimFaultTable::add(const std::vector<Entry>& entries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    m_any.store(!m_entries.empty());
}

void SimFaultTable::clear(const std::string& function)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->function == function)
            it = m_entries.erase(it);
        else
            ++it;
    }
    m_any.store(!m_entries.empty());
}

void SimFaultTable::clearAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_any.store(false);
}

bool SimFaultTable::empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.empty();
}

// With count 2 and skip 1, the first matching call passes, the second and third get the code, and
// the entry is then erased. A returned 0 is still a fault, distinct from the empty result.
std::optional<int> SimFaultTable::take(const std::string& function, const std::string& key)
{
    if (!m_any.load())
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto best = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->function != function)
            continue;
        if (!it->key.empty() && it->key != key)
            continue;
        // A keyed entry replaces a keyless candidate but never the reverse, and among equals the
        // first stays.
        if (best == m_entries.end() || (best->key.empty() && !it->key.empty()))
            best = it;
    }
    if (best == m_entries.end())
        return std::nullopt;
    // Only the chosen entry is considered, so a keyed entry that is still skipping lets the call
    // pass even if a keyless one also matches.
    if (best->skip > 0) {
        --best->skip;
        return std::nullopt;
    }
    int code = best->code;
    if (best->remaining > 0 && --best->remaining == 0) {
        // The switch is recorded as fired when its shot is used, not when it is parsed, so one
        // that was never hit is armed again by the next parse.
        if (!best->origin.empty()) {
            std::lock_guard<std::mutex> onceLock(onceMutex());
            onceFired().insert(best->origin);
        }
        m_entries.erase(best);
        m_any.store(!m_entries.empty());
    }
    return code;
}

// Switch list syntax (ZKSIM_FAULTS and the [Faults] keys that name functions):
//   switch  := name [ "@" key ] "=" code
//   list    := switch { ("," | ";" | blank) switch }
// name is an exported function name (ZKInterfaceDeviceOpen, ...) or "init"
// for ZKLibInit; a "_once" suffix makes the switch fire once per process,
// also across ZKLibInit calls that re-read it ("init_once=-2008": the first
// init fails, later ones succeed). code is a decimal result code; 0 means
// "success with null outputs".
std::vector<SimFaultTable::Entry> SimFaultTable::parseSwitches(const std::string& text, std::string* error)
{
    std::vector<Entry> out;
    // A malformed item is left out and the rest of the list still counts. error, if given, ends up
    // describing the last bad item.
    for (const std::string& item : SimText::split(text, ",; \t\r\n")) {
        size_t eq = item.find('=');
        if (eq == std::string::npos) {
            if (error)
                *error = "fault switch without '=': " + item;
            continue;
        }
        std::string name = SimText::trim(item.substr(0, eq));
        std::optional<int64_t> code = SimText::toInt(item.substr(eq + 1));
        if (!code) {
            if (error)
                *error = "fault switch with a bad code: " + item;
            continue;
        }
        Entry e;
        e.code = static_cast<int>(*code);
        // The key is cut off before the suffix is looked for, so "_once" belongs to the name,
        // ahead of the "@".
        size_t at = name.find('@');
        if (at != std::string::npos) {
            e.key = name.substr(at + 1);
            name = name.substr(0, at);
        }
        const std::string once = "_once";
        if (name.size() > once.size() && name.compare(name.size() - once.size(), once.size(), once) == 0) {
            name = name.substr(0, name.size() - once.size());
            e.remaining = 1;
            e.origin = item;
            std::lock_guard<std::mutex> onceLock(onceMutex());
            // The whole item text identifies the switch, so the same function with another code
            // can still fire.
            if (onceFired().count(item) != 0)
                continue;
        }
        if (name == "init")
            name = "ZKLibInit";
        e.function = name;
        out.push_back(e);
    }
    return out;
}

SimFaultTable& SimFaultTable::runtime()
{
    static SimFaultTable* table = new SimFaultTable;
    return *table;
}
