#include "tests/support/UserSession.h"

#include "engine/helpers/IniFile.h"
#include "platform/core/Paths.h"

namespace support {

UserSession::UserSession(const Desktop::Options& options, const std::string& serverDirectives)
    : server(network.OnServerSide([&] {
          return Nginx({serverDirectives, NetworkNamespace::kServerAddress, 80});
      })),
      desktop(options)
{
    SetSite("ProbePage", server.Url("/"));
    CRegistryKey settings = Settings();
    settings.WriteString("Net Adapter", NetworkNamespace::kAdapter);
    settings.WriteBool("Auto Detect", false);
    settings.WriteBool("Auto Play", false);
}

ChildProcess& UserSession::LaunchKestrune()
{
    m_kestrune.reset();
    const std::string user = std::to_string(kUser);
    const std::string launcher = suite / "KestruneLauncher";
    // In this order, since a change of owner takes a file's capabilities away.
    Run({"chown", "-R", user + ":" + user, platform::HomeFolder(), suite.Path()});
    Run({"setcap", "cap_net_raw+p", launcher});
    return m_kestrune.emplace(Command{"setpriv", "--reuid", user, "--regid", user, "--clear-groups", launcher});
}

ChildProcess& UserSession::StartKestrune()
{
    ChildProcess& kestrune = LaunchKestrune();
    desktop.Find("Option");
    desktop.FindWindow("Kestrune");
    return kestrune;
}

void UserSession::SetSite(std::string_view key, std::string_view value) const
{
    CIniFile(suite / "Site.ini", "Site").WriteString(key, value);
}

void UserSession::Browse(const std::string& url) const
{
    Run({"curl", "--silent", "--show-error", "--fail", "--range", "0-999", "--output", "/dev/null", url});
}

} // namespace support
