#include "platform/ui/Theme.h"
#include "tests/mainapp/MainDlgFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using support::WaitUntil;
using testing::ElementsAre;
using enum DownloadStatus;

class Commands : public MainDlgFixture {
protected:
    void OpenWithSlowTasks(int count)
    {
        const std::string url = server.Serve("/slow/a.flv", support::RandomBytes(20'000'000));
        std::vector<std::string> urls;
        urls.reserve(count);
        for (int i = 0; i < count; ++i)
            urls.push_back(url + "?" + std::to_string(i));
        OpenWithTasks(urls);
    }

    void OpenWithFinishedFiles(const std::vector<std::string>& names)
    {
        std::vector<TaskRecord> records;
        for (const std::string& name : names) {
            support::WriteFile(Download(name), "x");
            records.push_back({static_cast<std::uint32_t>(records.size()), name, Download(name), 1, "", Finished});
        }
        WriteTaskList(TaskFile(), records);
        Open();
    }

    std::vector<CommandId> EnabledOf(std::vector<CommandId> commands)
    {
        std::erase_if(commands, [&](CommandId id) { return !dialog->IsCommandEnabled(id); });
        return commands;
    }

    void OfferVersion(const std::string& version)
    {
        server.Serve("/update/Kestrune/FLVVersion.ini", version + "\r\n[Version]\r\n");
        support::WriteFile(folder / "Site.ini", "[Site]\nUpdateServer=" + server.Url("/"));
        Open();
        dialog->StartUpdateCheck();
    }

    const support::Nginx server;
};

TEST_F(Commands, NoMoreThanMaxTasksRunAndAPauseFreesAPlace)
{
    OpenWithSlowTasks(4);
    dialog->Settings().MaxTasks = 2;

    dialog->OnCommand(ID_TASK_START_ALL);
    dialog->OnCommand(ID_TASK_START);
    EXPECT_THAT(RowStatuses(), ElementsAre(Downloading, Downloading, Waiting, Waiting));

    DownloadingList().SelectRow(0);
    dialog->OnCommand(ID_TASK_PAUSE);
    EXPECT_THAT(RowStatuses(), ElementsAre(Waiting, Downloading, Downloading, Waiting));

    dialog->OnCommand(ID_TASK_PAUSE_ALL);
    EXPECT_THAT(RowStatuses(), testing::Each(Waiting));
    ASSERT_TRUE(WaitUntil([&] { return dialog->IsCommandEnabled(ID_TASK_START); }));
    dialog->OnCommand(ID_TASK_START);
    EXPECT_THAT(RowStatuses(), ElementsAre(Downloading, Waiting, Waiting, Waiting));
}

TEST_F(Commands, DeletingEndsDownloadsAndLeavesTheirFiles)
{
    OpenWithSlowTasks(3);
    dialog->OnCommand(ID_TASK_START_ALL);
    ASSERT_TRUE(WaitUntil([&] { return platform::IsFile(Download("2.flv.DN")); }));

    dialog->OnCommand(ID_TASK_DELETE);
    EXPECT_THAT(RowStatuses(), ElementsAre(Downloading, Downloading));
    EXPECT_TRUE(WaitUntil([&] { return ReadTaskList(TaskFile()).size() == 2; }));
    dialog->OnCommand(ID_TASK_DELETE_ALL);
    EXPECT_EQ(DownloadingList().RowCount(), 0);
    EXPECT_TRUE(WaitUntil([&] { return ReadTaskList(TaskFile()).empty(); }));
    EXPECT_TRUE(platform::IsFile(Download("2.flv.DN")));
}

