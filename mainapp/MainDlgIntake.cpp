#include "mainapp/MainDlg.h"

#include "engine/download/PartFile.h"
#include "engine/helpers/ClockNumber.h"
#include "mainapp/ApplyUrlInfo.h"
#include "mainapp/Messages.h"
#include "mainapp/SavePath.h"
#include "mainapp/dialogs/TaskDetailDlg.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "resources/mainapp/Strings.h"
#include "webfile/UrlInfo.h"

#include <QFile>

#include <filesystem>
#include <utility>

namespace {

bool IsFlvFile(const std::string& path)
{
    constexpr std::string_view kSignature = "FLV";
    return platform::ReadFile(path, kSignature.size()) == kSignature;
}

} // namespace

void CMainDlg::OnAddTask(const platform::Message& message)
{
    TaskRecord record;
    if (message.code == kCapturedUrl) {
        if (const auto* url = message.Data<std::string>())
            record.InputFilePath = *url;
        record.Captured = true;
    } else if (CTaskDetailDlg(this, record, CTaskDetailDlg::Mode::NewTask, m_settings.Location).exec() != Accepted) {
        return;
    }
    const std::string url = record.InputFilePath;
    if (url.empty() || IsDuplicateTask(url))
        return;

    // The window goes on answering while the server is asked; the receipt keeps the capture waiting until it has been.
    const auto query = [url, captured = record.Captured](std::stop_token stop) {
        return QueryUrlInfo(url, std::move(stop), captured);
    };
    m_queries.try_emplace(url, query, [this, record, receipt = message.receipt](const auto& info) {
        const auto finished = m_queries.extract(record.InputFilePath);
        FinishIntake(record, info);
    });
}

void CMainDlg::FinishIntake(TaskRecord record, const std::optional<UrlInfo>& info)
{
    // Any page can be named in the traffic, as a link or a referrer, and only a typed one is meant to be kept.
    if (IsDuplicateTask(record.InputFilePath) || (record.Captured && info && info->webPage))
        return;

    // Chosen only now, since other tasks and files may have come during the query. A typed path may name a finished
    // video, or a part file that holds the bytes of some other address, which a download must not replace or continue.
    const bool typed = !record.OutputFilePath.empty();
    std::optional<std::string> path =
        typed ? PathInFolder(record.OutputFilePath) : MakeOutputPath(record.InputFilePath);
    const auto exists = [](const std::string& file) {
        std::error_code error;
        return std::filesystem::exists(file, error);
    };
    if (typed && (IsPathOfTask(*path) || exists(*path) || exists(PartFilePath(*path))))
        path = MakeUniquePath(*path);
    if (!path)
        return;
    record.OutputFilePath = *path;
    record.TaskID = FreeTaskId(ClockNumber());
    if (info)
        ApplyUrlInfo(*info, record);

    InsertTask(record);
    SaveTasksSoon();
    if (m_settings.AutoDownload)
        StartSelected();
    m_notifier.Show(QString::fromStdString(std::string(strings::kNewUrl) + '\n' + record.InputFilePath));
}

std::optional<std::string> CMainDlg::MakeOutputPath(std::string_view url) const
{
    return MakeUniquePath(PathInFolder(m_settings.Location + FileNameFromUrl(url)));
}

std::optional<std::string> CMainDlg::MakeUniquePath(std::string_view path) const
{
    return FindFreePath(path, ClockNumber(), [this](const std::string& other) { return IsPathOfTask(other); });
}

bool CMainDlg::IsPathOfTask(const std::string& path) const
{
    return m_tasks.FindByPath(path) != nullptr;
}

bool CMainDlg::IsDuplicateTask(const std::string& url) const
{
    return m_tasks.FindByUrl(url) != nullptr;
}

std::uint32_t CMainDlg::FreeTaskId(std::uint32_t id) const
{
    while (m_tasks.Get(id))
        ++id;
    return id;
}

void CMainDlg::InsertTask(const TaskRecord& record)
{
    m_tasks.Add(record.TaskID)->SetTarget(Window(), WM_DOWNLOAD_NOTIFY, record);
    if (record.TaskStatus == DownloadStatus::Finished)
        m_downloaded.AddTask(record);
    else
        m_downloading.AddTask(record);
}

void CMainDlg::OnDownloadProgress(const DownloadProgress& progress)
{
    const TaskRef task = m_tasks.Get(progress.TaskID);
    if (!task || progress.Kind != ProgressKind::Block)
        return;
    m_downloading.SetProgress(progress.TaskID, Percent(progress.CurrentBytes, progress.TotalBytes));
    // The size that the server gave at first may be missing, or belong to a file that has since been replaced.
    if (task->Record().FileSize != progress.TotalBytes) {
        task->SetFileSize(progress.TotalBytes);
        m_downloading.SetSize(progress.TaskID, progress.TotalBytes);
        SaveTasksSoon();
    }
}

void CMainDlg::OnDownloadDone(const DownloadProgress& progress)
{
    const std::uint32_t id = progress.TaskID;
    const TaskRef task = m_tasks.Get(id);
    if (!task)
        return;
    task->ReleaseWorker();

    if (progress.Result == DownloadResult::Stopped) {
        task->SetStatus(DownloadStatus::Waiting);
        m_downloading.SetStatus(id, DownloadStatus::Waiting);
    } else if (progress.Result != DownloadResult::Failed) {
        OnDownloadFinished(task->Record());
    } else if (progress.StartParam) {
        m_downloading.HideProgress(id);
        m_downloading.SetStatus(id, DownloadStatus::Failed);
    } else {
        // Another task may share the file, and be writing it: then the restart fails too.
        RemovePartFile(task->Record().OutputFilePath);
        StartTask(id, true);
    }
    SaveTasksSoon();
}

void CMainDlg::OnDownloadFinished(const TaskRecord& record)
{
    if (m_settings.PlaySound)
        PlayWaveResource(":/mainapp/finished.wav");
    // Any frame can name an address, so only a video is opened without the user's say.
    if (m_settings.AutoPlay && IsFlvFile(record.OutputFilePath))
        RunPlayer({record.OutputFilePath});
    m_downloading.RemoveTask(record.TaskID);
    m_downloaded.AddTask(record);
}

bool CMainDlg::PlayWaveResource(const QString& name)
{
    QFile wave(name);
    return wave.open(QIODevice::ReadOnly) && m_sound.Play(wave.readAll().toStdString());
}
