#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The folders and names that a user may type for downloads. None may hold '|': such a file could never be handed to
// the player or the converter, whose lists are split there.

// Whether the text can name a download folder: an absolute path, which need not exist.
bool CheckPath(std::string_view path);

// The path of the named file in the folder, in its plainest spelling; none when the name is no plain file name, or is
// too long for a task or for its part file.
std::optional<std::string> JoinSavePath(std::string_view folder, std::string_view name);

// The bytes that this user may still write on the file system where the path is, or would be made; 0 when unknown.
std::uint64_t FreeSpace(std::string_view path);
