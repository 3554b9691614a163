#include "SimLineProfile.h"

#include "SimAcquisition.h"
#include "SimFeatureBuilder.h"
#include "SimLineLevels.h"
#include "SimNodeMap.h"
#include "SimText.h"

#include <memory>

namespace {

using Value = SimFeature::Value;
using Entries = std::vector<SimFeature::Entry>;

bool contains(const std::string& text, const char* part)
{
    return SimText::lower(text).find(part) != std::string::npos;
}

Entries entryList(const std::vector<std::string>& names)
{
    Entries list;
    for (size_t k = 0; k < names.size(); ++k)
        list.push_back({names[k], names[k], int64_t(k)});
    return list;
}

} // namespace

std::vector<std::string> SimLineProfile::defaultNames()
{
    return {"Input 1", "Input 2", "Sequencer Start", "Camera Trigger", "Output 1", "Output 2", "Output 3", "Output 4"};
}

SimLineProfile::Kind SimLineProfile::kindOf(const std::string& name)
{
    if (contains(name, "sequencer") || contains(name, "sequenzer"))
        return SequencerInput;
    if (contains(name, "trigger"))
        return TriggerInput;
    if (SimText::lower(name).rfind("output", 0) == 0)
        return Output;
    return PlainInput;
}

std::vector<std::string> SimLineProfile::sources(Kind kind)
{
    switch (kind) {
    case SequencerInput:
        return {"Off", "Input 1", "Input 2", "Software"};
    case TriggerInput:
        return {"Off", "Input 1", "Input 2", "SeqPulse A", "SeqPulse B"};
    case Output:
        return {"Off",        "PWM 0",      "PWM 1",           "PWM 2",         "PWM 3",   "SeqPulse A",
                "SeqPulse B", "Exposure Active", "User Output 0", "Strobe 0"};
    case PlainInput:
        break;
    }
    return {};
}

std::string SimLineProfile::defaultSource(const std::string& name)
{
    const Kind kind = kindOf(name);
    if (kind == TriggerInput)
        return "Input 1";
    if (kind == Output && SimText::equalsIgnoreCase(name, "Output 1"))
        return "Exposure Active";
    return kind == PlainInput ? std::string() : "Off";
}

