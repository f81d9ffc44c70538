#include "engine/helpers/CodecSetup.h"
#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecSetup, PrefersTheInstalledDecodersToTheSuitesOwn)
{
    const support::TempFolder folder;
    const auto searchPathAfterSetup = [&] {
        unsetenv("GST_PLUGIN_PATH_1_0");
        setenv("GST_PLUGIN_PATH", "/own", 1);
        SetupCodecs(folder.Path());
        return std::string(std::getenv("GST_PLUGIN_PATH"));
    };
    EXPECT_EQ(searchPathAfterSetup(), "/own");

    support::WriteFile(folder / "system/libgstlibav.so", "");
    CRegistryKey("Software\\GNU\\ffdshow").WriteString("pth", folder / "installed");
    EXPECT_EQ(searchPathAfterSetup(), "/own:" + folder / "system/");

    support::WriteFile(folder / "installed/libgstlibav.so", "");
    EXPECT_EQ(searchPathAfterSetup(), "/own:" + folder / "installed/");

    support::WriteFile(folder / "system/libgstflv.so", "");
    const std::string both = searchPathAfterSetup();
    EXPECT_EQ(both, "/own:" + folder / "installed/:" + folder / "system/");
    // A program that another has started inherits the path.
    SetupCodecs(folder.Path());
    EXPECT_EQ(std::getenv("GST_PLUGIN_PATH"), both);

    EXPECT_EQ(platform::ReadFile(platform::ConfigFolder() + "Orvanel/CurrentUser.GNU.ffdshow_audio.conf"),
              "multipleInstances=dword:0\ntrayIcon=dword:0\nisBlacklist=dword:0\nisUseonlyin=dword:0\nmp3=dword:6\n");
    EXPECT_TRUE(CRegistryKey("Software\\GNU\\ffdshow", CRegistryKey::Root::CurrentUser).ReadBool("flv1", false));
}

} // namespace
