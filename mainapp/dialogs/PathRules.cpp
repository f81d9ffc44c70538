#include "mainapp/dialogs/PathRules.h"

#include "engine/download/DownloadProgress.h"
#include "engine/download/TaskRecord.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <climits>
#include <filesystem>

namespace {

bool CanBeListed(std::string_view text)
{
    return text.find('|') == std::string_view::npos && !platform::HasControlCharacter(text);
}

} // namespace

bool CheckPath(std::string_view path)
{
    return path.starts_with('/') && CanBeListed(path);
}

std::optional<std::string> JoinSavePath(std::string_view folder, std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos || !CanBeListed(name))
        return std::nullopt;
    // One file has many spellings, and the tasks' paths are compared as text.
    std::string path = platform::NormalPath(platform::AsFolder(folder).append(name));
    if (PartFilePath(name).size() > NAME_MAX || platform::CountCharacters(path) > TaskRecord::kMaxMadePathLength)
        return std::nullopt;
    return path;
}

std::uint64_t FreeSpace(std::string_view path)
{
    std::filesystem::path place(path);
    if (!place.is_absolute())
        return 0;
    std::error_code error;
    while (place.has_relative_path() && !std::filesystem::exists(place, error))
        place = place.parent_path();
    const std::filesystem::space_info space = std::filesystem::space(place, error);
    return error ? 0 : space.available;
}
