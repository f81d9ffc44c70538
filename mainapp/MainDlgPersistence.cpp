#include "mainapp/MainDlg.h"

#include "engine/helpers/ClockNumber.h"
#include "mainapp/TaskListFile.h"
#include "platform/core/Autostart.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/net/CaptureRights.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "resources/mainapp/Strings.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Long enough to gather a burst of changes, short enough that a crash loses next to nothing.
constexpr std::chrono::milliseconds kSaveDelay(300);
// A full disk may soon have room again, and the list must not be lost meanwhile.
constexpr std::chrono::seconds kSaveRetryDelay(3);

} // namespace

void CMainDlg::LoadSettings()
{
    m_settings = m_settingsStore.Load(m_programFolder);
    m_settingsLoaded = true;
    platform::CreateFolder(m_settings.Location);
    SetAutoRun(m_settings.AutoRun);
}

void CMainDlg::SaveSettings()
{
    m_settingsStore.Save(m_settings);
    SetAutoRun(m_settings.AutoRun);
}

void CMainDlg::SetAutoRun(bool on) const
{
    platform::SetAutostart(strings::kProgramName, platform::KestruneStartPath(m_programFolder), on);
}

std::string CMainDlg::GetTaskFilePath() const
{
    return m_programFolder + "Kestrune.ini";
}

void CMainDlg::LoadTasks()
{
    std::uint32_t spareId = ClockNumber();
    std::vector<TaskRecord> records = ReadTaskList(GetTaskFilePath());
    SeparateSavePaths(records, spareId);
    for (TaskRecord& record : records) {
        const bool fileGone = record.TaskStatus == DownloadStatus::Finished && !platform::IsFile(record.OutputFilePath);
        if (fileGone || IsDuplicateTask(record.InputFilePath))
            continue;
        if (m_tasks.Get(record.TaskID))
            record.TaskID = spareId = FreeTaskId(spareId);
        InsertTask(record);
    }
    m_tasksLoaded = true;
}

void CMainDlg::SaveTasks()
{
    for (std::size_t i = 0; i < m_tasks.GetCount(); ++i) {
        if (const TaskRef task = m_tasks.GetAt(i); task->Status() == DownloadStatus::Downloading)
            task->Stop(true);
    }
    WriteTasks();
}

void CMainDlg::SaveTasksSoon()
{
    if (!m_saveTimer.isActive())
        m_saveTimer.start(kSaveDelay);
}

void CMainDlg::WriteTasks()
{
    m_saveTimer.stop();
    std::vector<TaskRecord> records(m_tasks.GetCount());
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i] = m_tasks.GetAt(i)->Record();
    if (WriteTaskList(GetTaskFilePath(), std::move(records))) {
        m_saveFailureTold = false;
        return;
    }
    const int error = errno;
    std::fprintf(stderr, "Cannot save the task list in %s: %s\n", GetTaskFilePath().c_str(), std::strerror(error));
    m_saveTimer.start(kSaveRetryDelay);
    // Once until a save works. The save at exit is the last chance, and waits for the user.
    if (!std::exchange(m_saveFailureTold, true) && !platform::Application::IsDisplayLost())
        platform::ShowNotSaved(this, strings::kTaskListNotSaved, GetTaskFilePath(), error, !m_tasksLoaded);
}
