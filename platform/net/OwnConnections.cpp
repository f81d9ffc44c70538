#include "platform/net/OwnConnections.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Long enough for what the peer had on its way when the connection closed.
constexpr auto kLinger = 3s;
// A frame waits in the system's buffer for seconds at most, so a connection that ended this long ago is forgotten.
constexpr auto kMemory = 2min;

struct Connection {
    int socket = -1;
    TcpEnds ends;
    FrameTime opened;
    std::optional<FrameTime> released;
    // The last moment of its frames, once it has been released.
    FrameTime end = FrameTime::max();

    bool Joins(const TcpEnds& other) const { return ends == other || ends == other.Reversed(); }
};

class Registry {
public:
    void Claim(int socket, const TcpEnds& ends)
    {
        const std::lock_guard lock(m_mutex);
        Forget();
        const auto same = [&](const Connection& known) {
            return !known.released && known.socket == socket && known.ends == ends;
        };
        // A connection that the library uses again is claimed again.
        if (std::ranges::any_of(m_connections, same))
            return;
        const FrameTime now = std::chrono::system_clock::now();
        Release(socket, now);
        // Frames are stamped in whole microseconds, and the first of this connection may come within this one.
        m_connections.push_back({socket, ends, std::chrono::floor<std::chrono::microseconds>(now)});
    }

    void Release(int socket)
    {
        const std::lock_guard lock(m_mutex);
        Release(socket, std::chrono::system_clock::now());
    }

    bool IsOwn(const TcpEnds& ends, FrameTime time)
    {
        const std::lock_guard lock(m_mutex);
        return std::ranges::any_of(m_connections, [&](const Connection& connection) {
            return connection.Joins(ends) && time >= connection.opened && time <= connection.end;
        });
    }

    bool MayBeReused(FrameTime time) const { return time.time_since_epoch().count() <= m_lingerEnd.load(); }

    void NoteNewConnection(const TcpEnds& ends, FrameTime time)
    {
        const std::lock_guard lock(m_mutex);
        for (Connection& connection : m_connections) {
            if (connection.Joins(ends) && connection.released && time >= *connection.released)
                connection.end = std::min(connection.end, time);
        }
    }

private:
    void Release(int socket, FrameTime now)
    {
        for (Connection& connection : m_connections) {
            if (!connection.released && connection.socket == socket) {
                connection.released = now;
                connection.end = now + kLinger;
                m_lingerEnd = std::max(m_lingerEnd.load(), connection.end.time_since_epoch().count());
            }
        }
    }

    void Forget()
    {
        const auto before = std::chrono::system_clock::now() - kMemory;
        std::erase_if(m_connections, [before](const Connection& connection) { return connection.end < before; });
    }

    std::mutex m_mutex;
    std::vector<Connection> m_connections;
    std::atomic<FrameTime::rep> m_lingerEnd = FrameTime::min().time_since_epoch().count();
};

TcpEnds::Address AddressOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return MapIpv4(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr);
    TcpEnds::Address bytes;
    std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, bytes.size());
    return bytes;
}

std::uint16_t PortOf(const sockaddr_storage& address)
{
    // The port lies at the same place in both families.
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

} // namespace

// A library of the suite that the program loads holds a copy of this code, which has to use the program's registry.
extern "C" [[gnu::visibility("default")]] void* KestruneOwnConnections()
{
    static Registry registry;
    return &registry;
}

namespace {

Registry& TheRegistry()
{
    static Registry* const registry = [] {
        using Getter = void* (*)();
        auto* const program = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "KestruneOwnConnections"));
        return static_cast<Registry*>(program ? program() : KestruneOwnConnections());
    }();
    return *registry;
}

} // namespace

TcpEnds::Address MapIpv4(std::uint32_t address)
{
    TcpEnds::Address bytes{};
    bytes[10] = bytes[11] = 0xff;
    std::memcpy(&bytes[12], &address, sizeof address);
    return bytes;
}

std::optional<TcpEnds> EndsOfSocket(int socket)
{
    sockaddr_storage local{};
    sockaddr_storage remote{};
    socklen_t localSize = sizeof local;
    socklen_t remoteSize = sizeof remote;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        getpeername(socket, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0 ||
        (local.ss_family != AF_INET && local.ss_family != AF_INET6))
        return std::nullopt;
    return TcpEnds{AddressOf(local), PortOf(local), AddressOf(remote), PortOf(remote)};
}

namespace own_connections {

void ClaimSocket(int socket)
{
    if (const std::optional<TcpEnds> ends = EndsOfSocket(socket))
        TheRegistry().Claim(socket, *ends);
}

void ReleaseSocket(int socket)
{
    TheRegistry().Release(socket);
}

bool IsOwn(const TcpEnds& ends, FrameTime time)
{
    return TheRegistry().IsOwn(ends, time);
}

bool MayBeReused(FrameTime time)
{
    return TheRegistry().MayBeReused(time);
}

void NoteNewConnection(const TcpEnds& ends, FrameTime time)
{
    TheRegistry().NoteNewConnection(ends, time);
}

} // namespace own_connections
} // namespace platform
