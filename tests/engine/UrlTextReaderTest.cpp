#include "engine/web/UrlTextReader.h"
#include "tests/support/ScriptedServer.h"

#include <gmock/gmock.h>

namespace {

using namespace std::string_view_literals;
using support::HttpReply;
using support::ScriptedServer;

TEST(UrlTextReader, ReadsTheBeginningOfAGoodAnswerOnly)
{
    const struct {
        std::string reply;
        std::size_t maxBytes;
        std::string text;
    } cases[] = {
        {HttpReply("200 OK", "2.0.20070925\r\n[Version]"), 12, "2.0.20070925"},
        {HttpReply("200 OK", "short"), 12, "short"},
        {HttpReply("200 OK", "the whole of the text"), 0, "the whole of the text"},
        {HttpReply("200 OK", "ab\0cd"sv), 12, "ab"},
        {HttpReply("404 Not Found", "<html>No such page"), 12, ""},
        {"HTTP/1.1 200 OK\r\n\r\n2.0.20070925", 12, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n2.0.", 12, ""},
    };
    for (const auto& [reply, maxBytes, text] : cases) {
        const ScriptedServer server(ScriptedServer::Replies({reply}));
        EXPECT_EQ(CUrlTextReader().ReadUrl(server.Url("/v.ini"), maxBytes), text) << reply;
        EXPECT_THAT(server.Received().at(0), testing::HasSubstr("User-Agent: Microsoft Internet Explorer\r\n"));
    }
}

TEST(UrlTextReader, EndsOnAStop)
{
    std::stop_source stop;
    const ScriptedServer server([&stop](ScriptedServer::Connection& client) {
        client.ReadRequest();
        stop.request_stop();
        client.Write(HttpReply("200 OK", "too late"));
    });
    EXPECT_EQ(CUrlTextReader().ReadUrl(server.Url("/"), 12, stop.get_token()), "");
}

} // namespace
