#pragma once

#include "engine/download/ProxySettings.h"
#include "engine/download/RequestResult.h"
#include "engine/download/SocksMessages.h"

// The handshakes that make a fresh socket lead through a SOCKS proxy to a server.
class SocksTunnel {
public:
    SocksTunnel(int socket, SockReader& reader, SockWait wait, const ProxySettings& proxy, bool authenticate);

    RequestResult Open(const std::string& host, std::uint16_t port);

private:
    RequestResult OpenSocks4(const std::string& host, std::uint16_t port);
    RequestResult OpenSocks5(const std::string& host, std::uint16_t port);
    RequestResult LogIn();
    bool ConnectToProxy();
    // The code of a reply that grants the request.
    std::optional<std::uint8_t> Ask(const SocksRequest& request, SocksReplyKind replyKind);

    int m_socket;
    SockReader& m_reader;
    SockWait m_wait;
    const ProxySettings& m_proxy;
    bool m_authenticate;
};
