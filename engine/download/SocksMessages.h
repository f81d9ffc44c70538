#pragma once

#include "engine/download/SockReader.h"

#include <variant>

// The messages of SOCKS4, SOCKS4a, SOCKS5 (RFC 1928) and its login (RFC 1929).

// A text travels behind a length of one byte, so the caller keeps it within this.
inline constexpr std::size_t kMaxSocksText = 255;

enum class SocksCommand : std::uint8_t { Connect = 1, Bind = 2 };
enum class SocksMethod : std::uint8_t { None = 0, Gssapi = 1, Password = 2, Chap = 3 };
enum class SocksAddressType : std::uint8_t { Ipv4 = 1, Name = 3, Ipv6 = 4 };

struct Socks4Connect {
    SocksCommand command;
    std::uint16_t port;
    in_addr address;
    std::string_view user;
};

struct Socks4aConnect {
    SocksCommand command;
    std::uint16_t port;
    std::string_view host;
    std::string_view user;
};

struct Socks5Greeting {
    std::vector<SocksMethod> methods;
};

struct Socks5Authenticate {
    std::string_view user;
    std::string_view password;
};

struct Socks5Request {
    SocksCommand command;
    std::variant<in_addr, std::string_view, in6_addr> address;
    std::uint16_t port;
};

using SocksRequest = std::variant<Socks4Connect, Socks4aConnect, Socks5Greeting, Socks5Authenticate, Socks5Request>;

std::string SocksEncodeRequest(const SocksRequest& request);
bool SocksSendRequest(int socket, const SocksRequest& request, const SockWait& wait);

enum class SocksReplyKind { Socks4 = 33, Socks4a = 34, Socks5Method = 35, Socks5Login = 36, Socks5 = 37 };

struct SocksReply {
    std::uint8_t version = 0;
    // The chosen method in the reply to a greeting, otherwise the status.
    std::uint8_t code = 0;
    // Where the proxy is bound, as far as the reply tells. The address is in its bytes as they were sent.
    SocksAddressType addressType = SocksAddressType::Ipv4;
    std::string address;
    std::uint16_t port = 0;
};

// None when the connection ends before the reply does.
std::optional<SocksReply> SocksReadReply(SockReader& reader, SocksReplyKind kind);
// Whether the reply grants the step.
bool SocksCheckReply(const SocksReply& reply, SocksReplyKind kind);
