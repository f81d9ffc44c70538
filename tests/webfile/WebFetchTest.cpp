#include "platform/core/Files.h"
#include "tests/support/Nginx.h"
#include "tests/support/Proxies.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"
#include "webfile/UrlInfo.h"

#include <gmock/gmock.h>

#include <future>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using support::HttpReply;
using support::ScriptedServer;
using testing::HasSubstr;

constexpr int kCookie = 77;

class WebFetch : public testing::Test {
protected:
    void Open(std::uint32_t timeoutMs = 0)
    {
        m_fetch->Open(kCookie, nullptr, timeoutMs, false, nullptr, 0, 0, 0, m_path);
    }
    bool Query(const std::string& url) { return m_fetch->QueryUrl(url.c_str(), &m_length, nullptr); }

    const support::TempFolder m_folder;
    const std::string m_path = m_folder / "out.flv";
    const WebFetchPtr m_fetch{WebHobrinCreateInstance()};
    std::uint64_t m_length = 0;
};

void StaySilent(ScriptedServer::Connection& client)
{
    client.ReadRequest();
    client.Hold();
}

TEST(Hobrin, ExportsOnlyItsFactory)
{
    EXPECT_EQ(support::Run({"nm", "--dynamic", "--defined-only", "--just-symbols", SUITE_FOLDER "libHobrin.so"}),
              "WebHobrinCreateInstance\n");
}

TEST(UrlInfo, TellsSizeAndDescriptionOfAGoodAnswerOnly)
{
    const std::pair<std::string, std::string> cases[] = {
        {HttpReply("200 OK", "12345", "content-description: A 100% film\r\n"), "5 A 100% film"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5368709120\r\n\r\n", "5368709120 "},
        {"HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\n", "0 "},
        // The file that a compressed body holds has a size of its own.
        {HttpReply("200 OK", "12345", "Content-Encoding: gzip\r\n"), "0 "},
        {HttpReply("200 OK", "12345", "Content-Encoding: identity\r\n"), "5 "},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "none"},
        {HttpReply("404 Not Found", "No such page"), "none"},
    };
    // A server that keeps the connection open must not be waited for.
    for (const bool keepAlive : {false, true}) {
        for (const auto& [reply, expected] : cases) {
            const std::string redirect = HttpReply("302 Found", "", "Location: /b.flv\r\nContent-Description: No\r\n");
            const ScriptedServer server(ScriptedServer::Replies({redirect, reply}, keepAlive));
            const auto start = std::chrono::steady_clock::now();
            const std::optional<UrlInfo> info = QueryUrlInfo(server.Url("/a.flv"), {});
            EXPECT_EQ(info ? std::to_string(info->size) + ' ' + info->description : "none", expected) << reply;
            EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        }
    }
}

TEST(UrlInfo, TellsAWebPageByItsTypeOrItsFirstBytesAndShowsNoTurnOfDirection)
{
    const std::tuple<std::string, bool, std::string> cases[] = {
        {HttpReply("200 OK", "FLV", "Content-Type: text/html; charset=utf-8\r\n"), true, ""},
        {HttpReply("200 OK", "\n<html>", "Content-Type: video/x-flv\r\n"), true, ""},
        {HttpReply("200 OK", "FLV\x01<", "Content-Type: video/x-flv\r\n"), false, ""},
        {HttpReply("200 OK", "", "Content-Description: \u202Evlf.exe\u2069\r\n"), false, "vlf.exe"},
    };
    for (const auto& [reply, page, description] : cases) {
        const ScriptedServer server(ScriptedServer::Replies({reply}));
        const std::optional<UrlInfo> info = QueryUrlInfo(server.Url("/a.flv"), {});
        ASSERT_TRUE(info) << reply;
        EXPECT_EQ(info->webPage, page) << reply;
        EXPECT_EQ(info->description, description) << reply;
    }
}

