#include "updater/Installer.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/secure/Signature.h"

#include <elf.h>

namespace {

mode_t PermissionsFor(const UpdateFileEntry& entry, std::string_view content)
{
    if (const std::optional<platform::FileStatus> old = platform::GetFileStatus(entry.DestinationPath))
        return old->permissions;
    const bool program = entry.IsInstaller || content.starts_with(ELFMAG) || content.starts_with("#!");
    return program ? platform::kProgramFile : platform::kPublicFile;
}

} // namespace

std::optional<std::string> ReadDownload(const std::string& path, std::uint64_t limit)
{
    const std::optional<platform::FileStatus> status = platform::GetFileStatus(path);
    return status && status->size <= limit ? platform::ReadFile(path) : std::nullopt;
}

bool InstallFile(const UpdateFileEntry& entry, const std::vector<std::string>& publishers, bool mayBeOlder)
{
    // Read once, so that the bytes that are verified are the bytes that are installed.
    const std::optional<std::string> content = ReadDownload(entry.DownloadPath, kLargestFile);
    const std::string signaturePath = entry.DownloadPath + kSignatureSuffix;
    const std::optional<std::string> signature = ReadDownload(signaturePath, kLargestText);
    if (!content || !signature || !platform::VerifySignature(*content, entry.Name, *signature, publishers))
        return false;
    // A signature stays good for ever, so an old program with a known fault could be passed off as an update.
    const std::optional<std::string> installed = GetInstalledFileVersion(entry.DestinationPath);
    const std::optional<std::string> offered = VersionOf(*content);
    if (!mayBeOlder && installed && offered && IsOlderVersion(*offered, *installed))
        return false;

    // Renaming also replaces a program that is running or a library that is loaded, which go on with the old file.
    const std::string folder(platform::FolderOf(entry.DestinationPath));
    platform::CreateFolderTree(folder);
    platform::RemoveAbandonedTemporaries(folder);
    if (!platform::WriteFileAtomically(entry.DestinationPath, *content, PermissionsFor(entry, *content)))
        return false;
    platform::RemoveFile(entry.DownloadPath);
    platform::RemoveFile(signaturePath);

    return !entry.IsInstaller || platform::RunProgram({entry.DestinationPath}) == 0;
}
