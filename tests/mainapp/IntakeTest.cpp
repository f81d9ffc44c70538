#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "tests/mainapp/MainDlgFixture.h"
#include "tests/support/ExfatFolder.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SoundServer.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <atomic>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using support::HttpReply;
using support::ScriptedServer;
using support::WaitUntil;
using testing::ElementsAre;
using enum DownloadStatus;

using Intake = MainDlgFixture;

TEST_F(Intake, AnAddressBecomesAFileThatIsListedAnnouncedAndPlayed)
{
    const support::SoundServer sound;
    const support::Nginx server({"add_header Content-Description 'A clip';"});
    const std::string video = "FLV" + support::RandomBytes(1'572'861);
    StandIn("Lumbrel");
    Open();

    const std::string url = server.Serve("/v/clip.flv", video);
    Capture(url);
    Capture(url);
    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 1; }));
    Capture(url);

    EXPECT_TRUE(platform::ReadFile(Download("clip.flv")) == video);
    EXPECT_EQ(DownloadedList().Cell(0, 1).text.toStdString(), Download("clip.flv"));
    EXPECT_EQ(DownloadedList().Cell(0, 2).text, "1.5MB");
    EXPECT_EQ(DownloadedList().Cell(0, 4).text, "A clip");
    const std::string played = "-s\n||" + Download("clip.flv") + "||\n";
    EXPECT_TRUE(WasStarted("Lumbrel", played));
    EXPECT_TRUE(WaitUntil([&] { return sound.SecondsOfSound() > 0.2; }));
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<TaskRecord> saved = ReadTaskList(TaskFile());
        return saved.size() == 1 && saved[0].TaskStatus == Finished && saved[0].FileSize == video.size();
    }));
    EXPECT_EQ(DownloadingList().RowCount(), 0);

    // Any frame can name an address: a web page gives no task, and a file of another kind waits for the user.
    Capture(server.Serve("/v/page.flv", "<html>"));
    Capture(server.Serve("/v/other.flv", "RIFF"));
    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 2; }));
    EXPECT_EQ(DownloadedList().Cell(1, 1).text.toStdString(), Download("other.flv"));
    EXPECT_FALSE(platform::IsFile(Download("page.flv")));
    EXPECT_FALSE(WaitUntil([&] { return platform::ReadFile(folder / "Lumbrel.log") != played; }, 300ms));
}

TEST_F(Intake, AVideoThatTheServerCompressesUnaskedArrivesAsItself)
{
    const support::Nginx server({"gzip_static always;"});
    const std::string video = "FLV" + support::RandomBytes(524'285) + std::string(1'048'576, 'x');
    const std::string url = server.Serve("/v/clip.flv", video);
    support::WriteFile(server.FilePath("/v/clip.flv.gz"), support::Compressed(video));
    Open();
    Capture(url);
    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 1; }));
    EXPECT_TRUE(platform::ReadFile(Download("clip.flv")) == video);
    EXPECT_EQ(DownloadedList().Cell(0, 2).text, "1.5MB");
}

TEST_F(Intake, ACapturedDownloadThatBringsAWebPageFailsAndKeepsNoFileWhereATypedOneKeepsIt)
{
    // The size query is told of a video, and the download gets a page.
    const std::vector<std::string> replies = {HttpReply("200 OK", "FLV\x01"),
                                              HttpReply("200 OK", "<html>", "Content-Type: text/html\r\n")};
    const ScriptedServer captured(ScriptedServer::Replies(replies));
    const ScriptedServer typed(ScriptedServer::Replies(replies));
    Open();
    Capture(captured.Url("/v/a.flv"));
    ASSERT_TRUE(WaitUntil([&] { return RowStatuses() == Statuses{Failed}; }));
    EXPECT_EQ(DownloadedList().RowCount(), 0);
    EXPECT_FALSE(platform::IsFile(Download("a.flv")));
    EXPECT_FALSE(platform::IsFile(Download("a.flv.DN")));
    EXPECT_EQ(captured.Received().size(), 3u);

    const support::DialogUser user([&](QDialog& form) {
        form.findChild<QLineEdit*>()->setText(QString::fromStdString(typed.Url("/v/a.flv")));
        form.accept();
    });
    dialog->OnCommand(ID_TASK_NEW);
    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 1; }));
    EXPECT_EQ(platform::ReadFile(DownloadedList().Cell(0, 1).text.toStdString()), "<html>");
}

