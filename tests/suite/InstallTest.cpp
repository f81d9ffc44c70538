#include "platform/core/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Desktop.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testing::HasSubstr;
using testing::Not;

bool SameFile(const std::string& a, const std::string& b)
{
    return platform::ReadFile(a) == platform::ReadFile(b);
}

TEST(Suite, InstallingAgainRenewsTheProgramsAndLeavesTheUsersFiles)
{
    const support::TempFolder home("/var/tmp/");
    const std::string folder = home / "my suite/";
    support::Run({INSTALL_SCRIPT, SUITE_FOLDER, folder});
    for (const auto& built : std::filesystem::directory_iterator(SUITE_FOLDER)) {
        const std::string name = built.path().filename();
        EXPECT_TRUE(SameFile(folder + name, built.path())) << name;
    }

    const std::vector<std::string> usersFiles = {"Site.ini", "Kestrune.ini", "Hobrin/a.flv"};
    for (const std::string& name : usersFiles)
        support::WriteFile(folder + name, "mine");
    support::WriteFile(folder + "KestruneLauncher", "an older one");
    support::Run({INSTALL_SCRIPT, SUITE_FOLDER, folder});

    for (const std::string& name : usersFiles)
        EXPECT_EQ(platform::ReadFile(folder + name), "mine");
    const std::string launcher = folder + "KestruneLauncher";
    EXPECT_TRUE(SameFile(launcher, SUITE_FOLDER "KestruneLauncher"));
    EXPECT_EQ(platform::GetFileStatus(launcher)->permissions, 0700u);
    EXPECT_THAT(support::Run({"getcap", launcher}), testing::HasSubstr("cap_net_raw=p"));
}

TEST(Suite, AProgramThatAnUpdateMadeNewerThanTheBuildStays)
{
    const support::TempFolder home("/var/tmp/");
    const std::string folder = home / "suite/";
    support::Run({INSTALL_SCRIPT, SUITE_FOLDER, folder});

    // A copy of the built program that tells another version, as an update's file would.
    const auto stamp = [&](const std::string& name, const std::string& version) {
        support::WriteFile(home / "version", version + '\0');
        support::Run({"objcopy", "--update-section", ".orvanel.version=" + home / "version", SUITE_FOLDER + name,
                      folder + name});
        return *platform::ReadFile(folder + name);
    };
    const std::string updated = stamp("Kestrune", "2.0.20991231");
    const std::string older = stamp("libVantrel.so", "2.0.20000101");
    support::Run({INSTALL_SCRIPT, SUITE_FOLDER, folder});

    EXPECT_TRUE(platform::ReadFile(folder + "Kestrune") == updated);
    EXPECT_TRUE(older != *platform::ReadFile(SUITE_FOLDER "libVantrel.so"));
    EXPECT_TRUE(SameFile(folder + "libVantrel.so", SUITE_FOLDER "libVantrel.so"));
}

TEST(Suite, TheMenuStartsEachProgramFromAFolderOfAnyName)
{
    const support::TempFolder home("/var/tmp/");
    const std::string data = home / R"(my "data" $HOME \ `folder`/)";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    support::Run({INSTALL_SCRIPT, SUITE_FOLDER, home / "my suite/"});

    const std::string entries = data + "applications/";
    for (const std::string name : {"Kestrune", "Lumbrel", "Tarnwick", "Nivvick"}) {
        SCOPED_TRACE(name);
        const std::string path = entries + name + ".desktop";
        EXPECT_NO_THROW(support::Run({"desktop-file-validate", path}));
        const std::string entry = platform::ReadFile(path).value_or("");
        EXPECT_THAT(entry, HasSubstr("\nIcon=" + name + '\n'));
        // The update wizard has an entry only for its windows' sake.
        EXPECT_EQ(entry.find("\nNoDisplay=true\n") != std::string::npos, name == "Nivvick");
        EXPECT_THAT(entry, Not(HasSubstr("MimeType")));
        const std::string icon = data + "icons/hicolor/scalable/apps/";
        EXPECT_THAT(platform::ReadFile(icon + name + ".svg").value_or(""), HasSubstr("<svg "));
    }
    // Kestrune captures only when it is started by its launcher.
    EXPECT_THAT(platform::ReadFile(entries + "Kestrune.desktop").value_or(""), HasSubstr("/KestruneLauncher\"\n"));

    const support::Desktop desktop;
    for (const std::string name : {"Lumbrel", "Tarnwick"}) {
        // The program stays in the launcher's process group, which ends with this object.
        const support::ChildProcess launch({"gio", "launch", entries + name + ".desktop"});
        desktop.CloseWindow(name);
    }
}

} // namespace
