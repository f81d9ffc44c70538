#include "engine/helpers/Shell.h"

#include "engine/helpers/RegistryKey.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace {

constexpr std::string_view kPlaceholder = "%s";
constexpr std::size_t kMaxDefaultLength = 259;

// The line is split into words first, so that nothing in the target can become an argument of its own.
std::vector<std::string> BrowserCommand(std::string_view line, const std::string& target)
{
    std::vector<std::string> command;
    std::istringstream words{std::string(line)};
    for (std::string word; words >> std::ws && words >> std::quoted(word, words.peek() == '\'' ? '\'' : '"');)
        command.push_back(word);
    if (command.empty())
        return command;

    const auto slot = std::find_if(command.begin() + 1, command.end(),
                                   [](const std::string& word) { return word.find(kPlaceholder) != word.npos; });
    if (slot == command.end())
        command.push_back(target);
    else
        slot->replace(slot->find(kPlaceholder), kPlaceholder.size(), target);
    return command;
}

// By convention BROWSER is a list of command lines, of which the first that can be executed is taken.
bool StartBrowser(const std::string& browsers, const std::string& target)
{
    return std::ranges::any_of(platform::Split(browsers, ":"), [&target](std::string_view line) {
        return platform::StartProgram(BrowserCommand(line, target));
    });
}

} // namespace

bool OpenUrl(const std::string& target)
{
    // Either program would read a leading '-' as an option.
    if (target.empty() || target.starts_with('-'))
        return false;
    const char* variable = std::getenv("BROWSER");
    const std::string browsers = variable ? variable : "";
    const auto fallBack = [browsers, target] { return StartBrowser(browsers, target); };
    return platform::StartProgram({"xdg-open", target}, fallBack) || fallBack();
}

std::optional<std::string> ReadRegDefault(platform::RegistryRoot root, std::string_view subkey)
{
    CRegistryKey key;
    if (!key.Open(root, subkey))
        return std::nullopt;
    return key.ReadString("", "", kMaxDefaultLength);
}
