#include "engine/helpers/FileList.h"

#include "engine/helpers/StringFields.h"

#include <algorithm>

namespace {

constexpr std::string_view kSeparator = "||";

} // namespace

std::string FormatFileList(const std::vector<std::string>& paths)
{
    std::string list(kSeparator);
    for (const std::string& path : paths) {
        if (!path.empty() && StrFindFrom(path, kSeparator.front(), 0) == kNotFound)
            list.append(path).append(kSeparator);
    }
    return list;
}

std::optional<std::vector<std::string>> ParseFileList(const std::vector<std::string>& arguments,
                                                      std::string_view option)
{
    auto argument = std::ranges::find_if(arguments, [option](const auto& text) { return text.starts_with(option); });
    if (argument == arguments.end())
        return std::nullopt;

    std::string list = *argument;
    while (++argument != arguments.end())
        list.append(" ").append(*argument);
    list.erase(0, option.size() + 1);

    std::vector<std::string> paths;
    for (std::size_t i = 0, count = StrCountFields(list, kSeparator); i < count; ++i) {
        if (const std::string_view path = StrGetField(list, kSeparator, i); !path.empty())
            paths.emplace_back(path);
    }
    return paths;
}
