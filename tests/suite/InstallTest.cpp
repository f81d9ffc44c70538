#include "platform/core/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

TEST(Suite, InstallingAgainRenewsTheProgramsAndLeavesTheUsersFiles)
{
    const support::TempFolder home("/var/tmp/");
    const std::string folder = home / "my suite/";
    support::Run({INSTALL_SCRIPT, SUITE_FOLDER, folder});
    for (const auto& built : std::filesystem::directory_iterator(SUITE_FOLDER)) {
        const std::string name = built.path().filename();
        EXPECT_TRUE(platform::ReadFile(folder + name) == platform::ReadFile(built.path())) << name;
    }

    const std::vector<std::string> usersFiles = {"Site.ini", "Kestrune.ini", "Hobrin/a.flv"};
    for (const std::string& name : usersFiles)
        support::WriteFile(folder + name, "mine");
    support::WriteFile(folder + "KestruneLauncher", "an older one");
    support::Run({INSTALL_SCRIPT, SUITE_FOLDER, folder});

    for (const std::string& name : usersFiles)
        EXPECT_EQ(platform::ReadFile(folder + name), "mine");
    const std::string launcher = folder + "KestruneLauncher";
    EXPECT_TRUE(platform::ReadFile(launcher) == platform::ReadFile(SUITE_FOLDER "KestruneLauncher"));
    EXPECT_EQ(platform::GetFileStatus(launcher)->permissions, 0700u);
    EXPECT_THAT(support::Run({"getcap", launcher}), testing::HasSubstr("cap_net_raw=p"));
}

} // namespace
