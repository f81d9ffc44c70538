#include "platform/net/HttpResponse.h"
#include "platform/net/Adapters.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

#include <future>

namespace {

using namespace std::chrono_literals;
using platform::HttpResponse;
using support::ScriptedServer;

TEST(HttpResponse, FetchesABoundedDocumentThroughRedirects)
{
    const support::Nginx server({.directives = R"(
        location = /old { return 302 /new/page.html; }
        location = /loop { return 302 /loop; }
        location = /local { return 302 file:///etc/passwd; })"});
    const std::string page = support::RandomBytes(300'000);
    const std::string url = server.Serve("/new/page.html", page);

    const auto document = platform::FetchDocument(server.Url("/old"), page.size(), {});
    ASSERT_TRUE(document);
    EXPECT_EQ(document->status, 200);
    EXPECT_EQ(document->finalUrl, url);
    EXPECT_TRUE(document->body == page);

    const ScriptedServer keepsAlive(ScriptedServer::Replies(
        {support::HttpReply("301 Moved", "", "Location: ?page=2\r\n"), support::HttpReply("200 OK", page)}, true));
    const auto start = std::chrono::steady_clock::now();
    const auto second = platform::FetchDocument(keepsAlive.Url("/a b?page=1"), page.size(), {});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "waited for the server to close";
    ASSERT_TRUE(second);
    EXPECT_EQ(second->finalUrl, keepsAlive.Url("/a%20b?page=2"));
    EXPECT_TRUE(second->body == page);

    EXPECT_FALSE(platform::FetchDocument(url, page.size() - 1, {}));
    for (const std::string& refused :
         {server.Url("/missing"), server.Url("/loop"), server.Url("/local"), std::string("file:///etc/passwd")})
        EXPECT_FALSE(platform::FetchDocument(refused, page.size(), {})) << refused;
}

TEST(HttpResponse, KnowsAWholeBodyFromACutOne)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", "abc"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", {}},
        {"HTTP/1.0 200 OK\r\n\r\nabc", "abc"},
        {"HTTP/1.1 200 OK\r\nContent-Le", {}},
        {"HTTP/1.1 103 Hints\r\nContent-Length: 1\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab", "ab"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 1\r\n\r\n2\r\nab\r\n0\r\n\r\n", "ab"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n", {}},
    };
    for (const auto& [reply, body] : cases) {
        const ScriptedServer server(ScriptedServer::Replies({reply}));
        EXPECT_EQ(HttpResponse(server.Url("/"), {}, {}).ReadUpTo(100), body) << reply;
    }
}

TEST(HttpResponse, GivesUpOnAHeaderThatNeverEnds)
{
    const ScriptedServer server([](ScriptedServer::Connection& client) {
        client.Write("HTTP/1.1 200 OK\r\n");
        while (client.Write("X: y\r\n"))
            std::this_thread::sleep_for(20ms);
    });
    const HttpResponse response(server.Url("/"), {.receiveTimeout = 200ms}, {});
    EXPECT_FALSE(response.IsOpen());
    EXPECT_EQ(response.Error(), "Timeout was reached");
}

// Every name server is silent, and so is an address on the adapter's link.
class DeadNetwork : public testing::Test {
protected:
    DeadNetwork()
    {
        support::Run({"ip", "neighbour", "add", "192.0.2.9", "lladdr", "02:00:00:00:00:09", "dev", m_network.kAdapter});
        for (const std::uint32_t address : platform::ListDnsServers())
            support::Run({"ip", "address", "replace", platform::FormatAddress(address), "dev", "lo"});
        const sockaddr_in place{AF_INET, htons(53)};
        EXPECT_EQ(bind(m_nameServer.Get(), reinterpret_cast<const sockaddr*>(&place), sizeof place), 0);
        setenv("RES_OPTIONS", "timeout:30 attempts:5", 1);
    }

    const std::pair<std::string, platform::HttpStage> m_waits[2] = {
        {"http://video.example/", platform::HttpStage::ResolvingName},
        {"http://192.0.2.9/", platform::HttpStage::Connecting},
    };

private:
    support::NetworkNamespace m_network;
    platform::UniqueFd m_nameServer{socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
};

TEST_F(DeadNetwork, AStopOrTheTimeOutEndsTheLookUpAndTheConnect)
{
    for (const auto& wait : m_waits) {
        std::atomic<platform::HttpStage> stage{};
        std::stop_source stop;
        auto opened = std::async(std::launch::async, [&] {
            const auto onStage = [&stage](platform::HttpStage next, std::string_view) { stage = next; };
            return HttpResponse(wait.first, {.connectTimeout = 1h, .onStage = onStage}, stop.get_token()).IsOpen();
        });
        EXPECT_TRUE(support::WaitUntil([&] { return stage == wait.second; })) << wait.first;
        stop.request_stop();
        ASSERT_EQ(opened.wait_for(20s), std::future_status::ready) << wait.first;
        EXPECT_FALSE(opened.get());

        opened = std::async(std::launch::async,
                            [&] { return HttpResponse(wait.first, {.connectTimeout = 100ms}, {}).IsOpen(); });
        ASSERT_EQ(opened.wait_for(20s), std::future_status::ready) << wait.first;
        EXPECT_FALSE(opened.get());
    }
}

} // namespace
