#include "mainapp/SavePath.h"
#include "mediagraph/MediaGraph.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/ExfatFolder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

bool NoTask(const std::string& /*path*/)
{
    return false;
}

TEST(SavePath, ANameComesFromTheAddressAndIsSafe)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/path/Clip.FLV", "Clip.FLV"},
        {"http://h/get_video?video_id=Ab12_x&t=9", "Ab12.flv"},
        {"http://h/watch", "http.flv"},
        {"http://h/get_video?video_id=../../x", "_.flv"},
        {"http://h/..\\..\\a||b\t\xff\xc3\xa9.flv", "_.._.._a__b__\xc3\xa9.flv"},
        {"http://h/\u202Evlf.exe\u2066.flv", "_vlf.exe_.flv"},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(FileNameFromUrl(url), name);
}

TEST(SavePath, AnyFileWhoseTitleBeginsWithTheNameIsAClash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"abc.flv", "abc7.flv"}, {"abcdef.flv", "abc7.flv"}, {"abc.txt", "abc7.flv"}, {"abc.flv.DN", "abc7.flv"},
        {"ab.flv", "abc.flv"},   {"Abc.flv", "abc.flv"},     {"abc/file", "abc.flv"}, {"abc.flv/file", "abc7.flv"},
    };
    for (const auto& [present, name] : cases) {
        const support::TempFolder folder;
        support::WriteFile(folder / present, "x");
        EXPECT_EQ(FindFreePath(folder / "abc.flv", 7, NoTask), folder / name) << present;
    }
}

TEST(SavePath, NamesAreComparedAsTheFolderComparesThem)
{
    const support::ExfatFolder stick;
    const std::pair<const char*, const char*> cases[] = {
        {"", "abc.flv"},
        {"Abc.flv", "abc7.flv"},
        {"ABC.FLV.DN", "abc7.flv"},
        {"ABCDEF.txt", "abc7.flv"},
        {"\xc3\x89.flv", "\xc3\xa9\x37.flv"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto [present, free] = cases[i];
        const std::string folder = stick / std::to_string(i) + "/";
        platform::CreateFolder(folder);
        if (*present != '\0')
            support::WriteFile(folder + present, "x");
        const std::string wanted = std::string_view(free).starts_with("abc") ? "abc.flv" : "\xc3\xa9.flv";
        EXPECT_EQ(FindFreePath(folder + wanted, 7, NoTask), folder + free) << present;
    }
    // Where the file system keeps letter case apart, so do the names.
    const support::TempFolder folder;
    support::WriteFile(folder / "\xc3\x89.flv", "x");
    EXPECT_EQ(FindFreePath(folder / "\xc3\xa9.flv", 7, NoTask), folder / "\xc3\xa9.flv");
}

TEST(SavePath, ANumberedPathIsTestedAgain)
{
    const support::TempFolder folder;
    support::WriteFile(folder / "a7.flv", "x");
    const auto usedByTask = [&](const std::string& path) { return path == folder / "a8.flv"; };
    EXPECT_EQ(FindFreePath(folder / "a.flv", 7, usedByTask), folder / "a9.flv");
}

TEST(SavePath, ALongNameIsShortenedSoThatItCanBePlayedAndItsPartFileFits)
{
    const support::TempFolder folder;
    for (const char* letter : {"x", "€"}) {
        std::string name;
        for (int i = 0; i < 1000; ++i)
            name += letter;
        for (int round = 0; round < 2; ++round) {
            const std::string path = FindFreePath(folder / name + ".flv", 65'000'000, NoTask).value();
            EXPECT_LE(platform::CountCharacters(path), kMaxMediaPath);
            EXPECT_TRUE(path.ends_with(round == 0 ? std::string(letter) + ".flv" : "65000000.flv")) << path;
            support::WriteFile(path + ".DN", "x");
        }
    }
    EXPECT_FALSE(FindFreePath("/" + std::string(258, 'd') + "/a.flv", 7, NoTask));
}

} // namespace
