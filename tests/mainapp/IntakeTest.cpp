#include "platform/core/Paths.h"
#include "tests/mainapp/MainDlgFixture.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SoundServer.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <atomic>
#include <set>

namespace {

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
    const std::string video = support::RandomBytes(1'572'864);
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
    EXPECT_TRUE(WasStarted("Lumbrel", "-s\n||" + Download("clip.flv") + "||\n"));
    EXPECT_TRUE(WaitUntil([&] { return sound.SecondsOfSound() > 0.2; }));
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<TaskRecord> saved = ReadTaskList(TaskFile());
        return saved.size() == 1 && saved[0].TaskStatus == Finished && saved[0].FileSize == video.size();
    }));
    EXPECT_EQ(DownloadingList().RowCount(), 0);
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
    EXPECT_TRUE(WaitUntil([&] { return RowStatuses() == Statuses{Failed}; }));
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

} // namespace
