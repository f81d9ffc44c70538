// Every window of the suite on small and scaled screens.

#include "engine/helpers/FileList.h"
#include "engine/helpers/RegistryKey.h"
#include "tests/support/Clips.h"
#include "tests/support/Desktop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

namespace {

using namespace support;

struct Screen {
    int width;
    int height;
    int scale;
};

class Placement : public testing::TestWithParam<Screen> {
protected:
    // Wholly on the screen where it fits, and with its title bar at the top of the screen where it does not.
    void ExpectOnScreen(const std::string& title) const
    {
        const Area frame = desktop.Frame(title);
        const Area screen = desktop.Screen();
        EXPECT_GE(frame.x, 0) << title;
        EXPECT_GE(frame.y, 0) << title;
        if (frame.width <= screen.width)
            EXPECT_LE(frame.x + frame.width, screen.width) << title;
        else
            EXPECT_EQ(frame.x, 0) << title;
        if (frame.height <= screen.height)
            EXPECT_LE(frame.y + frame.height, screen.height) << title;
        else
            EXPECT_EQ(frame.y, 0) << title;
    }

    void ExpectDialogOnScreen(const std::string& opener, const std::string& title) const
    {
        desktop.Click(opener);
        ExpectOnScreen(title);
        desktop.Key("Escape");
        Await("the dialog to close", [&] { return !desktop.HasWindow(title); });
    }

    const Desktop desktop{{.scale = GetParam().scale, .width = GetParam().width, .height = GetParam().height}};
    const SuiteCopy suite;
};

TEST_P(Placement, EachWindowOfTheSuiteShowsItsTitleBarAndFitsWhereItCan)
{
    const std::string clip = MakeClip(suite / "clip.flv", {.seconds = 30});
    {
        CRegistryKey settings(kKestruneKey);
        settings.WriteBool("Auto Detect", false);
        settings.WriteString("Net Adapter", "lo");
        ChildProcess kestrune({suite / "Kestrune"});
        ExpectOnScreen("Kestrune");
        ExpectDialogOnScreen("New", "Task Detail");
        ExpectDialogOnScreen("Option", "Option");
        desktop.Click("Help");
        ExpectDialogOnScreen("About Kestrune...", "About Kestrune");
        desktop.CloseWindow("Kestrune");
        kestrune.Wait();
    }
    {
        ChildProcess lumbrel({suite / "Lumbrel", "-s", FormatFileList({clip})});
        ExpectOnScreen("Lumbrel");
        desktop.Find("Pause");
        desktop.Key("ctrl+2");
        Await("double size", [&] { return desktop.Frame("Lumbrel").width > 500 * GetParam().scale; });
        ExpectOnScreen("Lumbrel");
        const Area player = desktop.Frame("Lumbrel");
        desktop.ClickAt(player.x + player.width / 2, player.y + player.height / 3, 3);
        ExpectDialogOnScreen("Snapshot", "Snapshot");
        desktop.CloseWindow("Lumbrel");
        lumbrel.Wait();
    }
    {
        ChildProcess converter({suite / "Tarnwick", "-c", FormatFileList({clip})});
        ExpectOnScreen("Tarnwick");
        ExpectDialogOnScreen("Browse", "Dialog");
        desktop.CloseWindow("Tarnwick");
        converter.Wait();
    }
    ChildProcess updater({suite / "Nivvick"});
    ExpectOnScreen("Kestrune Update Wizard");
}

INSTANTIATE_TEST_SUITE_P(Screens, Placement,
                         testing::Values(Screen{1280, 800, 1}, Screen{1280, 800, 2}, Screen{1024, 768, 1}),
                         [](const testing::TestParamInfo<Screen>& screen) {
                             return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height) +
                                    "At" + std::to_string(screen.param.scale * 100);
                         });

} // namespace
