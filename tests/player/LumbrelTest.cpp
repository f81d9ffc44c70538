#include "engine/helpers/FileList.h"
#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "platform/core/Site.h"
#include "tests/support/Clips.h"
#include "tests/support/Desktop.h"
#include "tests/support/SoundServer.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <csignal>
#include <set>

namespace {

using support::Area;
using support::ChildProcess;
using support::Command;
using support::WaitUntil;

constexpr const char* kProgram = SUITE_FOLDER "Lumbrel";
// Centred on the screen of the desktop.
constexpr Area kNormalPlace{437, 202, 406, 397};

Command WithList(const std::vector<std::string>& files)
{
    return {kProgram, "-s", FormatFileList(files)};
}

class Lumbrel : public testing::Test {
protected:
    std::string LongRedClip()
    {
        return support::MakeClip(folder / "red.flv",
                                 {.audioCodec = "", .seconds = 200, .frameRate = 2, .picture = "color=c=red"});
    }

    // As B, G, R, A bytes.
    std::string Pixels(const Area& area)
    {
        desktop.Screenshot(folder / "screen.bgra", area);
        return platform::ReadFile(folder / "screen.bgra").value();
    }

    bool IsRedAt(int x, int y)
    {
        const std::string pixel = Pixels({x, y, 1, 1});
        return static_cast<std::uint8_t>(pixel[2]) > 230 && static_cast<std::uint8_t>(pixel[0]) < 30;
    }

    bool MovesTo(const Area& area)
    {
        return WaitUntil([&] { return desktop.FindWindow("Lumbrel") == area; });
    }

    void Choose(const std::string& menu, const std::string& item)
    {
        desktop.Click(menu);
        desktop.Click(item);
    }

    static bool IsTopmost()
    {
        ChildProcess query({"xprop", "-name", "Lumbrel", "_NET_WM_STATE"});
        query.Wait();
        return query.Output().find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }

