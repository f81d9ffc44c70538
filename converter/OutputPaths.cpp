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
    // A made name may be shortened, as no one chose it; what an input of the longest length becomes still fits.
    const auto fitted = [&](std::string_view suffix) {
        return platform::FitPath(folder, platform::StemOf(input), std::string(suffix).append(m_extension),
                                 kMaxMediaPath)
            .value_or(std::string());
    };
    std::string path = fitted({});
    for (int number = 2; !path.empty() && !m_taken.insert(path).second; ++number)
        path = fitted(platform::Format(" (%d)", number));
    return path;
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
