#include "engine/download/SocksMessages.h"
#include "tests/engine/DownloadFixture.h"
#include "tests/support/Nginx.h"
#include "tests/support/Proxies.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"

namespace {

using namespace std::literals;
using enum DownloadResult;
using support::ScriptedServer;
using testing::AllOf;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::Optional;
using testing::StartsWith;

// The resolver rejects a label of this length without asking any server.
const std::string kUnknownHost(64, 'x');

class Proxy : public DownloadFixture {
protected:
    void Use(ProxyType type, std::uint16_t port, const std::string& user = "", const std::string& password = "")
    {
        m_engine.SetProxy({true, "127.0.0.1", port, type, user, password}, !user.empty());
    }

    void ExpectResumeThrough(const support::ProxyServer& proxy, ProxyType type, const std::string& user = "",
                             const std::string& password = "")
    {
        const support::Nginx nginx({.directives = "location = /old { return 302 /a.flv; }"});
        const std::string file = support::RandomBytes(300'000);
        nginx.Serve("/a.flv", file);
        RemoveFiles();
        WritePart(file.substr(0, 1000));

        Use(type, proxy.Port(), user, password);
        EXPECT_EQ(Download(nginx.Url("/old")), Done) << proxy.Log();
        EXPECT_TRUE(Saved() == file);
        EXPECT_TRUE(support::WaitUntil([&] { return nginx.AccessLog().ends_with("206 bytes=1000-\n"); }));

        if (!user.empty()) {
            Use(type, proxy.Port(), user, "wrong");
            EXPECT_EQ(Download(nginx.Url("/old")), Failed);
        }
    }
};

TEST_F(Proxy, HttpWithLogin)
{
    ExpectResumeThrough(support::Tinyproxy("bob", "secret"), ProxyType::Http, "bob", "secret");
}

TEST_F(Proxy, SocksWithoutLogin)
{
    const support::SshSocks proxy;
    for (const ProxyType type : {ProxyType::Socks4, ProxyType::Socks4a, ProxyType::Socks5})
        ExpectResumeThrough(proxy, type);
    EXPECT_THAT(proxy.Log(), AllOf(HasSubstr("dynamic request: socks4 "), HasSubstr("dynamic request: socks5 ")));
}

TEST_F(Proxy, Socks5WithLogin)
{
    ExpectResumeThrough(support::Microsocks("bob", "secret"), ProxyType::Socks5, "bob", "secret");
}

TEST_F(Proxy, AnHttpProxyIsToldTheWholeUrlUntilItIsTurnedOff)
{
    const ScriptedServer server(ScriptedServer::Replies({support::HttpReply("200 OK", "x")}));
    ProxySettings settings{true, "127.0.0.1", 0x10000 + server.Port(), ProxyType::Http};
    m_engine.SetProxy(settings);
    EXPECT_EQ(Download("http://h/a.flv", true), Done);
    settings.use = false;
    m_engine.SetProxy(settings);
    EXPECT_EQ(Download(server.Url("/a.flv"), true), Done);

    EXPECT_THAT(server.Received(),
                testing::ElementsAre(
                    StartsWith("GET http://h/a.flv HTTP/1.1\r\nProxy-Authorization: Basic Og==\r\nHost: h\r\n"),
                    StartsWith("GET /a.flv HTTP/1.1\r\nHost:")));
}

TEST_F(Proxy, SocksHandshakesOnTheWire)
{
    const std::string granted4 = "\0\x5a\0\0\0\0\0\0"s;
    const struct {
        ProxyType type;
        std::string user;
        std::string host;
        std::string replies;
        std::string requests;
    } cases[] = {
        {ProxyType::Socks4, "bob", "10.0.0.2", granted4, "\4\1\0\x50\x0a\0\0\2bob\0"s},
        {ProxyType::Socks4a, "", "localhost", granted4, "\4\1\0\x50\x7f\0\0\1\0"s},
        {ProxyType::Socks4a, "", kUnknownHost, granted4, "\4\1\0\x50\0\0\0\1\0"s + kUnknownHost + '\0'},
        {ProxyType::Socks5, "", "10.0.0.2", "\5\0\5\0\0\3\2ab\0\1"s, "\5\1\0\5\1\0\1\x0a\0\0\2\0\x50"s},
        {ProxyType::Socks5, "bob", kUnknownHost, "\5\2\1\0\5\0\0\4"s + std::string(18, '\n'),
         "\5\2\0\2\1\3bob\2pw\5\1\0\3\x40"s + kUnknownHost + "\0\x50"s},
    };
    for (const auto& row : cases) {
        const ScriptedServer proxy([&](ScriptedServer::Connection& client) {
            client.Write(row.replies);
            client.ReadRequest();
            client.Write(support::HttpReply("200 OK", "x"));
        });
        Use(row.type, proxy.Port(), row.user, "pw");
        EXPECT_EQ(Download("http://" + row.host + "/a.flv", true), Done);
        EXPECT_THAT(proxy.Received().at(0), StartsWith(row.requests + "GET /a.flv HTTP/1.1\r\n"));
    }
}

TEST_F(Proxy, RefusalsAreRetriedButUnusableSettingsAreNot)
{
    constexpr std::size_t kRetried = 3;
    const std::string tooLong(256, 'x');
    const struct {
        ProxyType type;
        std::string replies;
        std::size_t connections;
        std::string user = "";
        std::string password = "";
        std::string host = "10.0.0.2";
    } cases[] = {
        {ProxyType::Socks4, "\0\x5b\0\0\0\0\0\0"s, kRetried},
        {ProxyType::Socks4, "", 0, "", "", kUnknownHost},
        {ProxyType::Socks5, "\5\xff"s, kRetried},
        {ProxyType::Socks5, "\5\0\5\5\0\1"s, kRetried},
        {ProxyType::Socks5, "\5\2\1\1"s, kRetried, "bob"},
        {ProxyType::Socks5, "\5\2"s, 1},
        {ProxyType::Socks5, "\5\1"s, 1, "bob"},
        {ProxyType::Socks5, "", 0, tooLong},
        {ProxyType::Socks5, "", 0, "bob", tooLong},
        {ProxyType::Socks4a, "", 0, "", "", tooLong},
        {static_cast<ProxyType>(2), "", 0},
    };
    m_engine.SetRetry(RetryMode::Limited, 0ms, 1);
    for (const auto& row : cases) {
        const ScriptedServer proxy([&](ScriptedServer::Connection& client) {
            client.Write(row.replies);
            client.Hold();
        });
        Use(row.type, proxy.Port(), row.user, row.password);
        EXPECT_EQ(Download("http://" + row.host + "/a.flv"), Failed);
        EXPECT_THAT(proxy.Received(), testing::SizeIs(row.connections)) << &row - cases;
        EXPECT_THAT(proxy.Received(), testing::Each(testing::Not(HasSubstr("GET"))));
    }
}

TEST(SocksReply, IsReadWholeOrNotAtAll)
{
    const std::string reply = "\5\0\0\3\2ab\1\2"s;
    SockReader whole = ReaderOf(reply, 1);
    EXPECT_THAT(SocksReadReply(whole, SocksReplyKind::Socks5),
                Optional(FieldsAre(5, 0, SocksAddressType::Name, "ab", 0x102)));
    for (std::size_t size = 0; size < reply.size(); ++size) {
        SockReader cut = ReaderOf(reply.substr(0, size));
        EXPECT_FALSE(SocksReadReply(cut, SocksReplyKind::Socks5)) << size;
    }
}

} // namespace
