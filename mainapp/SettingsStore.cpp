#include "mainapp/SettingsStore.h"

#include "engine/settings/CurrentVersion.h"
#include "platform/core/Paths.h"

namespace {

constexpr std::string_view kNetAdapter = "Net Adapter";
constexpr std::string_view kLocation = "Location";
constexpr std::string_view kMaxTasks = "Max tasks";
constexpr std::uint32_t kDefaultMaxTasks = 5;
constexpr int kDefaultProxyPort = 8000;

struct Flag {
    std::string_view name;
    bool AppSettings::*field;
    bool fallback;
};

constexpr Flag kFlags[] = {
    {"Auto Detect", &AppSettings::AutoDetect, true}, {"Auto Run", &AppSettings::AutoRun, true},
    {"Auto Start", &AppSettings::AutoStart, false},  {"Auto Download", &AppSettings::AutoDownload, true},
    {"Play Sound", &AppSettings::PlaySound, true},   {"Auto Play", &AppSettings::AutoPlay, true},
};

} // namespace

AppSettings SettingsStore::Load(const std::string& programFolder)
{
    CRegistryKey key(kKestruneKey);
    AppSettings settings;
    settings.CurrentVersion = SUITE_VERSION;
    key.WriteString(kCurrentVersionValue, settings.CurrentVersion);

    settings.NetAdapter = key.ReadString(kNetAdapter, {}, AppSettings::kMaxAdapterLength);
    // The closing '/' comes on top of the longest location that the options accept. The save paths of tasks are
    // compared as text, so the folder is spelt as they are.
    settings.Location =
        platform::AsFolder(platform::NormalPath(key.ReadString(kLocation, {}, AppSettings::kMaxLocationLength + 1)));
    if (settings.Location.empty())
        settings.Location = programFolder + "Hobrin/";
    settings.MaxTasks = key.ReadDword(kMaxTasks, kDefaultMaxTasks);
    settings.Proxy = m_proxy.Read(key, kDefaultProxyPort);
    for (const Flag& flag : kFlags)
        settings.*flag.field = key.ReadBool(flag.name, flag.fallback);
    settings.ShutDown = key.ReadBool("Shut Down", true);
    return settings;
}

void SettingsStore::Save(const AppSettings& settings)
{
    CRegistryKey key(kKestruneKey);
    key.WriteString(kNetAdapter, settings.NetAdapter);
    key.WriteString(kLocation, settings.Location);
    key.WriteDword(kMaxTasks, settings.MaxTasks);
    m_proxy.Write(key, settings.Proxy);
    for (const Flag& flag : kFlags)
        key.WriteBool(flag.name, settings.*flag.field);
}