TEST_F(Intake, AddressesThatArriveTogetherAllGetTheirOwnIdAndPath)
{
    const support::Nginx server;
    Open();
    dialog->Settings().AutoDownload = false;

    for (int i = 0; i < 30; ++i)
        Capture(server.Url("/" + std::to_string(i) + "/same.flv"));
    ASSERT_TRUE(WaitUntil([&] { return DownloadingList().RowCount() == 30; }));
    dialog.reset();

    std::set<std::string> paths;
    for (const TaskRecord& record : ReadTaskList(TaskFile()))
        paths.insert(record.OutputFilePath);
    EXPECT_EQ(paths.size(), 30u);
}

TEST_F(Intake, WhileASilentServerIsAskedTheSenderWaitsButTheWindowDoesNot)
{
    const ScriptedServer server([](ScriptedServer::Connection& connection) { connection.Hold(); });
    Open();
    std::atomic<bool> returned = false;
    const std::jthread capture([&, window = dialog->Window()] {
        window.Send({WM_ADD_TASK, kCapturedUrl, server.Url("/a.flv")});
        returned = true;
    });

    EXPECT_TRUE(WaitUntil([&] { return !server.Received().empty(); }));
    EXPECT_FALSE(returned);
    dialog.reset();
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); }));
    EXPECT_TRUE(ReadTaskList(TaskFile()).empty());
}

TEST_F(Intake, ATaskIsNotStartedWhileTheOtherListIsShown)
{
    const support::Nginx server;
    Open();
    ShowList(CMainDlg::List::Downloaded);

    Capture(server.Serve("/slow/a.flv", support::RandomBytes(4'000'000)));
    ASSERT_TRUE(WaitUntil([&] { return DownloadingList().RowCount() == 1; }));
    EXPECT_THAT(RowStatuses(), ElementsAre(Waiting));
}

TEST_F(Intake, AFailedDownloadStartsOnceMoreFromScratch)
{
    const ScriptedServer recovers(ScriptedServer::Replies({HttpReply("416 No"), HttpReply("200 OK", "whole")}));
    const ScriptedServer refuses(ScriptedServer::Replies({HttpReply("404 No")}));
    support::WriteFile(Download("0.flv.DN"), "a stale and longer beginning");
    OpenWithTasks({recovers.Url("/a.flv"), refuses.Url("/b.flv")});

    dialog->OnCommand(ID_TASK_START_ALL);
    ASSERT_TRUE(WaitUntil([&] { return RowStatuses() == Statuses{Failed}; }));
    EXPECT_EQ(platform::ReadFile(Download("0.flv")), "whole");
    EXPECT_EQ(refuses.Received().size(), 2u);
    EXPECT_FALSE(DownloadingList().IsProgressShown(1));
}

TEST_F(Intake, TasksThatShareAFileNeverFinishWithEachOthersBytes)
{
    const support::Nginx server;
    const std::string video = support::RandomBytes(400'000);
    const std::string part = Download("same.flv.DN");
    // The first answer comes while the other task writes the file, and the second never ends.
    const ScriptedServer failsThenTrickles([&](ScriptedServer::Connection& connection) {
        connection.ReadRequest();
        if (connection.Number() > 0) {
            connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nhalf");
            return connection.Hold();
        }
        EXPECT_TRUE(WaitUntil([&] { return platform::GetFileStatus(part).value_or(platform::FileStatus()).size > 0; }));
        connection.Write(HttpReply("404 No"));
    });
    WriteTaskList(TaskFile(), {{1, server.Serve("/slow/a.flv", video), Download("same.flv")},
                               {2, failsThenTrickles.Url("/b.flv"), Download("same.flv")}});
    Open();

    dialog->OnCommand(ID_TASK_START_ALL);
    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 1; }));
    EXPECT_TRUE(platform::ReadFile(Download("same.flv")) == video);
    // The second was given a file of its own when the list was read, and goes on after its first failure.
    EXPECT_TRUE(WaitUntil([&] { return RowStatuses() == Statuses{Downloading}; }));
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<TaskRecord> saved = ReadTaskList(TaskFile());
        return saved.size() == 2 && saved[0].OutputFilePath != saved[1].OutputFilePath;
    }));
}

