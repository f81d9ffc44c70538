// The real program, as a user who is not root runs it.

#include "mainapp/TaskListFile.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "tests/support/ExfatFolder.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SecretService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserSession.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using support::ChildProcess;
using support::UserSession;
using support::WaitUntil;
using testing::HasSubstr;

std::vector<TaskRecord> SavedTasks(const UserSession& session)
{
    return ReadTaskList(session.suite / "Kestrune.ini");
}

bool IsCaptured(const UserSession& session, const std::string& name)
{
    session.Browse(session.server.Serve("/" + name, support::RandomBytes(5000)));
    return WaitUntil([&] { return platform::IsFile(session.Download(name)); });
}

// Those that are neither hidden nor minimised.
std::ptrdiff_t WindowsOnScreen(const std::string& title)
{
    ChildProcess search({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    search.Wait();
    return std::ranges::count(search.Output(), '\n');
}

TEST(Kestrune, AVideoInTheTrafficBecomesOneTaskAndOneFileAndThePlayerGetsNoRights)
{
    UserSession session;
    session.Settings().WriteBool("Auto Play", true);
    const std::string player = session.suite / "Lumbrel";
    support::WriteFile(player, "#!/bin/sh\ngrep ^Cap /proc/self/status >\"$0.new\" && mv \"$0.new\" \"$0.rights\"\n");
    std::filesystem::permissions(player, std::filesystem::perms::owner_all);
    const std::string video = "FLV" + support::RandomBytes(3'000'000);
    const std::string url = session.server.Serve("/videos/clip.flv", video);
    ChildProcess& kestrune = session.StartKestrune();

    support::Run({"curl", "--silent", "--fail", "--output", "/dev/null", url});
    session.desktop.Find("New URL: " + url);
    session.desktop.Click("Downloaded");
    session.desktop.Find(session.Download("clip.flv"));
    session.desktop.Click("File");
    session.desktop.Click("Exit");

    EXPECT_EQ(kestrune.Wait(), 0) << kestrune.Output();
    EXPECT_EQ(SavedTasks(session).size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(session.Download("")), {}), 1);
    EXPECT_TRUE(platform::ReadFile(session.Download("clip.flv")) == video);
    ASSERT_TRUE(WaitUntil([&] { return platform::IsFile(player + ".rights"); }));
    for (const std::string set : {"CapInh", "CapPrm", "CapEff", "CapAmb"})
        EXPECT_THAT(*platform::ReadFile(player + ".rights"), HasSubstr(set + ":\t0000000000000000"));
}

TEST(Kestrune, APageThatNamesAVideoInItsQueryOrAsReferrerIsNoTask)
{
    UserSession session;
    const std::string video = "FLV" + support::RandomBytes(10'000);
    const std::string url = session.server.Serve("/other.flv", video);
    const std::string page = session.server.Serve("/page.html", "<html><video src=other.flv></html>");
    ChildProcess& kestrune = session.StartKestrune();

    const std::string query = "?file=http://127.0.0.1:8080/other.flv";
    support::Run({"curl", "--silent", "--show-error", "--fail", "--output", "/dev/null", page + query});
    support::Run({"curl", "--silent", "--show-error", "--fail", "--output", "/dev/null", "--referer",
                  page + "?file=other.flv", url});
    // Addresses are taken one after another, and the video's came last.
    ASSERT_TRUE(WaitUntil([&] {
        return std::ranges::any_of(std::filesystem::directory_iterator(session.Download("")),
                                   [&](const auto& file) { return platform::ReadFile(file.path()) == video; });
    }));
    session.desktop.Click("File");
    session.desktop.Click("Exit");

    EXPECT_EQ(kestrune.Wait(), 0) << kestrune.Output();
    const std::vector<TaskRecord> saved = SavedTasks(session);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].InputFilePath, url);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(session.Download("")), {}), 1);
}

TEST(Kestrune, KilledInMidDownloadItKeepsEveryTaskAndResumes)
{
    UserSession session({false, 1}, "location /stalling/ { if ($http_range = '') { limit_rate 20k; } }");
    session.Settings().WriteBool("Auto Start", true);
    const std::vector<std::string> names = {"a.flv", "b.flv", "c.flv"};
    const std::string video = support::RandomBytes(4'000'000);
    ChildProcess& first = session.StartKestrune();
    for (const std::string& name : names)
        session.Browse(session.server.Serve("/stalling/" + name, video));
    for (const std::string& name : names) {
        ASSERT_TRUE(
            WaitUntil([&] { return !platform::ReadFile(session.Download(name + ".DN")).value_or("").empty(); }));
    }
    ASSERT_TRUE(WaitUntil([&] { return SavedTasks(session).size() == names.size(); }));
    first.Signal(SIGKILL);
    first.Wait();

    session.StartKestrune();
    for (const std::string& name : names) {
        ASSERT_TRUE(WaitUntil([&] { return platform::IsFile(session.Download(name)); }));
        EXPECT_TRUE(platform::ReadFile(session.Download(name)) == video);
    }
}

