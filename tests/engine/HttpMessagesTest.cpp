#include "engine/download/HttpDate.h"
#include "engine/download/HttpRequest.h"
#include "tests/engine/DownloadFixture.h"

namespace {

using testing::FieldsAre;
using testing::Optional;

HttpResponse Parse(const std::string& header, std::uint64_t offset = 0)
{
    SockReader reader = ReaderOf(header + "\r\n\r\n");
    return ReadResponseHeader(reader, *SplitUrl("http://h/a.flv"), offset);
}

TEST(HttpUrl, Splits)
{
    EXPECT_THAT(SplitUrl(" HTTP://Host/A.flv?x=/ "),
                Optional(FieldsAre("HTTP://Host/A.flv?x=/", "Host", 80, "/A.flv?x=/")));
    EXPECT_THAT(SplitTypedUrl(" h:81/a?u=http://b "),
                Optional(FieldsAre("http://h:81/a?u=http://b", "h", 81, "/a?u=http://b")));
    EXPECT_THAT(SplitUrl("http://h:/a b.flv#at=5"), Optional(FieldsAre("http://h:/a b.flv", "h", 80, "/a b.flv")));
    EXPECT_FALSE(SplitUrl("h/a.flv"));
    for (const char* url : {"", " ", "h", "http://h", "http:///a", "https://h/a", "ftp://h/a", "http://h/a\r\nX: y",
                            "bob:pw@h/a", "http://bob@h/a", "http://[::1]:81/a", "http://h:x/a", "http://h:0/a",
                            "http://h:65536/a", "http://h:-1/a", "http://a b/c", "http://h#/a"})
        EXPECT_FALSE(SplitTypedUrl(url)) << url;
}

TEST(HttpUrl, ResolvesLocations)
{
    const struct {
        const char* base;
        const char* location;
        const char* target;
    } cases[] = {
        {"http://h/a/b/d.flv", "c.flv", "http://h/a/b/c.flv"},
        {"http://h/a/b/d.flv", "../c.flv", "http://h/a/c.flv"},
        {"http://h/a/b/d.flv", "../../../../evil/c.flv", "http://h/evil/c.flv"},
        {"http://h/a/b/d.flv", "x/../c.flv", "http://h/a/b/x/../c.flv"},
        {"http://h/a/get?from=x/y", "c.flv", "http://h/a/c.flv"},
        {"http://h/a/get?from=x/y", "?token=1", "http://h/a/get?token=1"},
        {"http://h/a/b.flv#x", "c.flv#t=5", "http://h/a/c.flv"},
        {"http://h:81/a/b.flv", "\\Videos\\A.flv", "http://h:81/Videos/A.flv"},
        {"http://h/a/b.flv", "go?to=http://i/c", "http://h/a/go?to=http://i/c"},
        {"http://h:81/a", "HTTP://i/C.flv", "HTTP://i/C.flv"},
        {"http://h:81/a", "//i:82/c.flv", "http://i:82/c.flv"},
        {"http://h/a", "https://h/a", ""},
        {"http://h/a", "mailto:a@h", ""},
        {"http://h/a", "http://bob:pw@i/a", ""},
        {"http://h/a", "//[::1]/a", ""},
        {"http://h/a", "//i:99999/a", ""},
        {"http://h/a", "#top", ""},
        {"http://h/a", "/a\rX: y", ""},
        {"http://h/a", "", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ResolveLocation(*SplitUrl(row.base), row.location).value_or(HttpUrl()).text, row.target);
}

TEST(HttpDate, IsReadByColumnsAsLocalTime)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0", 1);
    const std::pair<const char*, std::time_t> cases[] = {
        {"Tue, 15 Nov 1994 08:12:31 GMT", 784887151 - 3600},
        {"Sun, 06 JUN 2004 10:00:00 GMT", 1086516000 - 7200},
        {"Sat, 5 Nov 1994 08:12:31 GMT", 757757551 - 3600},
        {"Sat, 01 Jan 01:02:03", 946688523 - 3600},
    };
    for (const auto& [text, time] : cases)
        EXPECT_EQ(ParseHttpDate(text), time) << text;
    EXPECT_NEAR(ParseHttpDate("yesterday"), std::time(nullptr), 60);
    EXPECT_NO_THROW(ParseHttpDate(","));
}

TEST(HttpRequest, EncodesBase64)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {":", "Og=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfb", "//77"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Base64Encode(bytes), text);
}

