#include "engine/helpers/IniFile.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::string IniPath()
{
    return platform::HomeFolder() + "list.ini";
}

TEST(IniFile, ReadsAFileWrittenByHand)
{
    support::WriteFile(IniPath(), "2.0.20080101\r\nstray=1\r\n[ First ]\r\n; Name=comment\r\n Name = a\\new \r\n"
                                  "Name=second\r\nCount=12ab\r\nWord=ab12\r\nQuoted=\" b\\n \"\r\n[Long]\r\nText=" +
                                      std::string(2100, 'x'));
    CIniFile ini(IniPath());

    EXPECT_EQ(ini.GetInt("stray", -4), -4);
    EXPECT_EQ(ini.GetString("NAME", "", "first"), "a\\new");
    EXPECT_EQ(ini.GetInt("Count", 1), 12);
    EXPECT_EQ(ini.GetInt("Word", 1), 0);
    EXPECT_EQ(ini.GetString("Quoted"), " b\\n ");
    EXPECT_EQ(ini.GetString("Missing", "default"), "default");
    EXPECT_EQ(ini.GetString("Text", "", "Long"), std::string(2082, 'x'));
}

TEST(IniFile, AnyValueReadsBackWholeAndMakesNoKeys)
{
    for (const char* value : {"one\r\n[Evil]\nkey=1\\n", " padded\t", "\"quoted\"", "$'escaped'", "a\\b", "", "$'"}) {
        CIniFile(IniPath(), "S").WriteString("Value", value);

        CIniFile ini(IniPath(), "S");
        EXPECT_EQ(ini.GetString("Value", "absent"), value);
        EXPECT_FALSE(ini.HasSection("Evil"));
        EXPECT_EQ(ini.GetString("key"), "");
    }
}

TEST(IniFile, IsReplacedOnlyByAFlushAndKeepsTheOrderOfWriting)
{
    support::WriteFile(IniPath(), "[Old]\nkey=1\n");
    CIniFile ini(IniPath(), CIniFile::StartEmpty{});
    ini.WriteInt("Size", 5'368'709'120, "B");
    ini.WriteString("Path", "a\\b");
    std::uint32_t id = 0xFFFFFFFF;
    ini.ExchangeDword(false, id, "Id", 0, "A");
    EXPECT_EQ(platform::ReadFile(IniPath()), "[Old]\nkey=1\n");

    ASSERT_TRUE(ini.Flush());
    EXPECT_EQ(platform::ReadFile(IniPath()), "[B]\nSize=5368709120\nPath=a\\b\n[A]\nId=-1\n");
    id = 0;
    CIniFile(IniPath()).ExchangeDword(true, id, "Id", 0, "A");
    EXPECT_EQ(id, 0xFFFFFFFF);
}

TEST(IniFile, AFailedFlushKeepsItsChangesForTheNext)
{
    const std::string folder = platform::HomeFolder() + "later/";
    CIniFile ini(folder + "list.ini", "S");
    ini.WriteInt("Count", 1);
    EXPECT_FALSE(ini.Flush());

    platform::CreateFolder(folder);
    EXPECT_TRUE(ini.Flush());
    EXPECT_EQ(platform::ReadFile(folder + "list.ini"), "[S]\nCount=1\n");
}

} // namespace
