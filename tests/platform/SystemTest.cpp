#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Site.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using namespace platform;

TEST(Files, AFailedReplacementLeavesNothingBehind)
{
    const support::TempFolder folder;
    support::WriteFile(folder / "taken/file", "old");

    EXPECT_FALSE(WriteFileAtomically(folder / "taken", "new", kPublicFile));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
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
