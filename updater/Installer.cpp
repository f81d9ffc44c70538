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

// Without the content, as far as the signature alone can tell.
bool Admits(const UpdateFileEntry& entry, const std::vector<std::string>& publishers, std::string_view signatureText,
            const std::optional<std::string>& content)
{
    const std::optional<platform::FileSignature> signature =
        platform::FileSignature::Read(signatureText, entry.Name, publishers);
    if (!signature || (content && !signature->Covers(*content)))
        return false;
    // A signature stays good for ever, so an old file with a known fault could be passed off as an update. The
    // signature kept beside the installed file tells which are older; a publisher goes back by signing afresh.
    const std::optional<std::string> kept = ReadDownload(SignaturePath(entry.DestinationPath), kLargestSignature);
    if (const std::optional<std::uint64_t> keptTime = kept ? platform::StatedSigningTime(*kept) : std::nullopt)
        return signature->SignedAt() >= *keptTime;
    // Else only a version can tell. The manifest has no say: anybody can serve one.
    if (!content)
        return true;
    const std::optional<std::string> installed = GetInstalledFileVersion(entry.DestinationPath);
    const std::optional<std::string> offered = VersionOf(*content);
    return !installed || !offered || !IsOlderVersion(*offered, *installed);
}

} // namespace

std::optional<std::string> ReadDownload(const std::string& path, std::uint64_t limit)
{
    const std::optional<platform::FileStatus> status = platform::GetFileStatus(path);
    return status && status->size <= limit ? platform::ReadFile(path) : std::nullopt;
}

bool SignatureAdmits(const UpdateFileEntry& entry, const std::vector<std::string>& publishers)
{
    const std::optional<std::string> signature = ReadDownload(SignaturePath(entry.DownloadPath), kLargestSignature);
    return signature && Admits(entry, publishers, *signature, std::nullopt);
}

bool MayInstall(const UpdateFileEntry& entry, const std::vector<std::string>& publishers)
{
    const std::optional<std::string> signature = ReadDownload(SignaturePath(entry.DownloadPath), kLargestSignature);
    const std::optional<std::string> content = ReadDownload(entry.DownloadPath, kLargestFile);
    return signature && content && Admits(entry, publishers, *signature, content);
}

bool InstallFile(const UpdateFileEntry& entry, const std::vector<std::string>& publishers)
{
    // Read once, so that the bytes that are verified are the bytes that are installed.
    const std::optional<std::string> content = ReadDownload(entry.DownloadPath, kLargestFile);
    const std::optional<std::string> signature = ReadDownload(SignaturePath(entry.DownloadPath), kLargestSignature);
    if (!content || !signature || !Admits(entry, publishers, *signature, content))
        return false;

    // Renaming also replaces a program that is running or a library that is loaded, which go on with the old file.
    const std::string folder(platform::FolderOf(entry.DestinationPath));
    platform::CreateFolderTree(folder);
    platform::RemoveAbandonedTemporaries(folder);
    // The signature first: were the file not to follow, the kept signature would refuse too much, never too little.
    const std::string keptPath = SignaturePath(entry.DestinationPath);
    const std::optional<std::string> kept = platform::ReadFile(keptPath);
    if (!platform::WriteFileAtomically(keptPath, *signature, platform::kPublicFile))
        return false;
    if (!platform::WriteFileAtomically(entry.DestinationPath, *content, PermissionsFor(entry, *content))) {
        if (kept)
            platform::WriteFileAtomically(keptPath, *kept, platform::kPublicFile);
        else
            platform::RemoveFile(keptPath);
        return false;
    }
    platform::RemoveFile(entry.DownloadPath);
    platform::RemoveFile(SignaturePath(entry.DownloadPath));

    return !entry.IsInstaller || platform::RunProgram({entry.DestinationPath}) == 0;
}
