#include "tests/support/Proxies.h"

#include "platform/core/Text.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

namespace support {

std::string ProxyServer::WriteSettings(const std::string& text) const
{
    std::string path = m_folder / "proxy.conf";
    WriteFile(path, text);
    return path;
}

void ProxyServer::Start(const Command& command)
{
    m_process.emplace(command);
    AwaitListener("127.0.0.1", Port());
}

Tinyproxy::Tinyproxy(const std::string& user, const std::string& password)
{
    std::string settings = platform::Format("Listen 127.0.0.1\nPort %u\nTimeout 60\nLogLevel Connect\n", Port());
    if (!user.empty())
        settings += "BasicAuth " + user + " " + password + "\n";
    Start({"tinyproxy", "-d", "-c", WriteSettings(settings)});
}

SshSocks::SshSocks()
{
    for (const char* key : {"host", "user"})
        Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", InFolder(key)});
    // The server insists on this folder, which only its own service would otherwise make.
    std::filesystem::create_directories("/run/sshd");
    const std::string settings =
        WriteSettings(platform::Format("ListenAddress 127.0.0.1:%u\nHostKey %shost\n"
                                       "AuthorizedKeysFile %suser.pub\n"
                                       "StrictModes no\nUsePAM yes\nPidFile none\n",
                                       m_serverPort.Number(), InFolder("").c_str(), InFolder("").c_str()));
    m_server.emplace(Command{"/usr/sbin/sshd", "-D", "-e", "-f", settings});
    AwaitListener("127.0.0.1", m_serverPort.Number());

    const passwd* user = getpwuid(getuid());
    const Command options = {"BatchMode=yes", "IdentitiesOnly=yes", "StrictHostKeyChecking=no",
                             "UserKnownHostsFile=/dev/null", "ExitOnForwardFailure=yes"};
    Command command = {"ssh", "-N", "-vv", "-F", "/dev/null", "-i", InFolder("user")};
    for (const std::string& option : options)
        command.insert(command.end(), {"-o", option});
    command.insert(command.end(),
                   {"-D", platform::Format("127.0.0.1:%u", Port()), "-p", std::to_string(m_serverPort.Number()),
                    std::string(user ? user->pw_name : "root") + "@127.0.0.1"});
    Start(command);
}

Microsocks::Microsocks(const std::string& user, const std::string& password)
{
    Start({"microsocks", "-i", "127.0.0.1", "-p", std::to_string(Port()), "-u", user, "-P", password});
}

} // namespace support
