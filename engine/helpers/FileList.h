#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The list of files that Kestrune hands to the player and the converter: an option, then "||first||second||".

inline constexpr std::string_view kPlayerListOption = "-s";
inline constexpr std::string_view kConverterListOption = "-c";

// Leaves out empty paths, and those that hold '|': the reader would take them apart into other paths.
std::string FormatFileList(const std::vector<std::string>& paths);

// The paths in the arguments that follow the program's name; none when no argument begins with the option.
std::optional<std::vector<std::string>> ParseFileList(const std::vector<std::string>& arguments,
                                                      std::string_view option);
