#include "tests/support/Ports.h"

#include "tests/support/Wait.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <random>

namespace support {
namespace {

constexpr std::uint16_t kFirstPort = 15000;
constexpr std::uint16_t kLastPort = 30000;

using SocketCall = int (*)(int, const sockaddr*, socklen_t);

// The socket, when binding or connecting it succeeds.
platform::UniqueFd Try(SocketCall call, int type, const std::string& address, std::uint16_t port)
{
    platform::UniqueFd socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    const sockaddr_in place{AF_INET, htons(port), {inet_addr(address.c_str())}};
    if (call(socket.Get(), reinterpret_cast<const sockaddr*>(&place), sizeof place) != 0)
        socket.Close();
    return socket;
}

} // namespace

ReservedPort::ReservedPort()
{
    std::random_device random;
    // The UDP port of the same number is the claim that other tests see.
    Await("a free port", [&] {
        m_number = std::uniform_int_distribution(kFirstPort, kLastPort)(random);
        m_claim = Try(bind, SOCK_DGRAM, "127.0.0.1", m_number);
        return m_claim && Try(bind, SOCK_STREAM, "127.0.0.1", m_number);
    });
}

void AwaitListener(const std::string& address, std::uint16_t port)
{
    Await("a server on port " + std::to_string(port),
          [&] { return static_cast<bool>(Try(connect, SOCK_STREAM, address, port)); });
}

} // namespace support