void SimLineProfile::build(SimFeatureBuilder& b, SimAcquisition* acq, std::chrono::steady_clock::time_point born,
                           const std::vector<std::string>& names)
{
    SimNodeMap& map = b.map();
    const size_t count = names.size();
    auto kinds = std::make_shared<std::vector<Kind>>();
    auto sourceLists = std::make_shared<std::vector<Entries>>();
    for (const std::string& name : names) {
        kinds->push_back(kindOf(name));
        sourceLists->push_back(entryList(sources(kinds->back())));
    }

    b.category("DigitalIOControl", "Digital I/O Control", ZK_VISIBILITY_EXPERT, "Input and output lines.");
    b.enumerationValued("LineSelector", "Line Selector", entryList(names))
        .vis(ZK_VISIBILITY_EXPERT).desc("Selects the physical line to configure.");
    const int lineSel = b.last();
    const auto selectedLine = [lineSel](const SimNodeMap& m) {
        Value sel;
        m.readLocked(lineSel, sel);
        return uint64_t(sel.i);
    };

    b.enumeration("LineMode", "Line Mode", {{"Input", "Input"}, {"Output", "Output"}})
        .selectedBy(lineSel).readOnly().vis(ZK_VISIBILITY_EXPERT).desc("Direction of the selected line.");
    const int lineMode = b.last();
    for (size_t k = 0; k < count; ++k)
        map.at(lineMode).selected[k].i = (*kinds)[k] == Output ? 1 : 0;

    b.boolean("LineInverter", "Line Inverter", false).selectedBy(lineSel).vis(ZK_VISIBILITY_EXPERT);
    const int lineInv = b.last();
    b.boolean("LineStatus", "Line Status", false).selectedBy(lineSel).readOnly().volatileValue()
        .vis(ZK_VISIBILITY_EXPERT).desc("Current status of the selected line.");
    const int lineStatus = b.last();
    b.integer("LineStatusAll", "Line Status All", 0, 0, count >= 63 ? INT64_MAX : (int64_t(1) << count) - 1)
        .readOnly().volatileValue().repr(ZK_REPRESENTATION_HEX).vis(ZK_VISIBILITY_EXPERT)
        .desc("Status of all lines, one bit per line.");
    const int lineStatusAll = b.last();

    // Entries follow the selected line; plain inputs have no source at all.
    b.enumeration("LineSource", "Line Source", {{"Off", "Off"}}).selectedBy(lineSel).vis(ZK_VISIBILITY_EXPERT)
        .desc("Source of the signal on the selected line.");
    const int lineSource = b.last();
    {
        SimFeature& source = map.at(lineSource);
        source.entriesNow = [sourceLists, selectedLine](const SimNodeMap& m) -> const Entries* {
            const uint64_t line = selectedLine(m);
            return line < sourceLists->size() ? &(*sourceLists)[line] : nullptr;
        };
        source.available = [kinds, selectedLine](const SimNodeMap& m) {
            const uint64_t line = selectedLine(m);
            return line < kinds->size() && (*kinds)[line] != PlainInput;
        };
        for (size_t k = 0; k < count; ++k) {
            const std::vector<std::string> list = sources((*kinds)[k]);
            const std::string wanted = defaultSource(names[k]);
            for (size_t e = 0; e < list.size(); ++e)
                if (list[e] == wanted)
                    source.selected[k].i = int64_t(e);
        }
    }

    b.enumeration("UserOutputSelector", "User Output Selector",
                  {{"UserOutput0", "User Output 0"}, {"UserOutput1", "User Output 1"}, {"UserOutput2", "User Output 2"}})
        .vis(ZK_VISIBILITY_EXPERT);
    const int uoSel = b.last();
    b.boolean("UserOutputValue", "User Output Value", false).selectedBy(uoSel).vis(ZK_VISIBILITY_EXPERT);
    const int uoValue = b.last();
    b.integer("UserOutputValueAll", "User Output Value All", 0, 0, 7).repr(ZK_REPRESENTATION_HEX)
        .vis(ZK_VISIBILITY_GURU).streamable(false);
    const int uoAll = b.last();
    map.at(uoAll).read = [uoValue](const SimNodeMap& m, Value& v) {
        v.i = 0;
        for (uint64_t k = 0; k < 3; ++k)
            v.i |= (m.storedAt(uoValue, k).i != 0 ? 1 : 0) << k;
    };
    map.at(uoAll).write = [uoValue](SimNodeMap& m, const Value& v) {
        for (uint64_t k = 0; k < 3; ++k) {
            Value bit;
            bit.i = (v.i >> k) & 1;
            m.at(uoValue).selected[k] = bit;
        }
        m.touch(uoValue);
        return 0;
    };
    map.addInput(uoAll, uoValue);
    map.addInput(uoValue, uoAll);

    // The level of a line before its inverter.
    auto nameList = std::make_shared<std::vector<std::string>>(names);
    // One clock reading per read, so that a routed line and its input agree.
    auto now = [born] {
        return int64_t(std::chrono::duration<double>(std::chrono::steady_clock::now() - born).count() * 1000.0);
    };
    auto toggling = [](int64_t ms, uint64_t line) { return (ms / (250 * int64_t(line + 1))) % 2 != 0; };
    auto lineLevel = [=](const SimNodeMap& m, uint64_t line, int64_t ms) {
        bool level = false;
        if ((*kinds)[line] == PlainInput) {
            level = toggling(ms, line);
        } else {
            const Entries& list = (*sourceLists)[line];
            const int64_t index = m.storedAt(lineSource, line).i;
            const std::string source = index >= 0 && index < int64_t(list.size()) ? list[size_t(index)].name
                                                                                     : std::string();
            if (source == "Exposure Active" || source == "Strobe 0") {
                level = acq->running();
            } else if (source == "User Output 0") {
                level = m.storedAt(uoValue, 0).i != 0;
            } else if (source.rfind("Input ", 0) == 0) {
                // Routed from an input line of that name, as that line reads.
                for (size_t k = 0; k < nameList->size(); ++k)
                    if ((*kinds)[k] == PlainInput && SimText::equalsIgnoreCase((*nameList)[k], source))
                        level = toggling(ms, k) != (m.storedAt(lineInv, k).i != 0);
            }
        }
        return level != (m.storedAt(lineInv, line).i != 0);
    };
    map.at(lineStatus).read = [lineLevel, selectedLine, count, now](const SimNodeMap& m, Value& v) {
        const uint64_t line = selectedLine(m);
        if (std::optional<int64_t> pinned = SimLineLevels::instance().pinned(m.serial()))
            v.i = line < 63 ? (*pinned >> line) & 1 : 0;
        else
            v.i = line < count && lineLevel(m, line, now()) ? 1 : 0;
    };
    map.at(lineStatusAll).read = [lineLevel, count, now](const SimNodeMap& m, Value& v) {
        if (std::optional<int64_t> pinned = SimLineLevels::instance().pinned(m.serial())) {
            v.i = count >= 63 ? *pinned : *pinned & ((int64_t(1) << count) - 1);
            return;
        }
        const int64_t ms = now();
        v.i = 0;
        for (uint64_t k = 0; k < count && k < 63; ++k)
            v.i |= int64_t(lineLevel(m, k, ms) ? 1 : 0) << k;
    };
    b.end();
}
