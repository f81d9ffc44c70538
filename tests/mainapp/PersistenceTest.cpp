#include "platform/core/Paths.h"
#include "resources/mainapp/Strings.h"
#include "tests/mainapp/MainDlgFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorOutput.h"
#include "tests/support/OtherUser.h"

#include <sys/resource.h>

#include <csignal>
#include <cstring>

namespace {

using support::ErrorOutput;
using testing::ElementsAre;
using testing::HasSubstr;
using enum DownloadStatus;
using support::WaitUntil;

using Persistence = MainDlgFixture;

std::string SettingsText()
{
    return platform::ReadFile(platform::ConfigFolder() + "Orvanel/Kestrune.conf").value_or("");
}

std::string AutostartText()
{
    return platform::ReadFile(platform::ConfigFolder() + "autostart/Kestrune.desktop").value_or("");
}

TEST_F(Persistence, AFreshMachineGetsTheDefaults)
{
    support::WriteFile(folder / "KestruneLauncher", "");
    std::filesystem::permissions(folder / "KestruneLauncher", std::filesystem::perms::owner_all);
    Open();
    EXPECT_TRUE(platform::IsFolder(Download("")));
    EXPECT_TRUE(dialog->Settings().ShutDown);
    EXPECT_THAT(AutostartText(),
                HasSubstr("\nIcon=Kestrune\nExec=\"" + folder / "KestruneLauncher" + "\"\nHidden=false\n"));
    EXPECT_NO_THROW(support::Run({"desktop-file-validate", platform::ConfigFolder() + "autostart/Kestrune.desktop"}));

    dialog.reset();
    EXPECT_EQ(SettingsText(), "Current Version=text:2.0.20070925\nNet Adapter=text:\nLocation=text:" + Download("") +
                                  "\nMax tasks=dword:5\nUse Proxy=dword:0\nProxy Address=text:\nProxy Port=dword:8000\n"
                                  "Proxy Type=dword:0\nProxy User name=text:\nProxy Password=text:\n"
                                  "Auto Detect=dword:1\nAuto Run=dword:1\nAuto Start=dword:0\nAuto Download=dword:1\n"
                                  "Play Sound=dword:1\nAuto Play=dword:1\n");
}

TEST_F(Persistence, SettingsComeBackAndOtherProgramsValuesStay)
{
    CRegistryKey(kKestruneKey).WriteString("Current Version", "2.0.20080101");
    Open();
    CRegistryKey(kKestruneKey).WriteBool("Always on top", true);
    dialog->Settings().MaxTasks = 7;
    dialog->OnCommand(ID_TOOLS_AUTORUN);
    dialog->OnCommand(ID_TOOLS_SHUTDOWN);

    Open();
    EXPECT_EQ(dialog->Settings().MaxTasks, 7u);
    EXPECT_TRUE(dialog->Settings().ShutDown);
    EXPECT_THAT(AutostartText(), HasSubstr("Hidden=true\n"));
    EXPECT_THAT(SettingsText(), HasSubstr("Current Version=text:2.0.20070925\nAlways on top=dword:1\n"));
}

TEST_F(Persistence, WhatWasNotLoadedIsNotSavedOver)
{
    WriteTaskList(TaskFile(), {{1, "http://h/a.flv"}});
    dialog.emplace(folder.Path());
    dialog.reset();
    EXPECT_EQ(ReadTaskList(TaskFile()).size(), 1u);
    EXPECT_EQ(SettingsText(), "");
}

TEST_F(Persistence, TheTaskFileHasItsFixedForm)
{
    WriteTaskList(TaskFile(), {{65543, "http://h/a.flv", "/d/a.flv", 5'368'709'120, "note", Downloading},
                               {7, "http://h/b.flv", "/d/b.flv", 0, "", Finished, true}});
    EXPECT_EQ(platform::ReadFile(TaskFile()),
              "[Task Count]\nnCount=2\n[Task 0]\nTaskID=65543\nInputFilePath=http://h/a.flv\nOutputFilePath=/d/a.flv\n"
              "FileSize=5368709120\nFileDetail=note\nTaskStatus=0\n[Task 1]\nTaskID=7\nInputFilePath=http://h/b.flv\n"
              "OutputFilePath=/d/b.flv\nFileSize=0\nFileDetail=\nTaskStatus=2\nCaptured=1\n");
    const std::vector<TaskRecord> read = ReadTaskList(TaskFile());
    EXPECT_EQ(read.at(0).FileSize, 5'368'709'120u);
    EXPECT_FALSE(read.at(0).Captured);
    EXPECT_TRUE(read.at(1).Captured);
}

TEST_F(Persistence, AnUntidyTaskFileLosesNothingThatCounts)
{
    support::WriteFile(Download("kept.flv"), "x");
    support::WriteFile(Download("half.flv.DN"), std::string(50, 'x'));
    support::WriteFile(Download("over.flv.DN"), std::string(101, 'x'));
    const auto task = [&](int section, int id, const std::string& url, const std::string& name, int status) {
        return "[Task " + std::to_string(section) + "]\r\nTaskID=" + std::to_string(id) + "\r\nInputFilePath=" + url +
               "\r\nOutputFilePath=" + Download(name) + "\r\nFileSize=100\r\nTaskStatus=" + std::to_string(status) +
               "\r\n";
    };
    support::WriteFile(TaskFile(), "[Task Count]\r\nnCount=2000000000\r\n" + task(0, 1, "a", "half.flv", 1) +
                                       task(1, 1, "repeated id", "over.flv", 3) + task(2, 2, "a", "twin.flv", 0) +
                                       task(3, 3, "gone", "gone.flv", 2) + task(4, 4, "kept", "kept.flv", 2) +
                                       task(900, 5, "odd status", "odd.flv", 7));
    Open();

    EXPECT_THAT(RowStatuses(), ElementsAre(Waiting, Failed, std::nullopt));
    EXPECT_EQ(DownloadingList().Cell(0, 3).progress, 50);
    EXPECT_EQ(DownloadingList().Cell(1, 3).progress, std::nullopt);
    EXPECT_EQ(DownloadingList().Row(1).background, QColor(240, 240, 230));
    EXPECT_EQ(DownloadedList().RowCount(), 1);
    dialog.reset();
    EXPECT_EQ(ReadTaskList(TaskFile()).size(), 4u);
}

// As good as a full disk for the list, which is longer than the limit.
void LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(Persistence, AFailedSaveOfTheListIsRepeatedUntilItWorksAndToldOnceUntilThen)
{
    const support::Nginx server;
    Open();
    dialog->Settings().AutoDownload = false;
    const std::string message =
        std::string(strings::kTaskListNotSaved) + "\n\n" + TaskFile() + ": " + std::strerror(EFBIG);
    const auto boxes = [&] {
        std::vector<std::string> texts;
        for (const QMessageBox* box : dialog->findChildren<QMessageBox*>())
            texts.push_back(box->text().toStdString());
        return texts;
    };
    const auto tries = [](ErrorOutput& errors) {
        int count = 0;
        for (std::size_t at = 0; (at = errors.Text().find("Cannot save", at)) != std::string::npos; ++at)
            ++count;
        return count;
    };

    for (const char* name : {"/a.flv", "/b.flv"}) {
        ErrorOutput errors;
        LimitFileSize(10);
        Capture(server.Url(name));
        const bool retried = WaitUntil([&] { return tries(errors) >= 2; });
        LimitFileSize(RLIM_INFINITY);
        ASSERT_TRUE(retried);
        EXPECT_THAT(errors.Text(), HasSubstr("Kestrune.ini: " + std::string(std::strerror(EFBIG))));
        EXPECT_THAT(boxes(), ElementsAre(message));
        EXPECT_TRUE(WaitUntil([&] { return ReadTaskList(TaskFile()).size() == (name[1] == 'a' ? 1u : 2u); }));
        // Told again after a save has worked.
        delete dialog->findChild<QMessageBox*>();
    }
}

TEST_F(Persistence, AListThatCannotBeSavedAtExitIsToldWhy)
{
    support::DialogUser user;
    Open();
    LimitFileSize(10);
    dialog.reset();
    LimitFileSize(RLIM_INFINITY);
    EXPECT_THAT(user.TakeMessages(), ElementsAre(std::string(strings::kTaskListNotSaved) + "\n\n" + TaskFile() + ": " +
                                                 std::strerror(EFBIG)));
}

TEST_F(Persistence, FilesThatHoldNoListAreKeptAsideAndAnEmptyListIsNot)
{
    const std::string settings = platform::ConfigFolder() + "Orvanel/Kestrune.conf";
    const std::string damaged = support::RandomBytes(4096);
    for (const std::string& path : {TaskFile(), settings})
        support::WriteFile(path, damaged);
    Open();
    EXPECT_EQ(dialog->Settings().MaxTasks, 5u);
    dialog.reset();
    for (const std::string& path : {TaskFile(), settings}) {
        EXPECT_EQ(platform::ReadFile(path + ".unreadable"), damaged) << path;
        std::filesystem::remove(path + ".unreadable");
    }

    Open();
    dialog.reset();
    for (const std::string& path : {TaskFile(), settings})
        EXPECT_FALSE(platform::PathExists(path + ".unreadable")) << path;
    EXPECT_EQ(platform::ReadFile(TaskFile()), "[Task Count]\nnCount=0\n");
}

TEST_F(Persistence, ListsThatCannotBeReadAreMovedAsideNotWrittenOver)
{
    const support::Nginx server;
    const std::string settings = platform::ConfigFolder() + "Orvanel/Kestrune.conf";
    const std::string tasks = "[Task Count]\nnCount=1\n[Task 0]\nInputFilePath=http://h/kept.flv\n";
    support::WriteFile(TaskFile(), tasks);
    support::WriteFile(settings, "Max tasks=dword:7\n");
    // Of root's files the other user may change none but the two, which it may not read.
    for (const std::string& path : {TaskFile(), settings})
        std::filesystem::permissions(path, std::filesystem::perms::none);
    for (const std::string& path : {folder.Path(), platform::ConfigFolder(), platform::ConfigFolder() + "Orvanel/"})
        std::filesystem::permissions(path, std::filesystem::perms::all);
    dialog.emplace(folder.Path());
    {
        const support::OtherUser user;
        dialog->LoadSettings();
        dialog->LoadTasks();
    }

    EXPECT_EQ(dialog->Settings().MaxTasks, 5u);
    EXPECT_EQ(DownloadingList().RowCount(), 0);
    Capture(server.Url("/new.flv"));
    EXPECT_TRUE(WaitUntil([&] { return ReadTaskList(TaskFile()).size() == 1; }));
    dialog.reset();
    EXPECT_EQ(platform::ReadFile(TaskFile() + ".unreadable"), tasks);
    EXPECT_EQ(platform::ReadFile(settings + ".unreadable"), "Max tasks=dword:7\n");
    EXPECT_THAT(SettingsText(), HasSubstr("Max tasks=dword:5\n"));
}

} // namespace
