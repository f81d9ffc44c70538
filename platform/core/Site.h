#pragma once

#include <string>
#include <vector>

namespace platform {

// The publisher's addresses, from Site.ini beside the programs.
struct Site {
    std::string UpdateServer;
    std::vector<std::string> Publishers;
    std::string BannerPage;
    std::string ProbePage;
    std::string HomePage;
    std::string HelpPage;
    std::string SupportMail;

    static Site Load(const std::string& programFolder);

    // Empty when no update server is set.
    std::string ManifestUrl() const;
    std::string SupportMailUrl() const { return "mailto:" + SupportMail; }
};

} // namespace platform