// The download folder of a USB stick: names that differ only in letter case are one name.
TEST_F(Intake, AddressesThatDifferInCaseOnlyGetAFileEachOnAStick)
{
    const support::ExfatFolder stick;
    const support::Nginx server;
    const std::string upper = support::RandomBytes(400'000, 1);
    const std::string lower = support::RandomBytes(300'000, 2);
    const std::map<std::string, std::string> videos = {
        {server.Serve("/slow/A.flv", upper), upper},
        {server.Serve("/slow/a.flv", lower), lower},
    };
    Open();
    dialog->Settings().Location = stick.Path();

    // The second comes while the first is at work.
    Capture(videos.begin()->first);
    ASSERT_TRUE(WaitUntil([&] { return platform::IsFile(stick / "A.flv.DN"); }));
    Capture(std::next(videos.begin())->first);
    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 2; }));
    ASSERT_TRUE(stick.IsMounted());
    dialog.reset();

    std::set<std::string> paths;
    for (const TaskRecord& record : ReadTaskList(TaskFile())) {
        EXPECT_TRUE(platform::ReadFile(record.OutputFilePath) == videos.at(record.InputFilePath))
            << record.OutputFilePath;
        paths.insert(platform::ToUpper(record.OutputFilePath));
    }
    EXPECT_EQ(paths.size(), 2u);
}

TEST_F(Intake, AFileThatComesInTheWayStaysAndTheTaskShowsWhereItsVideoWent)
{
    const support::Nginx server;
    const std::string video = support::RandomBytes(400'000);
    Open();
    Capture(server.Serve("/slow/v.flv", video));
    ASSERT_TRUE(WaitUntil([&] { return platform::IsFile(Download("v.flv.DN")); }));
    support::WriteFile(Download("v.flv"), "the user's");

    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 1; }));
    EXPECT_EQ(platform::ReadFile(Download("v.flv")), "the user's");
    EXPECT_EQ(DownloadedList().Cell(0, 1).text.toStdString(), Download("v1.flv"));
    EXPECT_TRUE(platform::ReadFile(Download("v1.flv")) == video);
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<TaskRecord> saved = ReadTaskList(TaskFile());
        return saved.size() == 1 && saved[0].OutputFilePath == Download("v1.flv") && saved[0].TaskStatus == Finished;
    }));
}

// However a list names a file, and whatever the file system makes of letter case, no two tasks write one file.
TEST_F(Intake, TasksOfAListThatNameOneFileGetAFileEach)
{
    const support::ExfatFolder stick;
    const support::Nginx server;
    const std::pair<std::string, bool> pathsAndKept[] = {
        {stick / "same.flv", true},    {stick / "x/../same.flv", false},   {stick / "SAME.flv", false},
        {Download("same.flv"), true},  {Download("x/../same.flv"), false}, {Download("Same.flv"), true},
        {Download("same.flv"), false},
    };
    std::vector<TaskRecord> records;
    for (std::uint32_t i = 0; i < std::size(pathsAndKept); ++i) {
        const std::string url = server.Serve("/" + std::to_string(i) + ".flv", support::RandomBytes(50'000, i));
        records.push_back({i, url, pathsAndKept[i].first});
    }
    WriteTaskList(TaskFile(), records);
    Open();
    dialog->Settings().MaxTasks = std::size(pathsAndKept);

    dialog->OnCommand(ID_TASK_START_ALL);
    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == std::ssize(pathsAndKept); }));
    ASSERT_TRUE(stick.IsMounted());
    dialog.reset();
    std::set<std::string> paths;
    for (const TaskRecord& record : ReadTaskList(TaskFile())) {
        const auto& [listed, kept] = pathsAndKept[record.TaskID];
        EXPECT_EQ(record.OutputFilePath == listed, kept) << record.OutputFilePath;
        EXPECT_TRUE(platform::ReadFile(record.OutputFilePath) == support::RandomBytes(50'000, record.TaskID))
            << record.OutputFilePath;
        paths.insert(record.OutputFilePath.starts_with(stick.Path()) ? platform::ToUpper(record.OutputFilePath)
                                                                     : record.OutputFilePath);
    }
    EXPECT_EQ(paths.size(), std::size(pathsAndKept));
}

TEST_F(Intake, ATypedTaskKeepsItsDetailAndNeverTakesOverOtherBytes)
{
    const support::Nginx server({"add_header Content-Description 'from the server';"});
    Open();
    support::WriteFile(Download("new flv file.flv.DN"), "of another address");
    std::string url;
    const support::DialogUser user([&](QDialog& form) {
        form.findChild<QLineEdit*>()->setText(QString::fromStdString(url));
        form.findChild<QPlainTextEdit*>()->setPlainText("typed");
        form.accept();
    });

    for (int row = 0; row < 2; ++row) {
        const std::string video = support::RandomBytes(1000, row);
        url = server.Serve("/" + std::to_string(row), video);
        dialog->OnCommand(ID_TASK_NEW);
        ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() > row; }));
        EXPECT_TRUE(platform::ReadFile(DownloadedList().Cell(row, 1).text.toStdString()) == video);
        EXPECT_EQ(DownloadedList().Cell(row, 4).text, "typed");
    }
    EXPECT_NE(DownloadedList().Cell(0, 1).text, DownloadedList().Cell(1, 1).text);
}