TEST_F(Commands, ItemsAndButtonsFollowTheShownListAndItsSelection)
{
    const std::vector<CommandId> commands = {ID_TASK_START,  ID_TASK_PAUSE,    ID_TASK_DELETE, ID_TASK_START_ALL,
                                             ID_EDIT_SEARCH, ID_EDIT_COPY_URL, ID_TASK_PLAY,   ID_TASK_PLAY_ALL};
    OpenWithSlowTasks(1);
    EXPECT_THAT(EnabledOf(commands),
                ElementsAre(ID_TASK_START, ID_TASK_DELETE, ID_TASK_START_ALL, ID_EDIT_SEARCH, ID_EDIT_COPY_URL));
    support::Child(*dialog, "Start").click();
    EXPECT_THAT(EnabledOf({ID_TASK_START, ID_TASK_PAUSE}), ElementsAre(ID_TASK_PAUSE));
    dialog->OnCommand(ID_EDIT_COPY_URL);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), server.Url("/slow/a.flv?0"));
    DownloadingList().SelectRow(CTaskList::kNoRow);
    EXPECT_THAT(EnabledOf(commands), ElementsAre(ID_TASK_START_ALL, ID_EDIT_SEARCH));

    ShowList(CMainDlg::List::Downloaded);
    EXPECT_THAT(EnabledOf(commands), ElementsAre());
    EXPECT_FALSE(support::Child(*dialog, "Delete").isEnabled());
    EXPECT_TRUE(support::Child(*dialog, "Convert").isEnabled());
    dialog->OnCommand(ID_TASK_PAUSE_ALL);
    EXPECT_THAT(RowStatuses(), ElementsAre(Downloading));
}

TEST_F(Commands, ASearchSwitchesToItsListAndDoesNotWrapAround)
{
    OpenWithFinishedFiles({"dog.flv", "cat 1.flv", "Cat 2.flv", "cat 3.flv"});
    DownloadingList().AddTask({.TaskID = 9});
    support::DialogUser user([](QDialog& form) {
        form.findChild<QLineEdit*>()->setText("cat ");
        form.findChild<QComboBox*>()->setCurrentText("Downloaded");
        form.accept();
    });

    dialog->OnCommand(ID_EDIT_SEARCH);
    EXPECT_TRUE(DownloadedList().isVisible());
    EXPECT_EQ(DownloadedList().SelectedRow(), 1);
    dialog->OnCommand(ID_EDIT_SEARCH_NEXT);
    EXPECT_EQ(DownloadedList().SelectedRow(), 3);
    dialog->OnCommand(ID_EDIT_SEARCH_NEXT);
    EXPECT_THAT(user.TakeMessages(), ElementsAre("The task you were looking for was not found."));
    EXPECT_FALSE(dialog->IsCommandEnabled(ID_EDIT_SEARCH_NEXT));
}

TEST_F(Commands, AnEditedDetailIsShownAndSaved)
{
    OpenWithFinishedFiles({"a.flv"});
    ShowList(CMainDlg::List::Downloaded);
    const support::DialogUser user([](QDialog& form) {
        form.findChild<QPlainTextEdit*>()->setPlainText("two\nlines");
        form.accept();
    });

    dialog->OnCommand(ID_TASK_DETAIL);
    EXPECT_EQ(DownloadedList().Cell(0, 4).text, "two\nlines");
    EXPECT_TRUE(WaitUntil([&] { return ReadTaskList(TaskFile()).at(0).FileDetail == "two\nlines"; }));
}

TEST_F(Commands, FinishedFilesGoToThePlayerAndTheConverterAsOneList)
{
    StandIn("Lumbrel");
    StandIn("Tarnwick");
    OpenWithFinishedFiles({"a b.flv", "bad|name.flv", "c.flv"});
    ShowList(CMainDlg::List::Downloaded);

    dialog->OnCommand(ID_TASK_PLAY_ALL);
    EXPECT_TRUE(WasStarted("Lumbrel", "-s\n||" + Download("a b.flv") + "||" + Download("c.flv") + "||\n"));
    dialog->OnCommand(ID_TASK_CONVERT);
    EXPECT_TRUE(WasStarted("Tarnwick", "-c\n||" + Download("c.flv") + "||\n"));
}

TEST_F(Commands, AnAcceptedUpdateEndsTheProgramOnlyOnceTheWizardRuns)
{
    const auto sayYes = [&] {
        QMessageBox* question = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return question = dialog->findChild<QMessageBox*>(); }));
        EXPECT_THAT(question->text().toStdString(),
                    testing::EndsWith("\r\n\r\nCurrent version: 2.0.20070925\r\nNew version: 2.0.20070101"));
        EXPECT_FALSE(question->isModal());
        question->button(QMessageBox::Yes)->click();
    };
    support::DialogUser user;

    OfferVersion("2.0.20070101");
    sayYes();
    EXPECT_TRUE(WaitUntil([&] { return user.TakeMessages() == std::vector<std::string>{"Update failed!"}; }));
    EXPECT_TRUE(dialog->isVisible());

    StandIn("Nivvick");
    OfferVersion("2.0.20070101");
    const QSignalSpy ended(&*dialog, &QDialog::finished);
    sayYes();
    EXPECT_TRUE(WasStarted("Nivvick", "\n"));
    EXPECT_EQ(ended.size(), 1);
}

