#pragma once

#include "updater/UpdatePlan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Appended to a file's URL and to its download path.
inline constexpr char kSignatureSuffix[] = ".minisig";

// A download is read whole, and its size is the server's choice.
inline constexpr std::uint64_t kLargestText = 1 << 20;
inline constexpr std::uint64_t kLargestFile = 1 << 30;
std::optional<std::string> ReadDownload(const std::string& path, std::uint64_t limit);

// Puts a download in its place if one of the publishers has signed it, and runs it if it is the installer. A file
// older than the one in its place is refused, unless the update is meant to go back to an older version. A failure
// before that leaves the destination and the download as they were.
bool InstallFile(const UpdateFileEntry& entry, const std::vector<std::string>& publishers, bool mayBeOlder = false);
