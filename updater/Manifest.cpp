#include "updater/Manifest.h"

#include "engine/helpers/IniFile.h"

namespace {

std::optional<std::vector<ManifestFile>> ReadFiles(CIniFile& ini, std::int64_t count)
{
    std::vector<ManifestFile> files;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string section = "File " + std::to_string(i);
        if (!ini.HasSection(section))
            return std::nullopt;
        ini.SetSection(section);
        files.push_back(
            {ini.GetString("Name"), ini.GetString("FileVersion"), ini.GetString("DestDir"), ini.GetString("URL")});
    }
    return files;
}

} // namespace

Manifest ParseManifest(std::string_view text)
{
    CIniFile ini(platform::ProfileFile::Parse(text));
    ini.SetSection("Version");
    return {ini.GetString("Version"), ReadFiles(ini, ini.GetInt("FileCount"))};
}
