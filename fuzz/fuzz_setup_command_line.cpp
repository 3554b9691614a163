// The setup tool's command line: the input's NUL-separated pieces are the
// arguments. Tokens are never empty and never hold a comma, at most ten are
// kept and they are the first ten of the joined arguments, and the action
// comes from the first token alone.

#include "SetupCommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }

    std::vector<const char*> argv{"KorvaneSetupCustomAction64"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const SetupCommandLine line = SetupCommandLine::parse(static_cast<int>(argv.size()), argv.data());

    std::string joined;
    for (size_t i = 0; i < arguments.size(); ++i)
        joined += (i ? "," : "") + arguments[i];
    std::vector<std::string> expected;
    size_t start = 0;
    while (start <= joined.size() && expected.size() < SetupCommandLine::MaxTokens) {
        size_t comma = joined.find(',', start);
        if (comma == std::string::npos)
            comma = joined.size();
        if (comma > start)
            expected.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    if (line.tokens() != expected)
        std::abort();
    if (line.tokens().empty() && line.action() != SetupCommandLine::Action::None)
        std::abort();
    if (line.hidden() && (line.action() != SetupCommandLine::Action::Install || line.tokens().size() < 2))
        std::abort();

    const SetupCommandLine again = SetupCommandLine::parse(line.tokens());
    if (again.tokens() != line.tokens() || again.action() != line.action() || again.hidden() != line.hidden())
        std::abort();
    return 0;
}
