#pragma once

#include "updater/Manifest.h"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Which of a manifest's files an update brings, and where they go.

struct UpdateFileEntry {
    std::string Name;
    std::string DestinationPath;
    std::string DownloadPath;
    std::string Url;
    bool IsInstaller = false;
};

// Where the downloads wait to be installed.
std::string UpdateFolder(const std::string& suiteFolder);

// None for an unknown keyword, for a name that is not a plain file name, and for a path that is too long.
std::optional<std::string> ResolveDestDir(const std::string& suiteFolder, std::string_view name,
                                          std::string_view destDir);

// Without its blanks. None when the file is missing or carries no version.
std::optional<std::string> GetInstalledFileVersion(const std::string& path);

// None when a file has no place to go, or is to be compared with a version that cannot be read. A stop request cuts
// the list short.
std::optional<std::vector<UpdateFileEntry>>
PlanUpdate(const std::string& suiteFolder, const std::vector<ManifestFile>& files, const std::stop_token& stop = {});
