#include "platform/net/OwnConnections.h"
#include "platform/core/UniqueFd.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace own = platform::own_connections;

struct Connected {
    platform::UniqueFd listener{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    platform::UniqueFd client{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};

    Connected()
    {
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        auto* const any = reinterpret_cast<sockaddr*>(&address);
        if (bind(listener.Get(), any, size) != 0 || listen(listener.Get(), 1) != 0 ||
            getsockname(listener.Get(), any, &size) != 0 || connect(client.Get(), any, size) != 0)
            throw std::runtime_error("no connection on loopback");
    }
};

platform::FrameTime Now()
{
    return std::chrono::system_clock::now();
}

TEST(OwnConnections, AFrameCountsByTheTimeItWasCapturedInBothDirections)
{
    Connected connection;
    const platform::TcpEnds ends = platform::EndsOfSocket(connection.client.Get()).value();
    const platform::FrameTime before = Now() - 1ms;
    own::ClaimSocket(connection.client.Get());
    const platform::FrameTime during = Now();
    std::this_thread::sleep_for(5ms);
    own::ReleaseSocket(connection.client.Get());
    connection.client.Close();

    EXPECT_FALSE(own::IsOwn(ends, before));
    for (const platform::TcpEnds& direction : {ends, ends.Reversed()})
        EXPECT_TRUE(own::IsOwn(direction, during));
    // What the peer still sends after the end is its own too, however late it is read.
    EXPECT_TRUE(own::MayBeReused(Now()));
    EXPECT_TRUE(own::IsOwn(ends.Reversed(), Now()));

    // A new connection on the same ends is another program's, from its first frame on.
    const platform::FrameTime reused = Now();
    own::NoteNewConnection(ends.Reversed(), reused);
    EXPECT_TRUE(own::IsOwn(ends, during));
    EXPECT_FALSE(own::IsOwn(ends, reused + 1us));
    EXPECT_FALSE(own::IsOwn(ends, Now() + 1h));
}

TEST(OwnConnections, OnlyAConnectedSocketIsClaimedAndANumberThatReturnsIsANewConnection)
{
    const platform::UniqueFd unconnected(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    EXPECT_FALSE(platform::EndsOfSocket(unconnected.Get()));

    auto first = std::make_unique<Connected>();
    const int number = first->client.Get();
    const platform::TcpEnds firstEnds = platform::EndsOfSocket(number).value();
    own::ClaimSocket(number);
    // Closed without a release.
    first.reset();
    const Connected second;
    ASSERT_EQ(second.client.Get(), number);
    const platform::FrameTime reclaimed = Now();
    own::ClaimSocket(number);
    EXPECT_FALSE(own::IsOwn(firstEnds, reclaimed + 1h));
    EXPECT_TRUE(own::IsOwn(platform::EndsOfSocket(number).value(), Now()));
}

} // namespace
