#include "mainapp/MainDlg.h"

#include "mainapp/dialogs/SearchDlg.h"
#include "mainapp/dialogs/TaskDetailDlg.h"
#include "platform/ui/Prompts.h"
#include "resources/mainapp/Strings.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>

TaskRef CMainDlg::SelectedTask() const
{
    const std::optional<std::uint32_t> id = ShownList().SelectedTaskId();
    return id ? m_tasks.Get(*id) : nullptr;
}

// Rows are counted, not tasks, so that a paused download frees its place before its thread has ended.
bool CMainDlg::HasFreePlace() const
{
    return std::cmp_less(m_downloading.CountDownloading(), m_settings.MaxTasks);
}

bool CMainDlg::StartTask(std::uint32_t id, bool fromScratch)
{
    const TaskRef task = m_tasks.Get(id);
    if (!task || task->Status() == DownloadStatus::Downloading)
        return false;
    task->SetProxySettings(m_settings.Proxy);
    if (!task->Start(fromScratch))
        return false;
    if (!m_downloading.IsProgressShown(id))
        m_downloading.ShowProgress(id);
    return m_downloading.SetStatus(id, DownloadStatus::Downloading);
}

void CMainDlg::FillFreePlaces(std::optional<std::uint32_t> except)
{
    for (int row = 0; row < m_downloading.RowCount() && HasFreePlace(); ++row) {
        const std::uint32_t id = m_downloading.TaskIdOf(row);
        // A row that still shows a download may have a result on its way, which a new run would take back.
        if (id != except && m_downloading.GetStatus(id) != DownloadStatus::Downloading)
            StartTask(id);
    }
}

void CMainDlg::StartSelected()
{
    const std::optional<std::uint32_t> id = m_downloading.SelectedTaskId();
    if (m_activeList == List::Downloading && id && HasFreePlace())
        StartTask(*id);
}

void CMainDlg::StartAll()
{
    FillFreePlaces(std::nullopt);
}

void CMainDlg::AutoStartTasks()
{
    if (m_settings.AutoStart)
        StartAll();
}

void CMainDlg::PauseSelected()
{
    const TaskRef task = SelectedTask();
    if (!task)
        return;
    const std::uint32_t id = task->Record().TaskID;
    task->Stop(false);
    m_downloading.SetStatus(id, DownloadStatus::Waiting);
    FillFreePlaces(id);
}

void CMainDlg::PauseAll()
{
    for (int row = 0; row < m_downloading.RowCount(); ++row) {
        const std::uint32_t id = m_downloading.TaskIdOf(row);
        if (const TaskRef task = m_tasks.Get(id); task && task->Status() == DownloadStatus::Downloading) {
            task->Stop(false);
            m_downloading.SetStatus(id, DownloadStatus::Waiting);
        }
    }
}

// Removing a running task waits for its thread, and other downloads may finish and leave the list meanwhile.
void CMainDlg::DeleteTask(CTaskList& list, int row)
{
    const std::uint32_t id = list.TaskIdOf(row);
    list.DeleteRow(row);
    m_tasks.Remove(id);
    SaveTasksSoon();
}

void CMainDlg::DeleteSelected()
{
    if (const int row = ShownList().SelectedRow(); row != CTaskList::kNoRow)
        DeleteTask(ShownList(), row);
}

void CMainDlg::DeleteAll()
{
    CTaskList& list = ShownList();
    while (list.RowCount() > 0)
        DeleteTask(list, list.RowCount() - 1);
}

void CMainDlg::OnSearch()
{
    CSearchDlg dialog(this);
    if (dialog.exec() != Accepted)
        return;
    m_searchText = dialog.SearchText();
    m_searchTarget = dialog.SearchDownloading() ? List::Downloading : List::Downloaded;
    m_lastHit = CTaskList::kNoRow;
    OnSearchNext();
}

void CMainDlg::OnSearchNext()
{
    m_lastHit = FindTask(m_lastHit + 1, m_searchText, m_searchTarget);
    if (m_lastHit == CTaskList::kNoRow) {
        m_searchText.clear();
        platform::ShowMessage(this, strings::kTaskNotFound);
    }
}

int CMainDlg::FindTask(int start, const QString& text, List target)
{
    SwitchList(target);
    m_categoryBar.SetSelected(static_cast<int>(target));
    CTaskList& list = ShownList();
    const int row = list.FindName(text, start);
    if (row != CTaskList::kNoRow) {
        list.SelectRow(row);
        list.EnsureVisible(row);
    }
    return row;
}

void CMainDlg::OnCopyUrl()
{
    if (const TaskRef task = SelectedTask())
        CopyToClipboard(task->Record().InputFilePath);
}

void CMainDlg::CopyToClipboard(const std::string& text)
{
    if (!text.empty())
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void CMainDlg::OnTaskDetail()
{
    TaskRecord record;
    if (const TaskRef task = SelectedTask())
        record = task->Record();
    else
        return;
    if (CTaskDetailDlg(this, record, CTaskDetailDlg::Mode::Detail, m_settings.Location).exec() != Accepted)
        return;

    if (const TaskRef task = m_tasks.Get(record.TaskID))
        task->SetDetail(record.FileDetail);
    m_downloaded.SetDetail(record.TaskID, record.FileDetail);
    SaveTasksSoon();
}
