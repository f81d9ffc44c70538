#pragma once

#include "tests/support/Nginx.h"
#include "tests/support/Publisher.h"

#include <string>

// A publisher who offers one version on a web server.
class UpdateServer {
public:
    static constexpr char kVersion[] = "2.0.20080925";

    explicit UpdateServer(const support::Nginx& web);

    // Signs the file, serves it in `folder` and lists it in the manifest.
    void Offer(const std::string& name, std::string_view content, const std::string& fileVersion = "TRUE",
               const std::string& destDir = "TARGETDIR", const std::string& folder = "/");
    // Lists no file any more.
    void WithdrawAll();
    // Makes the suite in that folder ask this server, and accept these keys or else the server's own.
    void WriteSite(const std::string& suiteFolder, const std::optional<std::string>& publishers = {}) const;

    const support::Publisher& Publisher() const { return m_publisher; }

private:
    void WriteManifest() const;

    const support::Nginx& m_web;
    support::Publisher m_publisher;
    std::string m_sections;
    int m_count = 0;
};