TEST_F(Intake, ATaskTakesTheSizeOfAFileThatWasReplacedOnTheServer)
{
    const std::string file = "0123456789";
    const ScriptedServer server(ScriptedServer::Replies(
        {HttpReply("206 Partial Content", "456789", "Content-Range: bytes 4-9/10\r\n"), HttpReply("200 OK", file)}));
    support::WriteFile(Download("0.flv.DN"), "abcd");
    WriteTaskList(TaskFile(), {{0, server.Url("/a.flv"), Download("0.flv"), 12}});
    Open();

    dialog->OnCommand(ID_TASK_START_ALL);
    ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 1; }));
    EXPECT_EQ(platform::ReadFile(Download("0.flv")), file);
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<TaskRecord> saved = ReadTaskList(TaskFile());
        return saved.size() == 1 && saved[0].FileSize == file.size();
    }));
}

std::size_t Occurrences(const std::string& text, std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A name other than "localhost" that the hosts file gives to 127.0.0.1, where the tests' servers listen.
std::optional<std::string> NameOfLoopback()
{
    const std::string hosts = platform::ReadFile("/etc/hosts").value_or("");
    for (const std::string_view line : platform::Split(hosts, "\n")) {
        std::istringstream words{std::string(line.substr(0, line.find('#')))};
        std::string address;
        std::string name;
        if (words >> address && address == "127.0.0.1") {
            while (words >> name) {
                if (!platform::ToLower(name).ends_with("localhost"))
                    return name;
            }
        }
    }
    return std::nullopt;
}

// The window with its capture on, in a private network whose server is the web.
class IntakeWithCapture : public testing::Test {
protected:
    IntakeWithCapture()
    {
        CRegistryKey settings(kKestruneKey);
        settings.WriteString("Net Adapter", support::NetworkNamespace::kAdapter);
        settings.WriteBool("Auto Detect", false);
        if (!window.OnInitDialog())
            throw std::runtime_error("cannot capture");
    }

    int Tasks() const
    {
        int rows = 0;
        for (const auto* list : window.findChildren<platform::ProgressList*>())
            rows += list->model()->rowCount();
        return rows;
    }

    // Types a task in New, and cancels it when the server refuses the address.
    void TypeNewTask(const std::string& url, const std::string& folderText, const std::string& name)
    {
        bool refused = false;
        support::DialogUser user([&](QDialog& form) {
            support::Child<QLineEdit>(form, "FLV URL:").setText(QString::fromStdString(url));
            support::Child<QLineEdit>(form, "Directory:").setText(QString::fromStdString(folderText));
            support::Child<QLineEdit>(form, "Save name:").setText(QString::fromStdString(name));
            form.findChild<QPlainTextEdit*>()->setPlainText("typed");
            form.accept();
            if (WaitUntil([&] { return !form.isVisible() || !user.TakeMessages().empty(); }) && form.isVisible()) {
                refused = true;
                form.reject();
            }
        });
        window.OnCommand(ID_TASK_NEW);
        ASSERT_TRUE(WaitUntil([&] { return refused || Tasks() > 0; }));
    }

    const support::NetworkNamespace network;
    const support::Nginx server = network.OnServerSide([] {
        // Every answer of this place to the program links to a video that was never asked for.
        return support::Nginx({"add_header Content-Description 'from the server'; location /fresh/ { "
                               "if ($http_user_agent ~ ^curl) { return 404; } "
                               "return 404 \"<a href='http://192.0.2.2/fresh/$msec.flv'>\"; }",
                               support::NetworkNamespace::kServerAddress, 80});
    });
    const support::TempFolder folder;
    CMainDlg window{folder.Path()};
};

TEST_F(IntakeWithCapture, NewKeepsWhatTheUserTypedAndARefusedAddressGivesNoTask)
{
    TypeNewTask(server.Url("/refused.flv"), folder / "typed", "refused.flv");
    EXPECT_FALSE(WaitUntil([&] { return Tasks() > 0; }, 500ms));

    const std::string video = "FLV" + support::RandomBytes(100'000);
    TypeNewTask(server.Serve("/v/clip.flv", video), folder / "typed", "kept.flv");
    ASSERT_TRUE(WaitUntil([&] { return platform::IsFile(folder / "typed/kept.flv"); }));
    EXPECT_TRUE(platform::ReadFile(folder / "typed/kept.flv") == video);
    EXPECT_FALSE(WaitUntil([&] { return Tasks() > 1; }, 500ms));
    const std::vector<TaskRecord> saved = (window.SaveTasks(), ReadTaskList(folder / "Kestrune.ini"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].FileDetail, "typed");
}

TEST_F(IntakeWithCapture, AnAddressOfThisMachineFromTheNetworkGivesNoTaskAndNoRequest)
{
    // On every address of this machine: loopback, the capturing adapter's own, and one that another adapter holds.
    support::Run({"ip", "address", "add", "198.51.100.7/32", "dev", "lo"});
    const ScriptedServer local(ScriptedServer::Replies({HttpReply("200 OK", "FLV")}), "0.0.0.0");
    const std::string port = ':' + std::to_string(local.Port());
    std::vector<std::string> links = {"curl", "--silent", "--output", "/dev/null"};
    const char* hosts[] = {
        "127.0.0.1",          "127.1",      "0x7f.1",          "2130706433",  "localhost.", "LOCALHOST",
        "[::ffff:127.0.0.1]", "[::1]",      "%31%32%37.0.0.1", "x@127.0.0.1", "0.0.0.0",    "169.254.0.1",
        "192.0.2.1",          "3221225985", "198.51.100.7"};
    for (const std::string host : hosts) {
        const std::string field = "X-Link-" + std::to_string(links.size()) + ": http://" + host + port;
        links.insert(links.end(), {"--header", field + "/admin/reset?really=yes&x=.flv"});
    }
    links.push_back(server.Url("/a"));
    support::Run(links);
    support::Run(
        {"curl", "--silent", "--output", "/dev/null", "--header", "Host: localhost" + port, server.Url("/v/b.flv")});
    // Nor does a server elsewhere lead there, also by a name that the hosts file gives: such a task fails without
    // following.
    const std::string named = NameOfLoopback().value_or("127.0.0.1");
    const auto redirectTo = [&](const std::string& host) {
        return network.OnServerSide([&] {
            const std::string location = "Location: http://" + host + port + "/admin/reset.flv\r\n";
            return ScriptedServer(ScriptedServer::Replies({HttpReply("302 Found", "", location)}),
                                  support::NetworkNamespace::kServerAddress);
        });
    };
    const ScriptedServer away = redirectTo("127.0.0.1");
    const ScriptedServer awayByName = redirectTo(named);
    const ScriptedServer awayToAdapter = redirectTo(support::NetworkNamespace::kAddress);
    support::Run({"curl", "--silent", "--output", "/dev/null", away.Url("/away.flv")});
    support::Run({"curl", "--silent", "--output", "/dev/null", awayByName.Url("/named.flv")});
    support::Run({"curl", "--silent", "--output", "/dev/null", awayToAdapter.Url("/adapter.flv")});

    // Addresses are taken one after another, so once a later one is a task the earlier ones have been dealt with.
    const std::string video = "FLV" + support::RandomBytes(1000);
    support::Run({"curl", "--silent", "--output", "/dev/null", server.Serve("/v/after.flv", video)});
    ASSERT_TRUE(WaitUntil([&] { return platform::ReadFile(folder / "Hobrin/after.flv") == video; }));
    // The request seen, the size query, the download and its restart.
    ASSERT_TRUE(WaitUntil([&] { return away.Received().size() == 4; })) << away.Received().size();
    ASSERT_TRUE(WaitUntil([&] { return awayByName.Received().size() == 4; })) << awayByName.Received().size();
    ASSERT_TRUE(WaitUntil([&] { return awayToAdapter.Received().size() == 4; })) << awayToAdapter.Received().size();
    EXPECT_EQ(Tasks(), 4);
    EXPECT_THAT(local.Received(), testing::IsEmpty());
}

TEST_F(IntakeWithCapture, TheProgramsOwnRequestsAndTheirAnswersGiveNoTask)
{
    support::Run({"curl", "--silent", server.Url("/fresh/watched.flv")});
    ASSERT_TRUE(WaitUntil([&] { return Tasks() == 1; }));
    // The server is asked about the address, and the download fails twice.
    ASSERT_TRUE(WaitUntil([&] { return Occurrences(server.AccessLog(), "/fresh/watched.flv") >= 4; }));
    EXPECT_FALSE(WaitUntil([&] { return Tasks() > 1; }, 1s));
}

TEST_F(Intake, ATypedPathNeverNamesAFinishedVideoOrAListedTasksFile)
{
    const support::Nginx server;
    OpenWithTasks({server.Url("/listed.flv")});
    // Folder and name as typed; empty ones keep what is proposed.
    std::pair<std::string, std::string> typed;
    std::string url;
    const support::DialogUser user([&](QDialog& form) {
        const QList<QLineEdit*> fields = form.findChildren<QLineEdit*>();
        fields[0]->setText(QString::fromStdString(url));
        if (!typed.first.empty())
            fields[1]->setText(QString::fromStdString(typed.first));
        if (!typed.second.empty())
            fields[2]->setText(QString::fromStdString(typed.second));
        form.accept();
    });
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"", ""}, {"", " 0.flv "}, {Download("./"), "0.flv"}, {Download("") + "/x/..//", "0.flv"}};

    std::set<std::string> paths;
    for (const auto& next : cases) {
        typed = next;
        const std::string video = support::RandomBytes(1000, static_cast<int>(paths.size()));
        url = server.Serve("/" + std::to_string(paths.size()), video);
        dialog->OnCommand(ID_TASK_NEW);
        ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 1; }));
        const std::string path = DownloadedList().Cell(0, 1).text.toStdString();
        EXPECT_TRUE(platform::ReadFile(path) == video) << path;
        EXPECT_EQ(platform::FolderOf(path), Download("")) << path;
        paths.insert(path);
        // The file stays when its task is deleted.
        ShowList(CMainDlg::List::Downloaded);
        dialog->OnCommand(ID_TASK_DELETE_ALL);
        ShowList(CMainDlg::List::Downloading);
    }
    EXPECT_EQ(paths.size(), std::size(cases));
    EXPECT_TRUE(paths.contains(Download("new flv file.flv")));
    EXPECT_FALSE(paths.contains(Download("0.flv")));
}

