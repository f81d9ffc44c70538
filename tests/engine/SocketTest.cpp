#include "tests/engine/DownloadFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Ports.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>

#include <array>
#include <future>

namespace {

using namespace std::chrono_literals;
using platform::UniqueFd;
using support::kPatience;
using support::ScriptedServer;
using testing::FieldsAre;
using testing::Optional;

// Outlasts the test, so only a stop can end it.
constexpr std::chrono::milliseconds kForever = 1h;

UniqueFd NewSocket()
{
    return SockCreate(AF_INET, SOCK_STREAM, 0);
}

UniqueFd BoundSocket(int type, std::uint16_t port)
{
    UniqueFd socket = SockCreate(AF_INET, type, 0);
    const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
    EXPECT_EQ(bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// Takes one connection, which it never reads, and leaves all later ones unanswered.
struct DeafServer {
    DeafServer()
    {
        listen(listener.Get(), 0);
        EXPECT_TRUE(SockConnectHost(client.Get(), "localhost", port.Number(), {kPatience}));
    }

    support::ReservedPort port;
    UniqueFd listener = BoundSocket(SOCK_STREAM, port.Number());
    UniqueFd client = NewSocket();
};

TEST(Socket, EveryWaitEndsByItsTimeOutOrByAStop)
{
    const std::string flood(32 << 20, 'x');
    std::array<char, 1> byte{};
    const std::function<bool(DeafServer&, const SockWait&)> operations[] = {
        [](DeafServer& server, const SockWait& wait) {
            return SockConnectHost(NewSocket().Get(), "127.0.0.1", server.port.Number(), wait);
        },
        [&](DeafServer& server, const SockWait& wait) {
            return SockRecvTimed(server.client.Get(), byte, wait).has_value();
        },
        [&](DeafServer& server, const SockWait& wait) {
            return SockSendAll(server.client.Get(), flood, wait) == flood.size();
        },
    };
    for (const auto& operation : operations) {
        DeafServer server;
        EXPECT_FALSE(operation(server, {50ms}));
        EXPECT_EQ(SockGetError(), ETIMEDOUT);

        std::stop_source stop;
        auto error = std::async(std::launch::async, [&] {
            return operation(server, {kForever, stop.get_token()}) ? 0 : SockGetError();
        });
        EXPECT_EQ(error.wait_for(50ms), std::future_status::timeout);
        stop.request_stop();
        EXPECT_EQ(error.get(), ECANCELED);
        EXPECT_EQ(SockGetError(), ETIMEDOUT) << "another thread's error";
    }
}

TEST(Socket, AStopEndsALookUpThatGetsNoAnswer)
{
    const support::TempFolder folder;
    const std::string settings = folder / "resolv.conf";
    support::WriteFile(settings, "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n");

    // The namespaces belong to this thread and to those that it starts.
    std::jthread([&] {
        ASSERT_EQ(unshare(CLONE_NEWNET | CLONE_NEWNS), 0);
        ASSERT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        ASSERT_EQ(mount(settings.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0);
        support::Run({"ip", "link", "set", "lo", "up"});
        const UniqueFd nameServer = BoundSocket(SOCK_DGRAM, 53);

        std::stop_source stop;
        auto address = std::async(std::launch::async, [&] { return SockResolve("video.example", stop.get_token()); });
        std::array<char, 512> query{};
        EXPECT_TRUE(SockRecvTimed(nameServer.Get(), query, {kPatience}));
        stop.request_stop();
        EXPECT_EQ(address.wait_for(kPatience), std::future_status::ready);
        EXPECT_FALSE(address.get());
    }).join();
}

TEST(Socket, APeerThatRefusesOrHasGoneIsAnErrorAndNoSignal)
{
    ASSERT_TRUE(SockStartup());
    EXPECT_FALSE(SockConnectHost(NewSocket().Get(), "127.0.0.1", support::ReservedPort().Number(), {kPatience}));
    EXPECT_EQ(SockGetError(), ECONNREFUSED);

    const support::ScriptedServer server([](auto&) {});
    const UniqueFd socket = NewSocket();
    ASSERT_TRUE(SockConnectHost(socket.Get(), "127.0.0.1", server.Port(), {kPatience}));
    EXPECT_TRUE(support::WaitUntil([&] { return SockSend(socket.Get(), "x") == -EPIPE; }));
}

TEST(Socket, ASpliceEndsAtOnceAtAnUrgentMarkAndAReceiveStepsOverIt)
{
    const support::ScriptedServer server([](ScriptedServer::Connection& client) {
        if (client.Write("ab") && client.WriteUrgent('!') && client.Write("cd"))
            client.Hold();
    });
    const UniqueFd socket = NewSocket();
    ASSERT_TRUE(SockConnectHost(socket.Get(), "127.0.0.1", server.Port(), {kPatience}));
    std::array<int, 2> pipe{};
    ASSERT_EQ(pipe2(pipe.data(), O_CLOEXEC | O_NONBLOCK), 0);
    const UniqueFd pipeOut(pipe[0]);
    const UniqueFd pipeIn(pipe[1]);

    std::stop_source stop;
    auto moved = std::async(std::launch::async, [&] {
        const std::optional<std::size_t> beforeMark = SockSpliceTimed(socket.Get(), pipeIn.Get(), 100, {kForever});
        const std::optional<std::size_t> atMark =
            SockSpliceTimed(socket.Get(), pipeIn.Get(), 100, {kForever, stop.get_token()});
        return std::pair(beforeMark, atMark ? 0 : SockGetError());
    });
    if (moved.wait_for(2s) != std::future_status::ready)
        stop.request_stop();
    EXPECT_EQ(moved.get(), std::pair(std::optional<std::size_t>(2), EWOULDBLOCK));

    std::array<char, 100> bytes{};
    EXPECT_EQ(read(pipeOut.Get(), bytes.data(), bytes.size()), 2);
    EXPECT_THAT(SockRecvTimed(socket.Get(), bytes, {kPatience}), Optional(2));
    EXPECT_EQ(std::string_view(bytes.data(), 2), "cd");
}

TEST(Socket, AGracefulCloseLetsThePeerFinish)
{
    std::promise<bool> written;
    const support::ScriptedServer server([&](auto& client) {
        client.Hold();
        written.set_value(client.Write(std::string(8 << 20, 'x')));
    });
    UniqueFd socket = NewSocket();
    ASSERT_TRUE(SockConnectHost(socket.Get(), "127.0.0.1", server.Port(), {kPatience}));
    EXPECT_TRUE(SockClose(std::move(socket), false));
    EXPECT_TRUE(written.get_future().get());
}

TEST(Socket, AGracefulCloseEndsWhileThePeerSendsOnAndOn)
{
    const support::ScriptedServer server([](ScriptedServer::Connection& client) {
        while (client.Write(std::string(1000, 'x')))
            std::this_thread::sleep_for(10ms);
    });
    UniqueFd socket = NewSocket();
    ASSERT_TRUE(SockConnectHost(socket.Get(), "127.0.0.1", server.Port(), {kPatience}));
    const int descriptor = socket.Get();
    auto closed = std::async(std::launch::async, [&] { return SockClose(std::move(socket), false); });
    const bool inTime = closed.wait_for(8s) == std::future_status::ready;
    if (!inTime)
        shutdown(descriptor, SHUT_RDWR);
    EXPECT_TRUE(inTime);
    EXPECT_TRUE(closed.get());
}

TEST(SockReader, ReadsLinesAcrossFills)
{
    SockReader reader = ReaderOf("abc\r\nabc\na\rb\nabcde\nabcdef\nend", 2);
    EXPECT_THAT(reader.GetLine(0), Optional(FieldsAre("", false)));
    for (const char* text : {"abc", "abc", "a\rb"})
        EXPECT_THAT(reader.GetLine(80), Optional(FieldsAre(text, true)));

    const SockReader::Line pieces[] = {{"abc", false}, {"de", true}, {"abc", false}, {"def", false}, {"", true}};
    for (const SockReader::Line& piece : pieces)
        EXPECT_THAT(reader.GetLine(3), Optional(FieldsAre(piece.text, piece.complete)));
    EXPECT_FALSE(reader.GetLine(80));
    EXPECT_FALSE(reader.GetChar());
}

TEST(SockReader, HandsOutWhatItHoldsAndFillsAllTheFreeSpace)
{
    const std::string bytes = support::RandomBytes(2100);
    SockReader reader = ReaderOf(bytes);
    EXPECT_EQ(reader.Read(700), bytes.substr(0, 700));
    EXPECT_EQ(reader.Read(5000), bytes.substr(700, 300));
    EXPECT_EQ(reader.Read(990), bytes.substr(1000, 990));
    EXPECT_EQ(reader.Fill(), 100);
    EXPECT_EQ(reader.Read(5000), bytes.substr(1990));
    EXPECT_EQ(reader.Read(5000), "");
}

} // namespace
