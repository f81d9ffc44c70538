#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The name of a folder ends in '/', so that a file's name can be appended.
namespace platform {

// As they were at the first call: an update may replace the program's file while it runs.
const std::string& ProgramPath();
std::string ProgramFolder();

std::string HomeFolder();
std::string ConfigFolder();
// The home folder where the user has no folder for pictures.
std::string PicturesFolder();
// A folder for this user's locks, created when it is missing; empty when no private one can be had.
std::string RuntimeFolder();

std::string AsFolder(std::string_view path);
// The plainest spelling of a path, by its text alone: without "." and doubled '/', and with each ".." taken back.
std::string NormalPath(std::string_view path);

// "/a/b.c.flv" is the folder "/a/", the stem "b.c" and the extension ".flv". The results view the argument.
std::string_view FolderOf(std::string_view path);
std::string_view FileNameOf(std::string_view path);
std::string_view StemOf(std::string_view path);
std::string_view ExtensionOf(std::string_view path);

// The folder, as much of the stem as fits, and the ending: a path of at most `maxCharacters`, whose file name leaves
// `spareNameBytes` for the longest name that the file system takes. None when even folder and ending are too long.
std::optional<std::string> FitPath(std::string_view folder, std::string_view stem, std::string_view ending,
                                   std::size_t maxCharacters, std::size_t spareNameBytes = 0);

// A path made from a name with a number before its extension, or without one; none when it cannot be made.
using NumberedPath = std::function<std::optional<std::string>(std::optional<std::uint32_t> number)>;
// The path without a number when `isTaken` leaves it free, else the one with the first free number from `first` on.
std::optional<std::string> FindFreeNumberedPath(const NumberedPath& make, std::uint32_t first,
                                                const std::function<bool(const std::string&)>& isTaken);

} // namespace platform
