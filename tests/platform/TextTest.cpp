#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <limits>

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

} // namespace
