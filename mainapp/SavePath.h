#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The name under which an address is saved. It is safe to append to a folder, whatever the address holds.
std::string FileNameFromUrl(std::string_view url);

// Makes the path's folder, and gives the path with each character of the name that the folder refuses replaced.
std::string PathInFolder(const std::string& path);

// The path itself when it is free, else the path with the first free number from `number` on before its extension.
// A path is taken when `usedByTask` says so, or when the title of a file in its folder begins with its name, as the
// folder's file system compares names. The name is shortened as far as the record and the file system need; none when
// the folder leaves no room for one.
std::optional<std::string> FindFreePath(std::string_view path, std::uint32_t number,
                                        const std::function<bool(const std::string&)>& usedByTask);
