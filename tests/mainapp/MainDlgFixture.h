#pragma once

#include "mainapp/MainDlg.h"
#include "mainapp/Messages.h"
#include "mainapp/TaskListFile.h"
#include "platform/core/Files.h"
#include "tests/support/Nginx.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"

#include <gmock/gmock.h>

#include <filesystem>

// The main window without its capture, in a program folder of its own.
class MainDlgFixture : public testing::Test {
protected:
    using Statuses = std::vector<std::optional<DownloadStatus>>;

    // Ends the window that was open, as Exit does.
    void Open()
    {
        dialog.emplace(folder.Path());
        dialog->LoadSettings();
        dialog->LoadTasks();
        dialog->show();
    }

    // Opens the window on a list of waiting tasks, saved as 0.flv, 1.flv and so on.
    void OpenWithTasks(const std::vector<std::string>& urls)
    {
        std::vector<TaskRecord> records;
        for (std::uint32_t i = 0; i < urls.size(); ++i)
            records.push_back({i, urls[i], Download(std::to_string(i) + ".flv")});
        WriteTaskList(TaskFile(), records);
        Open();
    }

    void Capture(const std::string& url) { dialog->Window().Send({WM_ADD_TASK, kCapturedUrl, url}); }
    void ShowList(CMainDlg::List list) { dialog->Window().Send({WM_CATEGORY_CLICK, static_cast<int>(list)}); }

    template <typename List>
    List& Find()
    {
        for (QObject* child : dialog->children()) {
            if (auto* list = dynamic_cast<List*>(child))
                return *list;
        }
        throw std::logic_error("no such list");
    }
    CDownloadingList& DownloadingList() { return Find<CDownloadingList>(); }
    CDownloadedList& DownloadedList() { return Find<CDownloadedList>(); }

    Statuses RowStatuses()
    {
        Statuses statuses;
        for (int row = 0; row < DownloadingList().RowCount(); ++row)
            statuses.push_back(DownloadingList().GetStatus(DownloadingList().TaskIdOf(row)));
        return statuses;
    }

    // Puts a script in the place of a program of the suite. It notes each start's arguments, one to a line.
    void StandIn(const std::string& program)
    {
        support::WriteFile(folder / program, "#!/bin/sh\nprintf '%s\\n' \"$@\" >>\"$0.log\"\n");
        std::filesystem::permissions(folder / program, std::filesystem::perms::owner_all);
    }
    bool WasStarted(const std::string& program, const std::string& lines)
    {
        return support::WaitUntil([&] { return platform::ReadFile(folder / program + ".log") == lines; });
    }

    std::string TaskFile() const { return folder / "Kestrune.ini"; }
    std::string Download(const std::string& name) const { return folder / "Hobrin/" + name; }

    const support::TempFolder folder;
    std::optional<CMainDlg> dialog;
};
