#include "platform/core/Site.h"

#include "platform/core/Paths.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/Text.h"

namespace platform {

Site Site::Load(const std::string& programFolder)
{
    const ProfileFile file = ProfileFile::Load(programFolder + "Site.ini");
    const auto read = [&file](std::string_view key, std::string_view fallback = {}) {
        return std::string(file.Get("Site", key).value_or(fallback));
    };

    Site site{
        .UpdateServer = read("UpdateServer"),
        .BannerPage = read("BannerPage"),
        .ProbePage = read("ProbePage", "http://example.com/"),
        .HomePage = read("HomePage", "http://www.orvanel.example/"),
        .HelpPage = read("HelpPage", "http://www.orvanel.example/kestrune/help/"),
        .SupportMail = read("SupportMail", "support@orvanel.example"),
    };
    const std::string publishers = read("Publishers");
    for (const std::string_view field : Split(publishers, ",")) {
        if (const std::string_view key = Trim(field); !key.empty())
            site.Publishers.emplace_back(key);
    }
    return site;
}

std::string Site::ManifestUrl() const
{
    return UpdateServer.empty() ? std::string() : AsFolder(UpdateServer) + "update/Kestrune/FLVVersion.ini";
}

} // namespace platform
