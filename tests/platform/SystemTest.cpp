#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Site.h"
#include "platform/core/UniqueFd.h"
#include "tests/support/ExfatFolder.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/file.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <set>
#include <thread>

namespace {

using namespace platform;

TEST(Files, AFailedReplacementLeavesNothingBehind)
{
    const support::TempFolder folder;
    support::WriteFile(folder / "taken/file", "old");

    EXPECT_FALSE(WriteFileAtomically(folder / "taken", "new", kPublicFile));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(Files, ACleanUpTakesOnlyWhatAKilledWriterLeft)
{
    const support::TempFolder folder;
    for (const char* name : {".new-abc123", ".new-abc12", "a.new-abc123", ".new-locked"})
        support::WriteFile(folder / name, "x");
    const UniqueFd written(open((folder / ".new-locked").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(written.Get(), LOCK_EX), 0);

    // Whenever it comes, a clean-up leaves a writer at work alone.
    std::atomic<bool> done = false;
    const std::jthread writer([&] {
        for (int i = 0; i < 300; ++i)
            EXPECT_TRUE(WriteFileAtomically(folder / "list", std::to_string(i), kPublicFile));
        done = true;
    });
    while (!done)
        RemoveAbandonedTemporaries(folder.Path());

    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.insert(entry.path().filename());
    EXPECT_THAT(names, testing::ElementsAre(".new-abc12", ".new-locked", "a.new-abc123", "list"));
    EXPECT_EQ(ReadFile(folder / "list"), "299");
}

TEST(Files, EachCharacterThatAFolderRefusesInANameIsReplaced)
{
    const support::ExfatFolder stick;
    const support::TempFolder plain;
    std::string everyMark;
    for (char c = ' '; c <= '~'; ++c)
        everyMark += std::isalnum(static_cast<unsigned char>(c)) || c == '/' ? "" : std::string(1, c);
    const std::pair<std::string, std::string> cases[] = {
        {"ep1:intro.flv", "ep1_intro.flv"},
        {"a*b?c\"d<e>f|g\\h \xc3\xa9\xe2\x82\xac.flv", "a_b_c_d_e_f_g_h \xc3\xa9\xe2\x82\xac.flv"},
        {everyMark, " !_#$%&'()_+,-._;_=__@[_]^_`{_}~"},
    };
    for (const auto& [name, onStick] : cases) {
        EXPECT_EQ(FitNameToFolder(stick.Path(), name), onStick);
        EXPECT_EQ(FitNameToFolder(stick.Path(), name), onStick) << "asked again";
        EXPECT_EQ(FitNameToFolder(plain.Path(), name), name);
        EXPECT_EQ(FitNameToFolder(plain / "missing/", name), name);
        support::WriteFile(stick / onStick, "x");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(stick.Path()), {}), std::ssize(cases));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(plain.Path()), {}), 0);
    ASSERT_TRUE(stick.IsMounted());
}

TEST(Paths, PicturesGoToTheUsersFolderOrHome)
{
    EXPECT_EQ(PicturesFolder(), HomeFolder());
    support::WriteFile(ConfigFolder() + "user-dirs.dirs", "# folders\nXDG_PICTURES_DIR=\"$HOME/Meine Bilder\"\n");
    EXPECT_EQ(PicturesFolder(), HomeFolder());
    CreateFolder(HomeFolder() + "Meine Bilder");
    EXPECT_EQ(PicturesFolder(), HomeFolder() + "Meine Bilder/");
}

TEST(Process, ArgumentsMeetNoShellAndFailuresAreReported)
{
    const std::string path = HomeFolder() + "a b; $(false)";
    EXPECT_EQ(RunProgram({"touch", path}), 0);
    EXPECT_TRUE(IsFile(path));
    EXPECT_EQ(RunProgram({"false"}), 1);
    EXPECT_FALSE(StartProgram({path}));
}

TEST(SingleInstance, IsHeldByOneAtATime)
{
    using State = SingleInstance::State;
    {
        const SingleInstance first("A");
        EXPECT_EQ(first.GetState(), State::Held);
        EXPECT_EQ(SingleInstance("A").GetState(), State::HeldByAnother);
        EXPECT_EQ(SingleInstance("B").GetState(), State::Held);
    }
    EXPECT_EQ(SingleInstance("A").GetState(), State::Held);
}

TEST(Site, TheShippedFileChecksForNothingAndTrustsNobody)
{
    const Site shipped = Site::Load(SUITE_FOLDER);
    EXPECT_EQ(shipped.ManifestUrl(), "");
    EXPECT_TRUE(shipped.Publishers.empty());

    support::WriteFile(HomeFolder() + "Site.ini", "[Site]\nUpdateServer=http://h:81\nPublishers=a, b,\n");
    const Site site = Site::Load(HomeFolder());
    EXPECT_EQ(site.ManifestUrl(), "http://h:81/update/Kestrune/FLVVersion.ini");
    EXPECT_THAT(site.Publishers, testing::ElementsAre("a", "b"));
}

} // namespace
