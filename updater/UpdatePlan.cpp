#include "updater/UpdatePlan.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/secure/FileVersion.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

using platform::EqualsNoCase;

constexpr std::size_t kMaxPathLength = 259;
constexpr std::size_t kMaxFileVersionLength = 255;
constexpr std::string_view kInstallerName = "WinPcap.exe";

constexpr std::pair<std::string_view, std::string_view> kSubfolders[] = {
    {"TARGETDIR", ""},
    {"WINSYSDIR", "system/"},
    {"WINSYSDIR\\drivers", "system/drivers/"},
};

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           !platform::HasControlCharacter(name) && !platform::EndsWithNoCase(name, kSignatureSuffix);
}

std::optional<std::string> PathIn(std::string folder, std::string_view name)
{
    std::string path = std::move(folder.append(name));
    if (!IsPlainFileName(name) || platform::CountCharacters(path) > kMaxPathLength)
        return std::nullopt;
    return path;
}

// None when that cannot be told.
std::optional<bool> IsDue(std::string_view fileVersion, const std::string& path)
{
    if (EqualsNoCase(fileVersion, "TRUE"))
        return true;
    if (EqualsNoCase(fileVersion, "FALSE"))
        return false;
    const std::optional<std::string> installed = GetInstalledFileVersion(path);
    if (!installed)
        return std::nullopt;
    return *installed != fileVersion;
}

} // namespace

std::string UpdateFolder(const std::string& suiteFolder)
{
    return suiteFolder + "Update/";
}

std::optional<std::string> ResolveDestDir(const std::string& suiteFolder, std::string_view name,
                                          std::string_view destDir)
{
    for (const auto& [keyword, subfolder] : kSubfolders) {
        if (EqualsNoCase(destDir, keyword))
            return PathIn(suiteFolder + std::string(subfolder), name);
    }
    return std::nullopt;
}

std::optional<std::string> GetInstalledFileVersion(const std::string& path)
{
    return VersionOf(platform::ReadFile(path).value_or(""));
}

std::optional<std::string> VersionOf(std::string_view image)
{
    const std::optional<std::string_view> text = platform::FindFileVersion(image);
    if (!text)
        return std::nullopt;
    std::string version(platform::CutToCharacters(*text, kMaxFileVersionLength));
    std::erase(version, ' ');
    return version;
}

bool IsOlderVersion(std::string_view version, std::string_view than)
{
    const auto numbers = [](std::string_view text) {
        std::vector<std::string_view> found;
        for (auto digit = std::ranges::find_if(text, platform::IsDigit); digit != text.end();) {
            const auto end = std::find_if_not(digit, text.end(), platform::IsDigit);
            std::string_view number(digit, end);
            // Leading zeros say nothing, and without them the longer number is the larger.
            number.remove_prefix(std::min(number.find_first_not_of('0'), number.size() - 1));
            found.push_back(number);
            digit = std::find_if(end, text.end(), platform::IsDigit);
        }
        return found;
    };
    const auto byValue = [](std::string_view a, std::string_view b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    const std::vector<std::string_view> own = numbers(version);
    const std::vector<std::string_view> other = numbers(than);
    if (own.empty() || other.empty())
        return false;
    // A number that is missing counts as 0.
    for (std::size_t i = 0; i < std::max(own.size(), other.size()); ++i) {
        const std::string_view a = i < own.size() ? own[i] : "0";
        const std::string_view b = i < other.size() ? other[i] : "0";
        if (a != b)
            return byValue(a, b);
    }
    return false;
}

std::optional<std::vector<UpdateFileEntry>>
PlanUpdate(const std::string& suiteFolder, const std::vector<ManifestFile>& files, const std::stop_token& stop)
{
    std::vector<UpdateFileEntry> entries;
    std::unordered_set<std::string> destinations;
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (stop.stop_requested())
            break;
        const ManifestFile& file = files[index];
        const std::optional<std::string> destination = ResolveDestDir(suiteFolder, file.Name, file.DestDir);
        // One name may go into several folders, so each download takes its file's place in the list into its name.
        const std::optional<std::string> download =
            PathIn(UpdateFolder(suiteFolder), std::to_string(index) + '-' + file.Name);
        // A manifest that offers two files for one place cannot be followed.
        if (!destination || !download || !destinations.insert(platform::NameKey(*destination)).second)
            return std::nullopt;
        const std::optional<bool> due = IsDue(file.FileVersion, *destination);
        if (!due.has_value())
            return std::nullopt;
        if (*due)
            entries.push_back({file.Name, *destination, *download, file.Url, EqualsNoCase(file.Name, kInstallerName)});
    }
    return entries;
}
