#include "engine/helpers/StringFields.h"
#include "engine/helpers/FileList.h"

#include <gtest/gtest.h>

namespace {

TEST(StringFields, SplitsAndSearches)
{
    EXPECT_EQ(StrCountFields("a||b||", "||"), 3u);
    EXPECT_EQ(StrCountFields("|||", "||"), 2u);
    EXPECT_EQ(StrGetField("a||b||", "||", 1), "b");
    EXPECT_EQ(StrGetField("a||b", "||", 2), "");
    EXPECT_EQ(StrFindNoCase("xAa", 'a', 0), 1u);
    EXPECT_EQ(StrFindNoCase("GET get", "Get", 1), 4u);

    std::size_t start = 0;
    EXPECT_EQ(StrGetBetween("x{a}{b}", "{", "}", &start, 1), "b");
    EXPECT_EQ(StrGetBetween("xy{a", "{", "}", &start), "");
    EXPECT_EQ(start, 2u);
}

TEST(FileList, IsReadOnlyBehindAnArgumentThatBeginsWithTheOption)
{
    using Texts = std::vector<std::string>;
    const std::pair<Texts, std::optional<Texts>> cases[] = {
        {{}, std::nullopt},
        {{"/my-songs/a.flv"}, std::nullopt},
        {{"-s"}, Texts{}},
        {{"-s", "||||"}, Texts{}},
        {{"-s", "||/my -s files/ a.flv||||/b.flv||"}, Texts{"/my -s files/ a.flv", "/b.flv"}},
        {{"x", "-s ||/two", "words.flv||"}, Texts{"/two words.flv"}},
    };
    for (const auto& [arguments, paths] : cases)
        EXPECT_EQ(ParseFileList(arguments, kPlayerListOption), paths);
}

TEST(FileList, NeverCarriesAPathThatWouldFallApart)
{
    EXPECT_EQ(FormatFileList({"/a.flv", "", "/x||/etc/passwd", "/y|", "/b.flv"}), "||/a.flv||/b.flv||");
    EXPECT_EQ(FormatFileList({}), "||");
}

} // namespace
