#include "engine/download/DownloadTask.h"

#include <utility>

namespace {

constexpr std::chrono::seconds kRetryDelay{1};

DownloadStatus StatusAfter(DownloadResult result)
{
    switch (result) {
    case DownloadResult::Done:
    case DownloadResult::AlreadyComplete:
        return DownloadStatus::Finished;
    case DownloadResult::Stopped:
        return DownloadStatus::Waiting;
    case DownloadResult::Failed:
        break;
    }
    return DownloadStatus::Failed;
}

} // namespace

CDownloadTask::CDownloadTask(TargetObserver observer) : m_observer(std::move(observer)) {}

CDownloadTask::~CDownloadTask()
{
    Stop(true);
    WaitUnused();
}

void CDownloadTask::AddRef()
{
    const std::lock_guard lock(m_mutex);
    ++m_useCount;
}

void CDownloadTask::Release()
{
    const std::lock_guard lock(m_mutex);
    --m_useCount;
    m_released.notify_all();
}

void CDownloadTask::WaitUnused()
{
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [this] { return m_useCount == 0; });
}

void CDownloadTask::SetTarget(platform::MessageTarget window, platform::MessageId message, TaskRecord record)
{
    m_window = std::move(window);
    m_message = message;
    {
        const std::lock_guard lock(m_mutex);
        m_record = std::move(record);
    }
    if (m_observer)
        m_observer(*this);
}

void CDownloadTask::SetProxySettings(ProxySettings proxy)
{
    m_proxy = std::move(proxy);
}

TaskRecord CDownloadTask::Record() const
{
    const std::lock_guard lock(m_mutex);
    return m_record;
}

DownloadStatus CDownloadTask::Status() const
{
    const std::lock_guard lock(m_mutex);
    return m_record.TaskStatus;
}

void CDownloadTask::SetStatus(DownloadStatus status)
{
    const std::lock_guard lock(m_mutex);
    m_record.TaskStatus = status;
}

void CDownloadTask::SetFileSize(std::uint64_t size)
{
    const std::lock_guard lock(m_mutex);
    m_record.FileSize = size;
}

void CDownloadTask::SetDetail(std::string detail)
{
    const std::lock_guard lock(m_mutex);
    m_record.FileDetail = std::move(detail);
}

bool CDownloadTask::Start(bool fromScratch)
{
    // A handler that runs inside a forced stop must not bring the task back to life.
    if (m_stopping)
        return false;
    m_worker.Cancel();

    m_engine.SetRetry(RetryMode::Unlimited, kRetryDelay);
    m_engine.SetProxy(m_proxy);
    m_engine.SetUnchosen(Record().Captured);
    m_engine.SetNotifyWindow(m_window, m_message, PercentFilter());
    m_engine.ResetStop();

    const DownloadStatus previous = Status();
    SetStatus(DownloadStatus::Downloading);
    const bool started = m_worker.Start([this, window = m_window, message = m_message, fromScratch](
                                            std::stop_token stop) { Run(window, message, fromScratch, stop); });
    if (!started)
        SetStatus(previous);
    return started;
}

void CDownloadTask::Stop(bool force)
{
    if (!force) {
        m_engine.Stop();
        return;
    }
    const bool wasStopping = std::exchange(m_stopping, true);
    m_worker.Stop();
    m_stopping = wasStopping;
    SetStatus(DownloadStatus::Waiting);
}

void CDownloadTask::Run(const platform::MessageTarget& window, platform::MessageId message, bool fromScratch,
                        const std::stop_token& abandoned)
{
    const std::stop_callback stopEngine(abandoned, [this] { m_engine.Stop(); });
    const TaskRecord record = Record();
    const DownloadResult result =
        m_engine.Download(record.TaskID, record.InputFilePath, record.OutputFilePath, fromScratch, record.FileSize);
    // A file that was in the way sent the download to another path, which the record must give from now on.
    const bool moved = result == DownloadResult::Done && m_engine.SavedPath() != record.OutputFilePath;
    {
        const std::lock_guard lock(m_mutex);
        m_record.TaskStatus = StatusAfter(result);
        if (moved)
            m_record.OutputFilePath = m_engine.SavedPath();
    }
    if (moved && m_observer)
        m_observer(*this);

    const DownloadProgress end{.TaskID = record.TaskID, .Result = result, .StartParam = fromScratch};
    window.Send({message, kDownloadEnded, end}, abandoned);
}