TEST(Kestrune, AFirstStartDetectsTheAdapterAndASignalEndsItAsExitDoes)
{
    UserSession session;
    std::filesystem::remove_all(platform::ConfigFolder() + "Orvanel");
    ChildProcess& kestrune = session.LaunchKestrune();
    session.desktop.Find("A network adapter was found that can use:");
    session.desktop.Click("OK");
    session.desktop.Find("Option");

    ChildProcess second({"setpriv", "--reuid", std::to_string(UserSession::kUser), session.suite / "Kestrune"});
    session.desktop.Find("Kestrune is already running.");
    second.Signal(SIGINT);
    second.Wait();
    EXPECT_EQ(session.Settings().ReadString("Net Adapter", "unsaved", 99), "unsaved");

    kestrune.Signal(SIGTERM);
    EXPECT_EQ(kestrune.Wait(), 0);
    EXPECT_EQ(session.Settings().ReadString("Net Adapter", "", 99), support::NetworkNamespace::kAdapter);
}

TEST(Kestrune, NewKeepsTheTypedFolderNameAndDetailWhileTheCaptureSeesItsQuestion)
{
    UserSession session;
    const std::string video = "FLV" + support::RandomBytes(200'000);
    // Slow enough for the capture to see the dialog's question before its answer.
    const support::ScriptedServer slow = session.network.OnServerSide([&] {
        return support::ScriptedServer(
            [&video](support::ScriptedServer::Connection& client) {
                client.ReadRequest();
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                client.Write(support::HttpReply("200 OK", video));
            },
            support::NetworkNamespace::kServerAddress, 8080);
    });
    const std::string url = slow.Url("/v/clip.flv");
    const std::string folder = session.suite / "typed/";
    ChildProcess& kestrune = session.StartKestrune();

    session.desktop.Click("New");
    const auto fill = [&](const std::string& label, const std::string& text) {
        const support::Area area = session.desktop.Find(label).area;
        session.desktop.ClickAt(area.x + area.width + 60, area.y + area.height / 2);
        session.desktop.Key("ctrl+a");
        session.desktop.Type(text);
    };
    fill("FLV URL:", url);
    fill("Directory:", folder);
    fill("Save name:", "kept.flv");
    fill("File Detail:", "typed");
    session.desktop.Click("OK");

    ASSERT_TRUE(WaitUntil([&] { return platform::ReadFile(folder + "kept.flv") == video; }));
    session.desktop.Click("File");
    session.desktop.Click("Exit");
    EXPECT_EQ(kestrune.Wait(), 0) << kestrune.Output();
    const std::vector<TaskRecord> saved = SavedTasks(session);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].OutputFilePath, folder + "kept.flv");
    EXPECT_EQ(saved[0].FileDetail, "typed");
}

