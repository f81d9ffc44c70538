#include "engine/download/SocksTunnel.h"

#include <algorithm>
#include <utility>

namespace {

RequestResult ReadyIf(const std::optional<std::uint8_t>& granted)
{
    return granted ? RequestResult::Ready : RequestResult::NetworkFailure;
}

} // namespace

SocksTunnel::SocksTunnel(int socket, SockReader& reader, SockWait wait, const ProxySettings& proxy, bool authenticate)
    : m_socket(socket), m_reader(reader), m_wait(std::move(wait)), m_proxy(proxy), m_authenticate(authenticate)
{}

RequestResult SocksTunnel::Open(const std::string& host, std::uint16_t port)
{
    if (std::max({m_proxy.user.size(), m_proxy.password.size(), host.size()}) > kMaxSocksText)
        return RequestResult::Fatal;
    return m_proxy.type == ProxyType::Socks5 ? OpenSocks5(host, port) : OpenSocks4(host, port);
}

RequestResult SocksTunnel::OpenSocks4(const std::string& host, std::uint16_t port)
{
    const std::optional<in_addr> address = SockResolve(host, m_wait.stop);
    const bool proxyResolves = m_proxy.type == ProxyType::Socks4a;
    if ((!address && !proxyResolves) || !ConnectToProxy())
        return RequestResult::NetworkFailure;
    if (address)
        return ReadyIf(Ask(Socks4Connect{SocksCommand::Connect, port, *address, m_proxy.user}, SocksReplyKind::Socks4));
    return ReadyIf(Ask(Socks4aConnect{SocksCommand::Connect, port, host, m_proxy.user}, SocksReplyKind::Socks4a));
}

RequestResult SocksTunnel::OpenSocks5(const std::string& host, std::uint16_t port)
{
    if (!ConnectToProxy())
        return RequestResult::NetworkFailure;
    if (const RequestResult login = LogIn(); login != RequestResult::Ready)
        return login;

    Socks5Request request{SocksCommand::Connect, host, port};
    if (const std::optional<in_addr> address = SockResolve(host, m_wait.stop))
        request.address = *address;
    return ReadyIf(Ask(request, SocksReplyKind::Socks5));
}

RequestResult SocksTunnel::LogIn()
{
    Socks5Greeting greeting{{SocksMethod::None}};
    if (m_authenticate)
        greeting.methods.push_back(SocksMethod::Password);
    const std::optional<std::uint8_t> code = Ask(greeting, SocksReplyKind::Socks5Method);
    if (!code)
        return RequestResult::NetworkFailure;

    const auto method = static_cast<SocksMethod>(*code);
    if (method == SocksMethod::None)
        return RequestResult::Ready;
    if (method != SocksMethod::Password || !m_authenticate)
        return RequestResult::Fatal;
    return ReadyIf(Ask(Socks5Authenticate{m_proxy.user, m_proxy.password}, SocksReplyKind::Socks5Login));
}

bool SocksTunnel::ConnectToProxy()
{
    return SockConnectHost(m_socket, m_proxy.address, static_cast<std::uint16_t>(m_proxy.port), m_wait);
}

std::optional<std::uint8_t> SocksTunnel::Ask(const SocksRequest& request, SocksReplyKind replyKind)
{
    if (!SocksSendRequest(m_socket, request, m_wait))
        return std::nullopt;
    const std::optional<SocksReply> reply = SocksReadReply(m_reader, replyKind);
    if (!reply || !SocksCheckReply(*reply, replyKind))
        return std::nullopt;
    return reply->code;
}
