/*
 * Turns the program's arguments into a capped token list and reads the action and the hidden flag
 * from its front; the argc/argv form only builds a vector for the other overload.
 */
#include "SetupCommandLine.h"

namespace {

// Folds ASCII letters only, whatever the locale. Both strings must end together, so "-installer"
// does not match "-install".
bool equalsNoCase(const std::string& text, const char* word)
{
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        char w = word[i];
        if (w >= 'A' && w <= 'Z')
            w = static_cast<char>(w - 'A' + 'a');
        if (c != w)
            return false;
    }
    return i == text.size() && !word[i];
}

} // namespace

SetupCommandLine SetupCommandLine::parse(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    // Index 0, the program's own name, is skipped.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    return parse(arguments);
}

SetupCommandLine SetupCommandLine::parse(const std::vector<std::string>& arguments)
{
    SetupCommandLine line;
    // Joining the arguments with "," puts a token boundary between any two.
    std::string token;
    auto flush = [&] {
        if (!token.empty() && line.m_tokens.size() < MaxTokens)
            line.m_tokens.push_back(token);
        // Cleared even when the token was dropped, so it cannot run into the next one.
        token.clear();
    };
    for (const std::string& argument : arguments) {
        for (char c : argument) {
            if (c == ',')
                flush();
            else
                token += c;
        }
        flush();
        if (line.m_tokens.size() == MaxTokens)
            break;
    }

    if (line.m_tokens.empty())
        return line;
    const std::string& first = line.m_tokens[0];
    if (equalsNoCase(first, "-install")) {
        line.m_action = Action::Install;
        // The size check comes first: "-install" alone has no second token to read.
        line.m_hidden = line.m_tokens.size() > 1 && equalsNoCase(line.m_tokens[1], "TRUE");
    } else if (equalsNoCase(first, "-uninstall")) {
        line.m_action = Action::Uninstall;
    } else if (equalsNoCase(first, "-checkUsb30")) {
        line.m_action = Action::CheckUsb30;
    }
    return line;
}
