#include "platform/net/CaptureRights.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Launcher, GivesTheRightToKestruneAndToNothingThatItStarts)
{
    const support::NetworkNamespace network;
    // File capabilities have no effect under /tmp where that is mounted nosuid.
    const support::TempFolder folder("/var/tmp/");
    std::filesystem::copy(RIGHTS_WITNESS, folder / "Kestrune");
    EXPECT_EQ(platform::KestruneStartPath(folder.Path()), folder / "Kestrune");

    std::filesystem::copy(SUITE_FOLDER "KestruneLauncher", folder.Path());
    const std::string launcher = platform::KestruneStartPath(folder.Path());
    const support::Command asNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", launcher};
    // The second line counts the started program's empty capability sets.
    EXPECT_EQ(support::Run(asNobody), "captures=0 secure=0\n4\n");
    support::Run({"setcap", "cap_net_raw+p", launcher});
    EXPECT_EQ(support::Run(asNobody), "captures=1 secure=0\n4\n");

    std::filesystem::remove(folder / "Kestrune");
    EXPECT_NE(support::ChildProcess(asNobody).Wait(), 0);
}

} // namespace
