#include "engine/capture/HttpProbe.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using support::NetworkNamespace;
using support::ScriptedServer;

const std::uint32_t kLoopback = inet_addr("127.0.0.1");

TEST(HttpProbe, SplitsAUrl)
{
    const std::pair<std::string, CHttpProbe::Url> cases[] = {
        {"http://my-host.example:81/A/b?c", {"HTTP", "MY-HOST.EXAMPLE", "/A/b?c", 81}},
        {"host/Page", {"HTTP", "HOST", "/Page", 80}},
        {"https://host", {"HTTPS", "HOST", "", 80}},
        {"http://" + std::string(300, 'h') + std::string(2000, '/'),
         {"HTTP", std::string(255, 'H'), std::string(1023, '/'), 80}},
    };
    for (const auto& [url, parts] : cases)
        EXPECT_EQ(CHttpProbe::SplitUrl(url), parts) << url;
}

TEST(HttpProbe, PostsLikeABrowserAndSplitsTheAnswer)
{
    const ScriptedServer server([](ScriptedServer::Connection& client) {
        client.ReadUntil("a=1");
        client.Write("HTTP/1.0 500 Oops\nA: b\n\r\nfirst\n\nsecond\0third"s);
    });
    const std::string place = "://localhost:" + std::to_string(server.Port());
    EXPECT_FALSE(CHttpProbe().Fetch(kLoopback, "https" + place, {}));

    const auto result = CHttpProbe().Fetch(kLoopback, "http" + place, {}, "a=1").value();
    EXPECT_EQ(result.request,
              "POST / HTTP/1.0\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
              "application/vnd.ms-excel, application/msword, application/vnd.ms-powerpoint, */*\r\n"
              "Accept-Language: en-us\r\nAccept-Encoding: gzip, deflate\r\nUser-Agent: Mozilla/4.0\r\n"
              "Content-Length: 3\r\nHost: LOCALHOST\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\na=1");
    EXPECT_THAT(server.Received(), testing::ElementsAre(result.request));
    EXPECT_EQ(result.header, "HTTP/1.0 500 Oops\nA: b\n\r\n");
    EXPECT_EQ(result.body, "first\n\nsecond");
}

TEST(HttpProbe, AnEndlessAnswerSucceedsAtTheLimitAndFailsOnAStop)
{
    std::stop_source stop;
    const ScriptedServer server([&stop](ScriptedServer::Connection& client) {
        if (client.ReadRequest().starts_with("GET /stop"))
            stop.request_stop();
        while (client.Write("."))
            std::this_thread::sleep_for(20ms);
    });
    EXPECT_TRUE(CHttpProbe(1s).Fetch(kLoopback, server.Url("/"), {}));
    EXPECT_FALSE(CHttpProbe(1h).Fetch(kLoopback, server.Url("/stop"), stop.get_token()));
}

TEST(HttpProbe, SucceedsOnlyThroughTheAdapterThatLeadsToTheServer)
{
    const NetworkNamespace network;
    const support::Nginx server = network.OnServerSide([] {
        // With a way back to every address, as behind a masquerading router.
        support::Run({"ip", "route", "add", "default", "via", NetworkNamespace::kAddress});
        return support::Nginx({"", NetworkNamespace::kServerAddress, 80});
    });
    support::Run({"ip", "link", "add", "idle0", "up", "type", "veth"});
    support::Run({"ip", "address", "add", "198.51.100.1/24", "dev", "idle0"});

    const auto result = CHttpProbe().Fetch(inet_addr(NetworkNamespace::kAddress), server.Url("/"), {});
    EXPECT_EQ(result.value().body, "It works.");
    for (const char* other : {"198.51.100.1", "127.0.0.1", "203.0.113.1"})
        EXPECT_FALSE(CHttpProbe(300ms).Fetch(inet_addr(other), server.Url("/"), {})) << other;
}

} // namespace
