#pragma once

#include "updater/UpdatePlan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A download is read whole, and its size is the server's choice.
inline constexpr std::uint64_t kLargestText = 1 << 20;
// Room for the longest comments that minisign writes.
inline constexpr std::uint64_t kLargestSignature = 16 << 10;
inline constexpr std::uint64_t kLargestFile = 1 << 30;
std::optional<std::string> ReadDownload(const std::string& path, std::uint64_t limit);

// Whether the signature downloaded for the entry lets its file in, as far as that can be told before the file is
// fetched: one of the publishers signed it for this name, and not before the installed file's kept signature.
bool SignatureAdmits(const UpdateFileEntry& entry, const std::vector<std::string>& publishers);
// Whether the download is what that signature covers, and may replace the file in its place.
bool MayInstall(const UpdateFileEntry& entry, const std::vector<std::string>& publishers);

// Puts a download in its place if it may be installed, keeps its signature beside it, and runs it if it is the
// installer. A failure before that leaves the destination, its kept signature and the download as they were.
bool InstallFile(const UpdateFileEntry& entry, const std::vector<std::string>& publishers);