TEST(UrlInfo, NoStopIsLostWheneverItComes)
{
    const ScriptedServer server(StaySilent);
    for (auto delay = 0us; delay < 2ms; delay += 50us) {
        const auto start = std::chrono::steady_clock::now();
        {
            const std::jthread query([&](std::stop_token stop) { EXPECT_FALSE(QueryUrlInfo(server.Url("/"), stop)); });
            std::this_thread::sleep_for(delay);
        }
        // A lost stop would leave the query to its time-out.
        ASSERT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
}

TEST_F(WebFetch, NeedsASessionAndExplainsFailures)
{
    const support::Nginx server;
    EXPECT_FALSE(Query(server.Url("/index.html")));
    Open();
    EXPECT_FALSE(m_fetch->QueryUrl(nullptr, &m_length, nullptr));
    EXPECT_FALSE(m_fetch->QueryUrl(server.Url("/index.html").c_str(), nullptr, nullptr));
    EXPECT_TRUE(Query(server.Url("/index.html")));
    EXPECT_EQ(m_fetch->GetStatusText(), "Connection to the server closed");
    EXPECT_FALSE(Query(server.Url("/missing")));
    EXPECT_THAT(m_fetch->GetStatusText(), HasSubstr("404"));

    Open(100);
    EXPECT_FALSE(Query(ScriptedServer(StaySilent).Url("/")));
    EXPECT_THAT(m_fetch->GetStatusText(), HasSubstr("Timeout"));

    m_fetch->Stop();
    EXPECT_FALSE(Query(server.Url("/index.html")));
    EXPECT_EQ(m_fetch->GetStatusText(), "");
}

TEST_F(WebFetch, StopEndsAWaitingQuery)
{
    const ScriptedServer server(StaySilent);
    Open(3'600'000);
    auto answered = std::async(std::launch::async, [&] { return Query(server.Url("/")); });
    EXPECT_TRUE(support::WaitUntil([&] { return m_fetch->GetStatusText() == "Request sent"; }));
    m_fetch->Stop();
    EXPECT_FALSE(answered.get());
}

TEST_F(WebFetch, UsesTheGivenProxyOrElseTheSystems)
{
    const support::Nginx server;
    const support::Tinyproxy proxy;
    m_fetch->Open(0, "Agent", 0, true, "127.0.0.1", 65536 + proxy.Port(), 0, 0, "");
    EXPECT_TRUE(Query(server.Serve("/given.flv", "abc")));
    setenv("http_proxy", ("127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    EXPECT_TRUE(QueryUrlInfo(server.Serve("/system.flv", "abc"), {}));
    EXPECT_THAT(proxy.Log(), testing::AllOf(HasSubstr("/given.flv"), HasSubstr("/system.flv")));
}

TEST_F(WebFetch, DownloadsAWholeFileOrLeavesNone)
{
    const support::Nginx server;
    const std::string film = support::RandomBytes(3'000'000);
    const std::string url = server.Serve("/a.flv", film);
    support::WriteFile(m_path, film + "an older, longer file");
    Open();
    EXPECT_TRUE(m_fetch->DownloadToFile(url.c_str()));
    EXPECT_FALSE(m_fetch->DownloadToFile(server.Url("/missing").c_str()));
    EXPECT_TRUE(platform::ReadFile(m_path) == film);

    const ScriptedServer cutting(ScriptedServer::Replies({"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"}));
    EXPECT_FALSE(m_fetch->DownloadToFile(cutting.Url("/").c_str()));
    EXPECT_FALSE(platform::IsFile(m_path));
    EXPECT_THAT(m_fetch->GetStatusText(), HasSubstr("partial"));

    ASSERT_EQ(symlink("/dev/full", m_path.c_str()), 0);
    EXPECT_FALSE(m_fetch->DownloadToFile(url.c_str()));
    EXPECT_EQ(m_fetch->GetStatusText(), "No space left on device");
}

TEST_F(WebFetch, ReportsProgressAndKeepsWhatCameBeforeAStop)
{
    const support::Nginx server;
    const std::string film = support::RandomBytes(20'000'000);
    const std::string url = server.Serve("/slow/a.flv", film);
    std::optional<platform::Message> progress;
    const platform::MessageReceiver window([&](const platform::Message& message) { progress = message; });
    m_fetch->SetNotifyWindow(42, window.Target());
    Open();

    auto downloaded = std::async(std::launch::async, [&] { return m_fetch->DownloadToFile(url.c_str()); });
    ASSERT_TRUE(support::WaitUntil([&] { return progress.has_value(); }));
    m_fetch->Stop();
    const std::string kept = platform::ReadFile(m_path).value();
    EXPECT_TRUE(downloaded.get());

    EXPECT_EQ(progress->id, 42u);
    EXPECT_THAT(progress->Data<int>(), testing::Pointee(kCookie));
    EXPECT_THAT(kept.size(), testing::AllOf(testing::Ge(progress->code), testing::Lt(film.size())));
    EXPECT_TRUE(film.starts_with(kept));
    EXPECT_THAT(m_fetch->GetSpeed(), testing::AllOf(testing::Gt(0), testing::Le(kept.size() / 1024.0)));
}

} // namespace
