#include "updater/UpdatePlan.h"

#include "platform/core/Files.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

namespace {

TEST(Manifest, CountsOnlyFilesThatItDescribes)
{
    const auto parse = [](const std::string& count) {
        return ParseManifest("2.0.20080101\r\n[Version]\r\nVersion=2.1\r\nFileCount=" + count +
                             "\r\n[file 0]\r\nName=a\r\nURL=http://h/a?b=c\r\n[File 1]\r\n[File 3]\r\n");
    };
    const Manifest manifest = parse("2");
    EXPECT_EQ(manifest.Version, "2.1");
    EXPECT_THAT(manifest.Files.value(), testing::ElementsAre(testing::FieldsAre("a", "", "", "http://h/a?b=c"),
                                                             testing::FieldsAre("", "", "", "")));
    EXPECT_FALSE(parse("3").Files);
    EXPECT_FALSE(parse("99999999999999999999999").Files);
    EXPECT_TRUE(parse("-1").Files.value().empty());
    EXPECT_TRUE(ParseManifest("<html>").Files.value().empty());
}

TEST(UpdatePlan, AFileGoesIntoOneOfThreeFoldersOrNowhere)
{
    const std::string longest(256, 'n');
    const struct {
        std::string name;
        const char* destDir;
        std::optional<std::string> path;
    } cases[] = {
        {"a..b", "TargetDir", "/s/a..b"},
        {"a", "winsysdir", "/s/system/a"},
        {"a", "WinSysDir\\DRIVERS", "/s/system/drivers/a"},
        {longest, "TARGETDIR", "/s/" + longest},
        {longest + 'n', "TARGETDIR"},
        {"a", ""},
        {"a", "WINSYSDIR\\.."},
        {"", "TARGETDIR"},
        {".", "TARGETDIR"},
        {"..", "WINSYSDIR"},
        {"../a", "TARGETDIR"},
        {"..\\a", "TARGETDIR"},
        {"/a", "TARGETDIR"},
        {"a\tb", "TARGETDIR"},
        {std::string("a\0b", 3), "TARGETDIR"},
        // Its place is the signature's of the file "a".
        {"a.MiniSig", "TARGETDIR"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ResolveDestDir("/s/", row.name, row.destDir), row.path) << row.name << " in " << row.destDir;
}

TEST(UpdatePlan, TakesAFileByKeywordOrByItsInstalledVersion)
{
    const support::TempFolder suite;
    const std::string program = platform::ReadFile(SUITE_FOLDER "Nivvick").value();
    support::WriteFile(suite / "program", program);
    support::WriteFile(suite / "commas", support::Replaced(program, "2.0.20070925", "1, 0, 0, 123"));
    support::WriteFile(suite / "text", "no version");

    enum Outcome { Left, Taken, CheckFails };
    const struct {
        std::string name;
        const char* fileVersion;
        Outcome outcome;
    } cases[] = {
        {"program", "2.0.20070925", Left},
        {"program", "1.0", Taken},
        {"program", "true", Taken},
        {"commas", "1,0,0,123", Left},
        {"commas", "1.0.0.123", Taken},
        {"missing", "TRUE", Taken},
        {"missing", "False", Left},
        {"missing", "1.0", CheckFails},
        {"text", "", CheckFails},
        {"../a", "FALSE", CheckFails},
        // It fits into the suite's folder, but not into the one for downloads.
        {std::string(259 - suite.Path().size(), 'n'), "TRUE", CheckFails},
    };
    for (const auto& row : cases) {
        const auto entries = PlanUpdate(suite.Path(), {{row.name, row.fileVersion, "TARGETDIR", "http://h/f"}});
        const Outcome outcome = !entries ? CheckFails : entries->empty() ? Left : Taken;
        EXPECT_EQ(outcome, row.outcome) << row.name << " as " << row.fileVersion;
    }
}

TEST(UpdatePlan, DownloadsANameForEachOfItsFoldersAndRefusesTwoFilesForOnePlace)
{
    const support::TempFolder suite;
    const auto plan = [&](const char* secondFolder, const char* secondVersion) {
        return PlanUpdate(suite.Path(), {{"a", "TRUE", "TARGETDIR", "http://h/1/a"},
                                         {"a", secondVersion, secondFolder, "http://h/2/a"}});
    };
    const std::vector<UpdateFileEntry> entries = plan("WINSYSDIR", "TRUE").value();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].DownloadPath, entries[1].DownloadPath);
    EXPECT_FALSE(plan("TargetDir", "TRUE"));
    EXPECT_FALSE(plan("TARGETDIR", "FALSE"));
}

TEST(UpdatePlan, ComparesVersionsByTheirNumbers)
{
    const struct {
        const char* version;
        const char* than;
        bool older;
    } cases[] = {
        {"2.0.20070925", "2.0.20080101", true},
        {"2.0.20080101", "2.0.20070925", false},
        {"2.0.20070925", "2.0.20070925", false},
        {"1,0,0,9", "1.0.0.10", true},
        {"1.0", "1.0.0.1", true},
        {"1.0.0", "1", false},
        {"2.0.020070925", "2.0.100000000", true},
        {"99999999999999999999999", "100000000000000000000000", true},
        {"beta", "2.0", false},
        {"2.0", "", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IsOlderVersion(row.version, row.than), row.older) << row.version << " than " << row.than;
}

} // namespace
