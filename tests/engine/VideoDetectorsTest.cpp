#include "engine/capture/VideoDetectors.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::string_literals;
using Urls = std::vector<std::string>;

const std::string kLinkHeader = "\x02\x00\x00\x01\x08\x00\x45\x00"s;

std::string Request(const std::string& target, const std::string& host = "h")
{
    return "GET " + target + " HTTP/1.1\r\nAccept: */*\r\nHost: " + host + "\r\n\r\n";
}

TEST(VideoDetectors, FindsTheAddressesOfAFrame)
{
    const std::string longest = "http://h/" + std::string(2069, 'a') + ".flv";
    const std::pair<std::string, Urls> cases[] = {
        {"<a href=\"http://h/a.flv?x=1\">http://h/b.html http://h/c.flv", {"http://h/a.flv", "http://h/c.flv"}},
        {"http://h/play?file=http://v/a.flv", {"http://v/a.flv"}},
        {"http://h/a\0b\0flv"s, {"http://h/a.b.flv"}},
        {"http://.flv HTTP://h/a.flv http://h/a.FLV", {}},
        {"http://h/a b.flv http://h/'.flv http://h/\".flv http://h/<.flv http://h/>.flv http://h/\r\nX:.flv", {}},
        {"http://h/\u202Evlf.exe.flv http://h/a\u2066.flv http://h/\u200F.flv http://h/\u061C.flv", {}},
        {longest, {longest}},
        {"http://hh" + longest.substr(8), {}},

        {"Location: http://h/GET_VIDEO?Video_Id=7&t=x\r\n", {"http://h/GET_VIDEO?Video_Id=7&t=x"}},
        {"Location: http://h/get_video?video_id=7", {}},
        {"http://h/\r\nget_video?video_id=7\r\n", {}},

        {Request("/v/a.flv?start=0", " h:81 "), {"http://h:81/v/a.flv"}},
        {Request("/a.flv", "one") + Request("/b.flv", "two"), {"http://one/a.flv", "http://two/b.flv"}},
        {Request("/page.html", "one") + Request("/b.flv", "two"), {"http://two/b.flv"}},
        {Request("/TARGET/a.flv"), {"http://h/TARGET/a.flv"}},
        {Request("http://v/a.flv", "v"), {"http://v/a.flv"}},
        {Request("/a.flv", ""), {}},
        {"Host: h\r\nGET /a.flv HTTP/1.1\r\n\r\n", {}},
        {"GET /a.flv HTTP/1.1\r\nHost: cut", {}},
        {"GET /p HTTP/1.1\r\nReferer: http://r/a.flv\r\nHost: h\r\n", {"http://r/a.flv"}},

        {Request("/c.flv") + "http://h/get_video?video_id=b\r\nhttp://h/a.flv",
         {"http://h/a.flv", "http://h/get_video?video_id=b", "http://h/c.flv"}},
    };
    for (const auto& [payload, urls] : cases)
        EXPECT_EQ(DetectVideoUrls(kLinkHeader + payload), urls) << payload;
}

TEST(VideoDetectors, FindsAnAddressWhereverItLies)
{
    for (std::size_t shift = 0; shift < 64 * 64; ++shift) {
        for (const std::string text : {"http://h/a.flv", "http://h/get_video?video_id=\r\n"}) {
            const std::string frame = std::string(shift / 64, ' ') + text + std::string(shift % 64, ' ');
            ASSERT_EQ(DetectVideoUrls(frame).size(), 1u) << '[' << frame << ']';
        }
    }
}

// At this size a quadratic scan runs into the test's time-out.
TEST(VideoDetectors, StaysLinearOnRepeatedMarkers)
{
    for (const char* marker : {"GET", "GET ", "http://", "GET /a.flv", "GET /a.flv Host: "}) {
        std::string frame = kLinkHeader;
        while (frame.size() < (4 << 20))
            frame += marker;
        EXPECT_EQ(DetectVideoUrls(frame + " .flv Host: " + std::string(1 << 20, 'h') + "\r\n"), Urls()) << marker;
    }
}

TEST(VideoDetectors, ReportsOnlyValidAddressesFromShuffledMarkers)
{
    const std::string pieces[] = {
        "GET ", "http://", ".flv", "flv", "Host: ", "\r\n", "/", "a", " ", "\0"s, "get_video?video_id="};
    std::mt19937 random(1);
    for (int round = 0; round < 20'000; ++round) {
        std::string text;
        for (std::size_t count = random() % 16; count > 0; --count)
            text += pieces[random() % std::size(pieces)];
        // With no byte to spare, so that a sanitizer sees any read beyond the frame.
        const std::vector<char> frame(text.begin(), text.end());
        for (const std::string& url : DetectVideoUrls({frame.data(), frame.size()}))
            ASSERT_TRUE(url.starts_with("http://") && url.find_first_of(" \r\n\0"s) == url.npos) << text;
    }
}

} // namespace