TEST_F(Commands, EnterAndEscapeEndTheProgramAndNeverAnswerTheUpdateQuestion)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        OfferVersion("2.0.20070101");
        QMessageBox* question = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return question = dialog->findChild<QMessageBox*>(); }));
        const QSignalSpy answered(question, &QMessageBox::buttonClicked);
        const QSignalSpy ended(&*dialog, &QDialog::finished);

        QTest::keyClick(&DownloadingList(), key);
        EXPECT_EQ(ended.size(), 1) << key;
        EXPECT_EQ(answered.size(), 0) << key;
    }
}

TEST_F(Commands, BehindADialogTheTrayOpensNoSecondOneButStillExits)
{
    Open();
    const QSignalSpy ended(&*dialog, &QDialog::finished);
    int opened = 0;
    const support::DialogUser user([&](QDialog& form) {
        if (++opened == 1) {
            for (const CommandId id : {ID_TOOLS_OPTIONS, ID_APP_ABOUT, ID_FILE_EXIT})
                dialog->OnCommand(id);
        }
        form.reject();
    });

    dialog->OnCommand(ID_TOOLS_OPTIONS);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ended.size(), 1);
}

TEST_F(Commands, AListMenuActsOnTheTaskThatItWasOpenedOn)
{
    OpenWithTasks({server.Url("/first.flv"), server.Url("/second.flv")});
    dialog->Settings().AutoDownload = false;
    // Each round opens the menu on a row, or below the rows, and deletes while an address arrives.
    const std::pair<int, std::vector<std::string>> rounds[] = {
        {0, {"/second.flv", "/third.flv"}},
        {CTaskList::kNoRow, {"/second.flv", "/third.flv", "/fourth.flv"}},
    };
    int captured = 3;
    for (const auto& [row, left] : rounds) {
        DownloadingList().SelectRow(row);
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            const int rows = DownloadingList().RowCount();
            Capture(server.Url(captured++ == 3 ? "/third.flv" : "/fourth.flv"));
            ASSERT_TRUE(WaitUntil([&] { return DownloadingList().RowCount() > rows; }));
            for (QAction* action : menu->actions()) {
                if (action->text() == "Delete Task")
                    action->trigger();
            }
            menu->close();
        });
        emit DownloadingList().customContextMenuRequested({5, 5});

        std::vector<std::string> urls;
        for (int i = 0; i < DownloadingList().RowCount(); ++i)
            urls.push_back(DownloadingList().Cell(i, 1).text.toStdString());
        std::vector<std::string> expected;
        for (const std::string& path : left)
            expected.push_back(server.Url(path));
        EXPECT_EQ(urls, expected);
    }
}

TEST_F(Commands, AfterAStartTheSelectedRowIsInViewWithWholeDatesAndSizes)
{
    std::vector<TaskRecord> records;
    for (std::uint32_t id = 0; id < 40; ++id) {
        support::WriteFile(Download(std::to_string(id)), "x");
        records.push_back({id, std::to_string(id), Download(std::to_string(id)), 1, "", Finished});
    }
    std::filesystem::resize_file(Download("7"), 1500ull << 20);
    WriteTaskList(TaskFile(), records);
    dialog.emplace(folder.Path());
    // The capture starts before the window shows.
    dialog->LoadSettings();
    dialog->LoadTasks();
    QCoreApplication::processEvents();
    dialog->show();
    ShowList(CMainDlg::List::Downloaded);

    CDownloadedList& list = DownloadedList();
    ASSERT_TRUE(WaitUntil([&] {
        const QRect selected = list.visualRect(list.model()->index(list.SelectedRow(), 0));
        return list.viewport()->rect().contains(selected);
    }));
    const int large = list.FindName(QString::fromStdString(Download("7")), 0);
    EXPECT_EQ(list.Cell(large, 2).text, "1500.0MB");
    for (const int column : {2, 3}) {
        const int needed = list.fontMetrics().horizontalAdvance(list.Cell(large, column).text);
        EXPECT_GT(list.columnWidth(column), needed + 2 * platform::theme::kCellMargin) << column;
    }
}

} // namespace
