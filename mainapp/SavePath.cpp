#include "mainapp/SavePath.h"

#include "engine/download/PartFile.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <vector>

namespace {

constexpr std::string_view kExtension = ".flv";
constexpr char kReplacement = '_';

bool IsUnfitForName(std::string_view character)
{
    const char c = character.front();
    // A byte that is no part of a character would not survive being shown and handed on as text.
    const bool strayByte = character.size() == 1 && static_cast<unsigned char>(c) > SCHAR_MAX;
    return strayByte || platform::IsControl(c) || platform::IsBidiControl(character) || c == '/' || c == '\\' ||
           c == '|';
}

std::string SafeName(std::string_view name)
{
    // A name that begins with a dot would hide the file.
    std::string safe = name.starts_with('.') ? std::string(1, kReplacement) : std::string();
    while (!name.empty()) {
        const std::string_view character = platform::CutToCharacters(name, 1);
        safe += IsUnfitForName(character) ? std::string_view(&kReplacement, 1) : character;
        name.remove_prefix(character.size());
    }
    return safe;
}

// The names of the files in a folder, without their last extensions, in upper case where the folder ignores case.
std::vector<std::string> FileTitles(std::string_view folder, bool ignoreCase)
{
    std::vector<std::string> titles;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        if (!entry->is_directory(error)) {
            const std::string_view title = platform::StemOf(entry->path().native());
            titles.push_back(ignoreCase ? platform::FoldCase(title) : std::string(title));
        }
    }
    return titles;
}

} // namespace

std::string FileNameFromUrl(std::string_view url)
{
    if (platform::EndsWithNoCase(url, kExtension))
        return platform::FolderOf(url).empty() ? std::string() : SafeName(platform::FileNameOf(url));

    if (const std::size_t equals = url.find('='); equals != std::string_view::npos)
        url.remove_prefix(equals + 1);
    const auto end =
        std::ranges::find_if_not(url, [](char c) { return platform::IsLetter(c) || platform::IsDigit(c); });
    return SafeName(std::string(url.begin(), end).append(kExtension));
}

std::string PathInFolder(const std::string& path)
{
    const std::string folder(platform::FolderOf(path));
    platform::CreateFolderTree(folder);
    return folder + platform::FitNameToFolder(folder, platform::FileNameOf(path));
}

std::optional<std::string> FindFreePath(std::string_view path, std::uint32_t number,
                                        const std::function<bool(const std::string&)>& usedByTask)
{
    const bool ignoreCase = platform::FolderIgnoresCase(std::string(platform::FolderOf(path)));
    const std::vector<std::string> titles = FileTitles(platform::FolderOf(path), ignoreCase);
    const auto isTaken = [&](const std::string& candidate) {
        const std::string stem =
            ignoreCase ? platform::FoldCase(platform::StemOf(candidate)) : std::string(platform::StemOf(candidate));
        std::error_code error;
        return usedByTask(candidate) || std::filesystem::exists(candidate, error) ||
               std::ranges::any_of(titles, [&stem](const std::string& title) { return title.starts_with(stem); });
    };

    return platform::FindFreeNumberedPath(
        [path](std::optional<std::uint32_t> numbered) { return NumberedSavePath(path, numbered); }, number, isTaken);
}
