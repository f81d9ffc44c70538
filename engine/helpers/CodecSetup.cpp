#include "engine/helpers/CodecSetup.h"

#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

constexpr const char* kDecoderPlugin = "libgstlibav.so";
constexpr const char* kFlvPlugin = "libgstflv.so";

constexpr std::string_view kVideoDecoderKey = "Software\\GNU\\ffdshow";
constexpr std::string_view kAudioDecoderKey = "Software\\GNU\\ffdshow_audio";
constexpr std::size_t kMaxFolderLength = 259;

struct DecoderOption {
    std::string_view name;
    std::uint32_t value;
};

constexpr DecoderOption kVideoOptions[] = {
    {"flv1", 1}, {"multipleInstances", 0}, {"trayIcon", 0}, {"isBlacklist", 0}, {"isUseonlyin", 0},
};
constexpr DecoderOption kAudioOptions[] = {
    {"multipleInstances", 0}, {"trayIcon", 0}, {"isBlacklist", 0}, {"isUseonlyin", 0}, {"mp3", 6},
};

// GStreamer ignores the plain variable while the versioned one is set.
const char* SearchPathVariable()
{
    constexpr const char* kVersioned = "GST_PLUGIN_PATH_1_0";
    return std::getenv(kVersioned) ? kVersioned : "GST_PLUGIN_PATH";
}

bool RegisterInstalledDecoders()
{
    CRegistryKey key;
    if (!key.Open(CRegistryKey::Root::LocalMachine, kVideoDecoderKey))
        return false;
    const std::string folder = key.ReadString("pth", "", kMaxFolderLength);
    return !folder.empty() && RegisterServerDll(platform::AsFolder(folder) + kDecoderPlugin);
}

void WriteOptions(std::string_view subkey, std::span<const DecoderOption> options)
{
    CRegistryKey key(subkey, CRegistryKey::Root::CurrentUser);
    for (const DecoderOption& option : options)
        key.WriteDword(option.name, option.value);
}

} // namespace

void SetupCodecs(const std::string& programFolder)
{
    const std::string systemFolder = programFolder + "system/";
    if (!RegisterInstalledDecoders())
        RegisterServerDll(systemFolder + kDecoderPlugin);
    RegisterServerDll(systemFolder + kFlvPlugin);

    WriteOptions(kVideoDecoderKey, kVideoOptions);
    WriteOptions(kAudioDecoderKey, kAudioOptions);
}

bool RegisterServerDll(const std::string& path)
{
    const std::string folder(platform::FolderOf(path));
    // The search path has no way to quote its separator.
    if (!platform::IsFile(path) || folder.empty() || folder.find(':') != std::string::npos)
        return false;

    const char* variable = SearchPathVariable();
    const char* value = std::getenv(variable);
    const std::string searchPath = value ? value : "";
    if (std::ranges::count(platform::Split(searchPath, ":"), folder) > 0)
        return true;
    return setenv(variable, (searchPath.empty() ? folder : searchPath + ':' + folder).c_str(), 1) == 0;
}