TEST(HttpResponse, IsJudgedByItsStatusAndFields)
{
    using enum ResponseKind;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::pair<std::string, ResponseKind> cases[] = {
        {"HTTP/1.0 200 OK\ncontent-LENGTH:10", Body},
        {"HTTP/1.1 200\r\nContent-Length: 10", Body},
        {ok + "X: " + std::string(65000, 'x') + "\r\nContent-Length: 10", Body},
        {ok + "X: " + std::string(65536, 'x') + "\r\nContent-Length: 10", Fatal},
        {ok + "X-Content-Length: 10", Fatal},
        {ok + "Content-Length: -1", Fatal},
        {ok + "Content-Length: 10 bytes", Fatal},
        {ok + "Content-Length: 9223372036854775808", Fatal},
        {ok + "Content-Length: 10\r\nTransfer-Encoding: chunked", Fatal},
        {ok + "Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\nContent-Length: 10", Fatal},
        {ok + "Content-Length: 10\r\nContent-Length: 10", Body},
        {ok + "Content-Length: 4\r\nContent-Length: 10", Fatal},
        {ok + "Content-Length: 10\r\nContent-Range: bytes 0-9/10", Body},
        {ok + "Content-Length: 6\r\nContent-Range: bytes 4-9/10", Fatal},
        {"HTTP/1.1 100 Continue\r\nContent-Length: 4\r\n\r\n" + ok + "Content-Length: 10", Body},
        {"HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\nHTTP/1.1 102\r\n\r\n" + ok + "Content-Length: 10", Body},
        {"HTTP/1.1 100 Continue\r\nX: " + std::string(65490, 'x') + "\r\n\r\n" + ok + "Content-Length: 10", Fatal},
        {"HTTP/1.1 101 Switching Protocols\r\n\r\n" + ok + "Content-Length: 10", Fatal},
        {"HTTP/1.1 100 Continue\r\nContent-Length: 10", NetworkFailure},
        {"HTTP/1.1 302 Found\r\nContent-Location: https://i/\r\nLOCATION: /b", Redirect},
        {"HTTP/1.1 302 Found\r\nContent-Location: /b", Fatal},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 10", Fatal},
        {"HTTP/1.1 503 Busy\r\nContent-Length: 10", NetworkFailure},
        {"HTTP/1.1 Not Found\r\nContent-Length: 10", Fatal},
        {"HTTP/1.1\r\nContent-Length: 10", Fatal},
        {"", Fatal},
    };
    for (const auto& [header, kind] : cases)
        EXPECT_EQ(Parse(header).kind, kind) << header.substr(0, 80);

    SockReader cut = ReaderOf(ok + "Content-Length: 10\r\n");
    EXPECT_EQ(ReadResponseHeader(cut, {}, 0).kind, ResponseKind::NetworkFailure);
}

TEST(HttpResponse, APartialBodyMustBeginOrContinueTheFile)
{
    const std::string partial = "HTTP/1.1 206 Partial Content\r\nContent-Length: 500";
    const auto parse = [&](const char* range) { return Parse(partial + "\r\nContent-Range: " + range, 1000); };
    EXPECT_THAT(Parse(partial, 1000).range, FieldsAre(1000, 1500, 1500));
    EXPECT_THAT(parse("bytes 1000-1499/9000000000").range, FieldsAre(1000, 1500, 9000000000));
    EXPECT_THAT(parse("bytes 0-499/500").range, FieldsAre(0, 500, 500));
    EXPECT_EQ(Parse(partial + "\r\nContent-Type: multipart/byteranges; boundary=x", 1000).kind, ResponseKind::Fatal);
    for (const char* range : {"bytes 999-1498/1499", "bytes 1001-1500/1501", "bytes 1000-1999/2000",
                              "bytes 1000-1499/1499", "bytes 1000-1499/*", "bytes */1500", "bytes-/", ""})
        EXPECT_EQ(parse(range).kind, ResponseKind::Fatal) << range;
}

TEST(Percent, IsExact)
{
    EXPECT_EQ(Percent(29, 100), 29);
    EXPECT_EQ(Percent(5, 0), 0);
    EXPECT_EQ(Percent(UINT64_MAX - 1, UINT64_MAX), 99);
    EXPECT_EQ(Percent(7, 5), 100);
}

} // namespace