    support::TempFolder folder;
    support::Desktop desktop;
};

TEST_F(Lumbrel, PlaysAListWithPictureAndSoundAndEndsByItself)
{
    const support::SoundServer server;
    ChildProcess player(
        WithList({support::MakeClip(folder / "my videos \xff\xfe/a -s.flv", {.seconds = 5, .toneHertz = 500}),
                  support::MakeClip(folder / "b.flv", {.toneHertz = 1500})}));
    const Area window = desktop.FindWindow("Lumbrel");
    // Two pictures might be the logo and a still frame.
    std::set<std::string> pictures;
    while (pictures.size() < 4 && player.IsRunning())
        pictures.insert(Pixels({window.x + 50, window.y + 100, 300, 150}));
    EXPECT_TRUE(player.IsRunning());

    EXPECT_EQ(player.Wait(), 0) << player.Output();
    EXPECT_GT(server.SecondsOfTone(500), 2.5);
    EXPECT_GT(server.SecondsOfTone(1500), 1);
}

TEST_F(Lumbrel, OnlyOnePlayerRunsWithoutAList)
{
    ChildProcess first({kProgram});
    desktop.Find("File");
    ChildProcess second({kProgram});
    desktop.Find("Lumbrel is already running.");
    desktop.Click("OK");
    second.Wait();

    Choose("File", "Exit");
    EXPECT_EQ(first.Wait(), 0);

    const ChildProcess withEmptyList(WithList({}));
    desktop.Find("File");
    const ChildProcess withoutList({kProgram});
    EXPECT_TRUE(WaitUntil([&] { return desktop.Count("File") == 2; }));
}

TEST_F(Lumbrel, EndsWhenToldToWhileItReportsItsFirstFile)
{
    ChildProcess player(WithList({folder / "missing.flv"}));
    desktop.Find("Failed to play media file. Please check the file is supported.");
    EXPECT_TRUE(desktop.Shows("File"));
    player.Signal(SIGTERM);
    EXPECT_EQ(player.Wait(), 0);
}

TEST_F(Lumbrel, AnswersAndEndsWhileTheSoundServerHangs)
{
    support::SoundServer server;
    ChildProcess player(WithList({support::MakeClip(folder / "a.flv", {.seconds = 60})}));
    desktop.Find("Pause");
    server.Daemon().Signal(SIGSTOP);
    Choose("Play", "Stop");
    desktop.Find("Play");
    Choose("Help", "About Lumbrel...");
    desktop.Find("Lumbrel Version 2.0");

    const auto start = std::chrono::steady_clock::now();
    player.Signal(SIGTERM);
    EXPECT_EQ(player.Wait(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    server.Daemon().Signal(SIGCONT);
}

TEST_F(Lumbrel, IsPaintedBeforeItsFirstFileOpens)
{
    // Opening waits a moment for the stopped sound server, and the window shows its logo meanwhile. The screen is read
    // directly, since the player would not answer a screen reader before it has opened the file.
    support::SoundServer server;
    server.Daemon().Signal(SIGSTOP);
    const ChildProcess player(WithList({support::MakeClip(folder / "red.flv", {.picture = "color=c=red"})}));
    std::string screen;
    const auto at = [&](int x, int y) { return std::string_view(screen).substr((y * kNormalPlace.width + x) * 4, 4); };
    const auto isRed = [](std::string_view pixel) {
        return static_cast<std::uint8_t>(pixel[2]) > 230 && static_cast<std::uint8_t>(pixel[0]) < 30;
    };
    const int centre = kNormalPlace.width / 2;
    ASSERT_TRUE(WaitUntil([&] {
        screen = Pixels(kNormalPlace);
        return static_cast<std::uint8_t>(at(centre, 8)[1]) > 150 || isRed(at(centre, 150));
    })) << "the menu bar is light";
    EXPECT_FALSE(isRed(at(centre, 150)));
    EXPECT_TRUE(WaitUntil([&] { return IsRedAt(kNormalPlace.x + centre, kNormalPlace.y + 150); }));
    server.Daemon().Signal(SIGCONT);
}

TEST_F(Lumbrel, TakesEveryWindowModeAndComesBack)
{
    const Area normal = kNormalPlace;
    const Area twice{353, 120, 574, 561};
    const Area screen{0, 0, 1280, 800};
    ChildProcess player(WithList({LongRedClip()}));
    desktop.Find("Pause");
    ASSERT_TRUE(MovesTo(normal));

    desktop.Key("ctrl+2");
    ASSERT_TRUE(MovesTo(twice));
    EXPECT_TRUE(WaitUntil([&] { return IsRedAt(twice.x + twice.width - 5, 400); }));

    desktop.Click("Full screen");
    ASSERT_TRUE(MovesTo(screen));
    // The picture keeps its proportions.
    EXPECT_TRUE(WaitUntil([&] { return IsRedAt(640, 0) && IsRedAt(640, 799) && !IsRedAt(100, 400); }));
    desktop.Key("ctrl+1");
    desktop.Key("ctrl+f");
    ASSERT_TRUE(MovesTo(twice));

    support::Run({"wmctrl", "-r", "Lumbrel", "-b", "add,maximized_vert,maximized_horz"});
    ASSERT_TRUE(WaitUntil([&] { return desktop.FindWindow("Lumbrel").width > twice.width; }));
    Choose("View", "Normal size");
    ASSERT_TRUE(MovesTo(normal));

    desktop.Key("ctrl+f");
    ASSERT_TRUE(MovesTo(screen));
    // The window manager, too, may end full screen.
    support::Run({"wmctrl", "-r", "Lumbrel", "-b", "remove,fullscreen"});
    ASSERT_TRUE(MovesTo(normal));
    EXPECT_TRUE(WaitUntil([&] { return desktop.Shows("File") && desktop.Shows("Pause"); }));
    desktop.Key("ctrl+f");
    ASSERT_TRUE(MovesTo(screen));
    desktop.ClickAt(600, 300, 3);
    desktop.Click("Stop");
    ASSERT_TRUE(MovesTo(normal));
    EXPECT_TRUE(WaitUntil([&] { return !IsRedAt(normal.x + 5, 400); }));

    desktop.CloseWindow("Lumbrel");
    EXPECT_EQ(player.Wait(), 0);
}

TEST_F(Lumbrel, StaysOnTopAsStoredAndKeepsItsPlaceWhenThatChanges)
{
    const auto stored = [] { return CRegistryKey(kKestruneKey).ReadDword("Always on top", 7); };
    CRegistryKey(kKestruneKey).WriteBool("Always on top", true);
    const ChildProcess player({kProgram});
    const Area place = desktop.FindWindow("Lumbrel");
    EXPECT_TRUE(WaitUntil(IsTopmost));

    for (const bool topmost : {false, true}) {
        desktop.Click("View");
        EXPECT_EQ(desktop.Find("Always on top").checked, !topmost);
        desktop.Click("Always on top");
        EXPECT_TRUE(WaitUntil([&] { return IsTopmost() == topmost && stored() == topmost; }));
        EXPECT_EQ(desktop.FindWindow("Lumbrel"), place);
    }
}

TEST_F(Lumbrel, TheHelpMenuLeadsToThePublisher)
{
    support::WriteFile(folder / "xdg-open", "#!/bin/sh\necho \"$1\" >>" + folder / "opened");
    chmod((folder / "xdg-open").c_str(), platform::kProgramFile);
    const ChildProcess player({"env", "PATH=" + folder.Path(), kProgram});
    const platform::Site site = platform::Site::Load(SUITE_FOLDER);

    Choose("Help", "Online help");
    Choose("Help", "Mail support");
    ASSERT_TRUE(WaitUntil([&] { return platform::ReadFile(folder / "opened") == site.SupportMailUrl() + '\n'; }));
    Choose("Help", "Home page");
    EXPECT_TRUE(WaitUntil([&] { return platform::ReadFile(folder / "opened")->ends_with(site.HomePage + '\n'); }));
    Choose("Help", "About Lumbrel...");
    EXPECT_EQ(desktop.Find("Lumbrel Version 2.0").window, "About Lumbrel");
}

} // namespace
