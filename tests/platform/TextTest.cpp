#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace {

using namespace platform;

TEST(Text, LimitsNeverSplitACharacter)
{
    const std::string_view text = "aé€\xff\x80z";
    EXPECT_EQ(CountCharacters(text), 6u);
    EXPECT_EQ(CutToCharacters(text, 3), "aé€");
    EXPECT_EQ(CutToBytes(text, 5), "aé");
    EXPECT_EQ(CutToBytes(text, 99), text);
}

TEST(Text, NumbersAreReadWithoutOverflow)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        {" 12ab", 12},
        {"+7", 7},
        {"-3", -3},
        {"x1", 0},
        {"", 0},
        {"+-1", 0},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(LeadingNumber(text), number) << text;
    for (const char* text : {"", "-1", "1x", " 1", "99999999999999999999"})
        EXPECT_FALSE(ParseUnsigned(text)) << text;
}

TEST(Text, EveryBidirectionalControlIsTakenOutAndNothingElse)
{
    const std::string controls = "\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069";
    const std::string neighbours = "\u061B\u061D\u200D\u2010\u2029\u202F\u2065\u206A\xe2\x80";
    EXPECT_EQ(WithoutBidiControls("a" + controls + "b" + neighbours), "ab" + neighbours);
    EXPECT_TRUE(HasBidiControl("abc\u202E"));
    EXPECT_FALSE(HasBidiControl(neighbours));
    EXPECT_TRUE(IsBidiControl("\u2069"));
    EXPECT_FALSE(IsBidiControl("\u2069x"));
}

TEST(Text, AWebPageIsToldByItsTypeOrItsBeginning)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"text/html", "FLV", true},
        {" Text/HTML; charset=utf-8", "", true},
        {"application/xhtml+xml", "", true},
        {"video/x-flv", "<html>", true},
        {"", "\xef\xbb\xbf \r\n\t<!DOCTYPE html>", true},
        {"video/x-flv", "FLV\x01<", false},
        {"text/plain", "", false},
        {"text/htmlx", "", false},
        {"", "", false},
    };
    for (const auto& [type, beginning, page] : cases)
        EXPECT_EQ(IsWebPage(type, beginning), page) << type << beginning;
}

} // namespace
