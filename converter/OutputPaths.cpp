#include "converter/OutputPaths.h"

#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "resources/converter/Strings.h"

#include <algorithm>

namespace {

constexpr std::string_view kOutputFolderValue = "Output files";
constexpr std::string_view kAudioExtension = ".wma";
constexpr std::string_view kVideoExtension = ".wmv";

} // namespace

bool IsTooLong(std::string_view path)
{
    return platform::CountCharacters(path) > kMaxMediaPath;
}

std::string SetupOutputFolder(const std::string& programFolder)
{
    CRegistryKey key(kTarnwickKey);
    std::string folder = key.ReadString(kOutputFolderValue, {}, kMaxMediaPath);
    if (folder.empty()) {
        folder = programFolder + "Output Files/";
        key.WriteString(kOutputFolderValue, folder);
    }
    platform::CreateFolder(folder);
    return folder;
}

void SetDefaultOutputFolder(const std::string& folder)
{
    CRegistryKey(kTarnwickKey).WriteString(kOutputFolderValue, folder);
    platform::CreateFolder(folder);
}

bool WrittenFiles::Has(std::string_view path) const
{
    return std::ranges::any_of(files, [path](const File& file) {
        return file.path == path && platform::GetFileIdentity(file.path) == file.identity;
    });
}

void WrittenFiles::Note(const std::string& path)
{
    std::erase_if(files, [&path](const File& file) { return file.path == path; });
    if (const std::optional<platform::FileIdentity> identity = platform::GetFileIdentity(path))
        files.push_back({path, *identity});
}

void WrittenFiles::Prune()
{
    std::erase_if(files, [](const File& file) { return platform::GetFileIdentity(file.path) != file.identity; });
}

OutputNamer::OutputNamer(StreamType streamType)
    : m_extension(streamType == StreamType::Audio ? kAudioExtension : kVideoExtension)
{}

bool OutputNamer::IsFree(const std::string& path, const WrittenFiles& own) const
{
    return !m_taken.contains(path) && (!platform::PathExists(path) || own.Has(path));
}

std::string OutputNamer::MakeOutputPath(std::string_view folder, std::string_view input, const WrittenFiles& own)
{
    return FreePath(folder, platform::StemOf(input), m_extension, own);
}

std::string OutputNamer::Rename(std::string_view output, const WrittenFiles& own)
{
    return output.empty() ? std::string() : MakeOutputPath(platform::FolderOf(output), output, own);
}

std::string OutputNamer::MakeFree(const std::string& path, const WrittenFiles& own)
{
    const std::string folder(platform::FolderOf(path));
    std::string accepted = folder + platform::FitNameToFolder(folder, platform::FileNameOf(path));
    if (IsFree(accepted, own)) {
        m_taken.insert(accepted);
        return accepted;
    }
    return FreePath(folder, platform::StemOf(accepted), platform::ExtensionOf(accepted), own);
}

std::string OutputNamer::FreePath(std::string_view folder, std::string_view stem, std::string_view extension,
                                  const WrittenFiles& own)
{
    // A made name may be shortened, as no one chose it; what an input of the longest length becomes still fits.
    const std::string accepted = platform::FitNameToFolder(std::string(folder), stem);
    const auto fitted = [&](std::optional<std::uint32_t> number) {
        const std::string ending = (number ? platform::Format(" (%u)", *number) : std::string()).append(extension);
        return platform::FitPath(folder, accepted, ending, kMaxMediaPath);
    };
    const auto isTaken = [&](const std::string& path) { return !IsFree(path, own); };
    const std::optional<std::string> path = platform::FindFreeNumberedPath(fitted, 2, isTaken);
    if (!path)
        return {};
    m_taken.insert(*path);
    return *path;
}

const char* FilterForOutput(std::string_view output)
{
    if (platform::EndsWithNoCase(output, kAudioExtension))
        return strings::kWmaFilter;
    return platform::EndsWithNoCase(output, kVideoExtension) ? strings::kWmvFilter : "";
}