TEST_F(Intake, ATypedNameThatItsNewFolderRefusesArrivesWithThoseCharactersReplacedAndNothingInTheWay)
{
    const support::ExfatFolder stick;
    const support::Nginx server;
    Open();
    std::string name;
    const support::DialogUser user([&](QDialog& form) {
        const QList<QLineEdit*> fields = form.findChildren<QLineEdit*>();
        fields[0]->setText(QString::fromStdString(server.Serve("/" + std::to_string(name[1]), name)));
        fields[1]->setText(QString::fromStdString(stick / "new"));
        fields[2]->setText(QString::fromStdString(name));
        form.accept();
    });

    for (const char* typed : {"a:b?.flv", "b*b<.flv", "a\\b>.flv"}) {
        name = typed;
        dialog->OnCommand(ID_TASK_NEW);
        ASSERT_TRUE(WaitUntil([&] { return DownloadedList().RowCount() == 1; }));
        const std::string path = DownloadedList().Cell(0, 1).text.toStdString();
        EXPECT_EQ(platform::ReadFile(path), name);
        EXPECT_THAT(path, testing::MatchesRegex(stick / "new/[ab]_b_[0-9]*\\.flv"));
        ShowList(CMainDlg::List::Downloaded);
        dialog->OnCommand(ID_TASK_DELETE_ALL);
        ShowList(CMainDlg::List::Downloading);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(stick / "new"), {}), 3);
    ASSERT_TRUE(stick.IsMounted());
}

} // namespace
