#pragma once

#include <chrono>
#include <string>
#include <vector>

class SimAcquisition;
class SimFeatureBuilder;

// The camera's digital I/O lines (DigitalIOControl): LineSelector entries
// are the line names, in the order of the description's "lines" key. A
// line's mode and its LineSource entries follow from its name; inputs toggle
// on their own, routed lines follow their source, LineInverter inverts.
class SimLineProfile
{
public:
    enum Kind {
        SequencerInput, // name holds "sequencer" or "sequenzer"
        TriggerInput,   // name holds "trigger"
        Output,         // name begins with "Output"
        PlainInput      // no LineSource
    };

    static std::vector<std::string> defaultNames();
    // Case-insensitive, first match in the order of the enumerators.
    static Kind kindOf(const std::string& name);
    // The LineSource entries of a line of that kind (none for plain inputs).
    static std::vector<std::string> sources(Kind kind);
    // The source a line starts with.
    static std::string defaultSource(const std::string& name);

    static void build(SimFeatureBuilder& b, SimAcquisition* acq, std::chrono::steady_clock::time_point born,
                      const std::vector<std::string>& names);
};
