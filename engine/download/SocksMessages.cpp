#include "engine/download/SocksMessages.h"

namespace {

constexpr char kSocks4Version = 4;
constexpr char kSocks5Version = 5;
constexpr char kLoginVersion = 1;
constexpr char kReserved = 0;
constexpr std::uint8_t kSocks4Granted = 90;
constexpr std::uint8_t kSocks5Granted = 0;
// The impossible address 0.0.0.1 tells the proxy that a host name follows.
constexpr std::uint32_t kNameFollows = 1;

template <typename T>
std::string BytesOf(const T& value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

std::string Counted(std::string_view text)
{
    return static_cast<char>(text.size()) + std::string(text);
}

std::string Terminated(std::string_view text)
{
    return std::string(text) + '\0';
}

struct AddressEncoder {
    std::string operator()(const in_addr& address) const { return BytesOf(SocksAddressType::Ipv4) + BytesOf(address); }
    std::string operator()(std::string_view name) const { return BytesOf(SocksAddressType::Name) + Counted(name); }
    std::string operator()(const in6_addr& address) const { return BytesOf(SocksAddressType::Ipv6) + BytesOf(address); }
};

std::string Encode(const Socks4Connect& request)
{
    return kSocks4Version + BytesOf(request.command) + BytesOf(htons(request.port)) + BytesOf(request.address) +
           Terminated(request.user);
}

std::string Encode(const Socks4aConnect& request)
{
    return Encode(Socks4Connect{request.command, request.port, {htonl(kNameFollows)}, request.user}) +
           Terminated(request.host);
}

std::string Encode(const Socks5Greeting& request)
{
    std::string methods;
    for (const SocksMethod method : request.methods)
        methods += BytesOf(method);
    return kSocks5Version + Counted(methods);
}

std::string Encode(const Socks5Authenticate& request)
{
    return kLoginVersion + Counted(request.user) + Counted(request.password);
}

std::string Encode(const Socks5Request& request)
{
    return kSocks5Version + BytesOf(request.command) + kReserved + std::visit(AddressEncoder(), request.address) +
           BytesOf(htons(request.port));
}

// Gives zeros once the connection has ended, so that a reply is read field by field and checked once.
class FieldReader {
public:
    explicit FieldReader(SockReader& reader) : m_reader(reader) {}

    bool Ended() const { return m_ended; }

    std::uint8_t Byte()
    {
        const std::optional<std::uint8_t> byte = m_ended ? std::nullopt : m_reader.GetChar();
        m_ended = !byte;
        return byte.value_or(0);
    }

    std::string Bytes(std::size_t count)
    {
        std::string bytes(count, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(Byte());
        return bytes;
    }

    std::uint16_t Port()
    {
        const std::uint8_t high = Byte();
        return static_cast<std::uint16_t>(high << 8 | Byte());
    }

    std::string Address(SocksAddressType type)
    {
        switch (type) {
        case SocksAddressType::Ipv4:
            return Bytes(sizeof(in_addr));
        case SocksAddressType::Name:
            return Bytes(Byte());
        case SocksAddressType::Ipv6:
            return Bytes(sizeof(in6_addr));
        }
        return {};
    }

private:
    SockReader& m_reader;
    bool m_ended = false;
};

} // namespace

std::string SocksEncodeRequest(const SocksRequest& request)
{
    return std::visit([](const auto& message) { return Encode(message); }, request);
}

bool SocksSendRequest(int socket, const SocksRequest& request, const SockWait& wait)
{
    const std::string bytes = SocksEncodeRequest(request);
    return SockSendAll(socket, bytes, wait) == bytes.size();
}

std::optional<SocksReply> SocksReadReply(SockReader& reader, SocksReplyKind kind)
{
    FieldReader fields(reader);
    SocksReply reply;
    reply.version = fields.Byte();
    reply.code = fields.Byte();
    if (kind == SocksReplyKind::Socks4 || kind == SocksReplyKind::Socks4a) {
        reply.port = fields.Port();
        reply.address = fields.Address(SocksAddressType::Ipv4);
    } else if (kind == SocksReplyKind::Socks5) {
        fields.Bytes(sizeof kReserved);
        reply.addressType = static_cast<SocksAddressType>(fields.Byte());
        if (reply.code == kSocks5Granted) {
            reply.address = fields.Address(reply.addressType);
            reply.port = fields.Port();
        }
    }
    if (fields.Ended())
        return std::nullopt;
    return reply;
}

bool SocksCheckReply(const SocksReply& reply, SocksReplyKind kind)
{
    switch (kind) {
    case SocksReplyKind::Socks4:
    case SocksReplyKind::Socks4a:
        return reply.code == kSocks4Granted;
    case SocksReplyKind::Socks5Method:
        return static_cast<SocksMethod>(reply.code) <= SocksMethod::Chap;
    case SocksReplyKind::Socks5Login:
    case SocksReplyKind::Socks5:
        return reply.code == kSocks5Granted;
    }
    return false;
}