TEST(Kestrune, ANameThatTheDownloadFolderRefusesArrivesWithThoseCharactersReplaced)
{
    const support::ExfatFolder stick;
    UserSession session;
    session.Settings().WriteString("Location", stick.Path());
    const std::string video = "FLV" + support::RandomBytes(100'000);
    const std::string url = session.server.Serve("/v/ep1:intro*.flv", video);
    ChildProcess& kestrune = session.StartKestrune();

    session.Browse(url);
    // A task that comes while the Downloaded list is shown is not started.
    session.desktop.Find("New URL: " + url);
    session.desktop.Click("Downloaded");
    session.desktop.Find(stick / "ep1_intro_.flv");
    EXPECT_TRUE(platform::ReadFile(stick / "ep1_intro_.flv") == video);
    session.desktop.Click("File");
    session.desktop.Click("Exit");
    EXPECT_EQ(kestrune.Wait(), 0) << kestrune.Output();
    ASSERT_TRUE(stick.IsMounted());
}

TEST(Kestrune, AFailedDetectionStillLeadsToACapture)
{
    UserSession session;
    session.Settings().WriteString("Net Adapter", "unplugged0");
    session.SetSite("ProbePage", std::string("http://") + support::NetworkNamespace::kServerAddress + ":81/");
    session.LaunchKestrune();
    session.desktop.Find("Auto detect failed! Please ensure the internet connection is valid or you can set your "
                         "adapter manually.");
    session.desktop.Click("Cancel");
    session.desktop.Find("Option");

    EXPECT_TRUE(IsCaptured(session, "a.flv"));
}

TEST(Kestrune, AnAdapterThatIsDownHasNoAddressYetOrIsReplacedIsTakenOnceItIsBack)
{
    using support::NetworkNamespace;
    const auto adapter = [](std::vector<std::string> command) {
        command.insert(command.begin(), "ip");
        command.emplace_back(NetworkNamespace::kAdapter);
        support::Run(command);
    };
    UserSession session;
    adapter({"address", "flush", "dev"});
    adapter({"link", "set", "down", "dev"});
    ChildProcess& kestrune = session.LaunchKestrune();
    session.desktop.Find("Auto detect failed! Please ensure the internet connection is valid or you can set your "
                         "adapter manually.");
    adapter({"link", "set", "up", "dev"});
    adapter({"address", "add", std::string(NetworkNamespace::kAddress) + "/24", "dev"});
    session.desktop.Click("Auto Detect now");
    session.desktop.Find("A network adapter was found that can use:");
    session.desktop.Click("OK");
    session.desktop.Find("Option");
    EXPECT_TRUE(IsCaptured(session, "a.flv"));

    // Its capture ends when it goes away, and starts again once it is back and the options are confirmed.
    session.network.Unplug();
    ASSERT_TRUE(WaitUntil([&] { return kestrune.Output().find("Error reading the packets") != std::string::npos; }));
    session.network.PlugIn();
    session.desktop.Click("Option");
    session.desktop.Click("OK");
    const std::string url = session.server.Serve("/b.flv", "FLV");
    EXPECT_TRUE(WaitUntil([&] {
        session.Browse(url);
        return platform::IsFile(session.Download("b.flv"));
    }));
}

TEST(Kestrune, WithoutTheRightToCaptureItSaysSoAndEnds)
{
    UserSession session;
    std::filesystem::remove(session.suite / "Site.ini");
    // The suite is the user's, as installed, so that only the capture is refused.
    support::Run({"chown", "-R", std::to_string(UserSession::kUser), platform::HomeFolder(), session.suite.Path()});
    ChildProcess kestrune({"setpriv", "--reuid", std::to_string(UserSession::kUser), session.suite / "Kestrune"});

    // The saved adapter does not open, so another is looked for first.
    session.desktop.Find("Auto detect failed! Please ensure the internet connection is valid or you can set your "
                         "adapter manually.");
    session.desktop.Click("Cancel");
    session.desktop.Find("Failed to start net capture!");
    session.desktop.Click("OK");
    session.desktop.Find(
        "Failed to initialize Kestrune. Please ensure the internet connection is valid and try again.");
    session.desktop.Click("OK");
    EXPECT_NE(kestrune.Wait(), 0);
    EXPECT_THAT(kestrune.Output(), HasSubstr("./run"));
}

TEST(Kestrune, MinimisedItHidesInTheTrayWhereThereIsOne)
{
    for (const bool tray : {true, false}) {
        const support::TempHome home;
        UserSession session({.tray = tray, .scale = 1});
        session.StartKestrune();
        const auto isListed = [] { return support::Run({"wmctrl", "-l"}).find("Kestrune") != std::string::npos; };
        session.desktop.Minimise("Kestrune");
        if (tray) {
            ASSERT_TRUE(WaitUntil([&] { return !isListed(); }));
            session.desktop.ClickTrayIcon(3);
            session.desktop.Click("Show main window");
            session.desktop.Find("Option");
        }
        EXPECT_TRUE(IsCaptured(session, "a.flv"));
        EXPECT_TRUE(WaitUntil(isListed));
    }
}

// Whether some of these B, G, R, A pixels are opaque and near to this colour, given as 0xRRGGBB: one that an icon has
// and that neither an empty slot, a window's background and text, nor a stand-in icon has.
bool ShowsColour(std::string_view pixels, std::uint32_t colour)
{
    for (std::size_t at = 0; at + 4 <= pixels.size(); at += 4) {
        bool near = static_cast<std::uint8_t>(pixels[at + 3]) > 200;
        for (int channel = 0; channel < 3; ++channel)
            near = near && std::abs(static_cast<std::uint8_t>(pixels[at + channel]) -
                                    static_cast<int>((colour >> (8 * channel)) & 0xFF)) < 40;
        if (near)
            return true;
    }
    return false;
}

// The pixels of the icons that the window offers the window manager and the taskbar, as B, G, R, A.
std::string WindowIconPixels(const std::string& title)
{
    const std::string property =
        support::Run({"xprop", "-name", title, "-notype", "-f", "_NET_WM_ICON", "32c", " $0+", "_NET_WM_ICON"});
    // The icons follow one another, each as its width, its height and then its pixels, each a number that holds A, R, G
    // and B from its highest byte down.
    const std::vector<std::string_view> numbers =
        platform::Split(std::string_view(property).substr(property.find(' ') + 1), ",");
    std::string pixels;
    for (std::size_t at = 0; at + 2 <= numbers.size();) {
        const std::int64_t count = platform::LeadingNumber(numbers[at]) * platform::LeadingNumber(numbers[at + 1]);
        const std::size_t end =
            std::min(numbers.size(), at + 2 + static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
        for (at += 2; at < end; ++at) {
            const auto colour = static_cast<std::uint32_t>(platform::LeadingNumber(numbers[at]));
            for (const int shift : {0, 8, 16, 24})
                pixels += static_cast<char>(colour >> shift);
        }
    }
    return pixels;
}

TEST(Kestrune, ItsIconsAreDrawnInTheTrayTheWindowAndTheList)
{
    // The orange of the program's icon, and the green of a finished task's.
    constexpr std::uint32_t kProgram = 0xF2A33C;
    constexpr std::uint32_t kFinished = 0x2E9E5B;
    UserSession session({.tray = true, .scale = 1});
    session.StartKestrune();
    const support::TempFolder folder;
    const auto pixels = [&](const support::Area& area) {
        session.desktop.Screenshot(folder / "shot.bgra", area);
        return platform::ReadFile(folder / "shot.bgra").value_or("");
    };

    EXPECT_TRUE(ShowsColour(WindowIconPixels("Kestrune"), kProgram));
    // Minimised, it shows in the tray only. Before any notice, which would cover the tray.
    session.desktop.Minimise("Kestrune");
    EXPECT_TRUE(ShowsColour(pixels(session.desktop.TrayIcon()), kProgram));
    session.desktop.ClickTrayIcon(1);
    session.desktop.FindWindow("Kestrune");

    ASSERT_TRUE(IsCaptured(session, "a.flv"));
    session.desktop.Click("Downloaded");
    // The task's status shows in the column before its file's.
    const support::Area file = session.desktop.Find(session.Download("a.flv")).area;
    EXPECT_TRUE(ShowsColour(pixels({file.x - 2 * file.height, file.y, 2 * file.height, file.height}), kFinished));
}

TEST(Kestrune, MinimisedBehindADialogItStaysWithinReach)
{
    UserSession session({.tray = true, .scale = 1});
    session.StartKestrune();
    session.desktop.Click("Option");
    session.desktop.FindWindow("Option");

    session.desktop.Minimise("Kestrune");
    ASSERT_TRUE(IsCaptured(session, "a.flv"));
    support::Run({"wmctrl", "-F", "-a", "Kestrune"});
    EXPECT_TRUE(WaitUntil([] { return WindowsOnScreen("Kestrune") == 1 && WindowsOnScreen("Option") == 1; }));
}

TEST(Kestrune, AnOpenUpdateQuestionComesBackFromTheTrayWithTheWindow)
{
    UserSession session({.tray = true, .scale = 1});
    session.server.Serve("/update/Kestrune/FLVVersion.ini", "2.0.20070101");
    session.SetSite("UpdateServer", session.server.Url("/"));
    session.StartKestrune();
    const auto onScreen = [](int count) { return WaitUntil([count] { return WindowsOnScreen("Kestrune") == count; }); };
    ASSERT_TRUE(onScreen(2));

    session.desktop.Minimise("Kestrune");
    ASSERT_TRUE(onScreen(0));
    session.desktop.ClickTrayIcon(1);
    EXPECT_TRUE(onScreen(2));
}

class KestrunePassword : public testing::TestWithParam<bool> {};

TEST_P(KestrunePassword, IsSavedWithTheOptionsAndNeverInClear)
{
    const std::string password = "sw0rdfish-of-the-proxy";
    std::optional<support::SecretService> keyring;
    if (GetParam())
        keyring.emplace();
    UserSession session;
    session.Settings().WriteString("Proxy Password", password);
    session.StartKestrune();

    session.desktop.Click("Option");
    session.desktop.Click("OK");
    ASSERT_TRUE(WaitUntil([&] { return session.Settings().ReadBinary("Proxy Password").has_value(); }));
    EXPECT_FALSE(support::IsOnDiskInClear(platform::HomeFolder(), password));
    EXPECT_FALSE(support::IsOnDiskInClear(session.suite.Path(), password));
    EXPECT_EQ(platform::IsFile(platform::ConfigFolder() + "Orvanel/Secrets.key"), !keyring);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutKeyring, KestrunePassword, testing::Bool());

} // namespace
