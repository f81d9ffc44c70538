#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/Ports.h"
#include "tests/support/TempFolder.h"

#include <optional>
#include <string>

namespace support {

// A real proxy on 127.0.0.1.
class ProxyServer {
public:
    std::uint16_t Port() const { return m_port.Number(); }
    std::string Log() const { return m_process->Output(); }

protected:
    std::string WriteSettings(const std::string& text) const;
    std::string InFolder(std::string_view name) const { return m_folder / name; }
    void Start(const Command& command);

private:
    TempFolder m_folder;
    ReservedPort m_port;
    std::optional<ChildProcess> m_process;
};

// An HTTP proxy; with a user it demands a Basic login.
class Tinyproxy : public ProxyServer {
public:
    explicit Tinyproxy(const std::string& user = "", const std::string& password = "");
};

// SOCKS4, SOCKS4a and SOCKS5 without a login: the dynamic forwarding of an SSH client, through an SSH server of its
// own. Its log tells each request that it was given.
class SshSocks : public ProxyServer {
public:
    SshSocks();

private:
    ReservedPort m_serverPort;
    std::optional<ChildProcess> m_server;
};

// SOCKS5 with a login.
class Microsocks : public ProxyServer {
public:
    Microsocks(const std::string& user, const std::string& password);
};

} // namespace support
