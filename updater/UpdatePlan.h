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

// Appended to a file's URL and to its path, for the file's signature: the one downloaded, and the one kept beside the
// installed file. A file of the manifest never bears this ending.
inline constexpr char kSignatureSuffix[] = ".minisig";
inline std::string SignaturePath(const std::string& path)
{
    return path + kSignatureSuffix;
}

// None for an unknown keyword, for a name that is not a plain file name or is a signature's, and for a path that is
// too long.
std::optional<std::string> ResolveDestDir(const std::string& suiteFolder, std::string_view name,
                                          std::string_view destDir);

// Without its blanks. None when the file is missing or carries no version.
std::optional<std::string> GetInstalledFileVersion(const std::string& path);
// The same for the bytes of a file.
std::optional<std::string> VersionOf(std::string_view image);

// Compares the numbers in two versions, the first numbers first: "2.0.20070925" is older than "2.0.20080101", and
// "1, 0, 0, 9" than "1.0.0.10". Unless both hold numbers, neither is older.
bool IsOlderVersion(std::string_view version, std::string_view than);

// None when a file has no place to go, or is to be compared with a version that cannot be read. A stop request cuts
// the list short.
std::optional<std::vector<UpdateFileEntry>>
PlanUpdate(const std::string& suiteFolder, const std::vector<ManifestFile>& files, const std::stop_token& stop = {});
