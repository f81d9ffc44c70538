#include "tests/support/Proxies.h"

#include "platform/core/Text.h"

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

Danted::Danted()
{
    const std::string path = WriteSettings(platform::Format(R"(
        logoutput: stderr
        internal: 127.0.0.1 port = %u
        external: 127.0.0.1
        clientmethod: none
        socksmethod: none
        client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }
        socks pass {
            from: 127.0.0.0/8 to: 127.0.0.0/8
            log: connect
        }
        )",
                                                            Port()));
    Start({"danted", "-f", path, "-p", path + ".pid"});
}

Microsocks::Microsocks(const std::string& user, const std::string& password)
{
    Start({"microsocks", "-i", "127.0.0.1", "-p", std::to_string(Port()), "-u", user, "-P", password});
}

} // namespace support
