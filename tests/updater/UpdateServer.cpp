#include "tests/updater/UpdateServer.h"

#include "platform/core/Text.h"

UpdateServer::UpdateServer(const support::Nginx& web) : m_web(web)
{
    WriteManifest();
}

void UpdateServer::Offer(const std::string& name, std::string_view content, const std::string& fileVersion,
                         const std::string& destDir, const std::string& folder)
{
    const std::string url = m_web.Serve(folder + name, content);
    m_web.Serve(folder + name + ".minisig", m_publisher.Sign(name, content));
    m_sections += platform::Format("[File %d]\nName=%s\nFileVersion=%s\nDestDir=%s\nURL=%s\n", m_count++, name.c_str(),
                                   fileVersion.c_str(), destDir.c_str(), url.c_str());
    WriteManifest();
}

void UpdateServer::WithdrawAll()
{
    m_sections.clear();
    m_count = 0;
    WriteManifest();
}

void UpdateServer::WriteSite(const std::string& suiteFolder, const std::optional<std::string>& publishers) const
{
    support::WriteFile(suiteFolder + "Site.ini", "[Site]\nUpdateServer=" + m_web.Url("/") +
                                                     "\nPublishers=" + publishers.value_or(m_publisher.PublicKey()));
}

void UpdateServer::WriteManifest() const
{
    m_web.Serve("/update/Kestrune/FLVVersion.ini",
                platform::Format("%s\n[Version]\nVersion=%s\nFileCount=%d\n", kVersion, kVersion, m_count) +
                    m_sections);
}
