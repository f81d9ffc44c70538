#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// The TCP connections that this program makes itself, so that its capture can tell its own traffic from the user's.
// A connection is claimed once it is established, before a byte of it is sent, and released before its socket closes.
namespace platform {

// Both ends of a TCP connection. An IPv4 address is held as the IPv6 address that is mapped from it.
struct TcpEnds {
    using Address = std::array<std::uint8_t, 16>;

    Address localAddress{};
    std::uint16_t localPort = 0;
    Address remoteAddress{};
    std::uint16_t remotePort = 0;

    bool operator==(const TcpEnds&) const = default;
    TcpEnds Reversed() const { return {remoteAddress, remotePort, localAddress, localPort}; }
};

// The system's clock, which stamps captured frames.
using FrameTime = std::chrono::system_clock::time_point;

// None for a socket that is not a connected TCP socket.
std::optional<TcpEnds> EndsOfSocket(int socket);
TcpEnds::Address MapIpv4(std::uint32_t address);

namespace own_connections {

// A socket that is not connected is not claimed. One that was closed unreleased is released when its number is claimed
// again.
void ClaimSocket(int socket);
void ReleaseSocket(int socket);

// Whether a frame that went between these two ends at that time belongs to a connection of this program, in either
// direction. It may be asked long after the connection was released.
bool IsOwn(const TcpEnds& ends, FrameTime time);
// After its release a connection's peer may still send for a while, but a new connection on the same ends, which its
// first frame announces, is another program's. These say when such a frame has to be reported, and take it.
bool MayBeReused(FrameTime time);
void NoteNewConnection(const TcpEnds& ends, FrameTime time);

} // namespace own_connections
} // namespace platform
