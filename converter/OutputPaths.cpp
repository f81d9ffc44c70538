#include "converter/OutputPaths.h"

#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "resources/converter/Strings.h"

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

OutputNamer::OutputNamer(StreamType streamType)
    : m_extension(streamType == StreamType::Audio ? kAudioExtension : kVideoExtension)
{}

std::string OutputNamer::MakeOutputPath(std::string_view folder, std::string_view input)
{
    const std::string base = std::string(folder).append(platform::StemOf(input));
    std::string path = base + m_extension;
    for (int number = 2; !m_taken.insert(path).second; ++number)
        path = base + platform::Format(" (%d)", number) + m_extension;
    return IsTooLong(path) ? std::string() : path;
}

std::string OutputNamer::Rename(std::string_view output)
{
    return output.empty() ? std::string() : MakeOutputPath(platform::FolderOf(output), output);
}

const char* FilterForOutput(std::string_view output)
{
    if (platform::EndsWithNoCase(output, kAudioExtension))
        return strings::kWmaFilter;
    return platform::EndsWithNoCase(output, kVideoExtension) ? strings::kWmvFilter : "";
}
