#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The action on the tool's command line. The arguments are joined with ","
// and split again at every ",", so "-install,TRUE" and "-install TRUE" agree;
// empty tokens are dropped and at most ten kept. Only the first two mean
// anything: the action (any letter case) and, for "-install", "TRUE" (any
// letter case) to hide the filter installer.
class SetupCommandLine
{
public:
    enum class Action { None, Install, Uninstall, CheckUsb30 };

    static constexpr size_t MaxTokens = 10;

    static SetupCommandLine parse(int argc, const char* const* argv);
    static SetupCommandLine parse(const std::vector<std::string>& arguments);

    const std::vector<std::string>& tokens() const { return m_tokens; }
    Action action() const { return m_action; }
    // "-install" with a second token "TRUE": the filter installer runs hidden.
    bool hidden() const { return m_hidden; }

private:
    std::vector<std::string> m_tokens;
    Action m_action = Action::None;
    bool m_hidden = false;
};
