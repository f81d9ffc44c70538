#pragma once

#include "engine/download/HttpDownloader.h"
#include "engine/download/TaskRecord.h"
#include "platform/core/Worker.h"

#include <condition_variable>

// A download job that runs on a thread of its own. It sends its window the progress that changes what a row shows, and
// kDownloadEnded at the end of each run. The record and the in-use count may be used from any thread; the rest belongs
// to the owner's.
class CDownloadTask {
public:
    using TargetObserver = std::function<void(const CDownloadTask&)>;

    // The observer is called after each SetTarget, and on the worker's thread when a download has saved its file at
    // another path than the record's.
    explicit CDownloadTask(TargetObserver observer = {});
    // Stops by force, and waits until the task is unused.
    ~CDownloadTask();

    void AddRef();
    void Release();
    void WaitUnused();

    void SetTarget(platform::MessageTarget window, platform::MessageId message, TaskRecord record);
    // Takes effect with the next Start.
    void SetProxySettings(ProxySettings proxy);

    TaskRecord Record() const;
    DownloadStatus Status() const;
    void SetStatus(DownloadStatus status);
    void SetDetail(std::string detail);
    // The size that a download has learnt, which the next run checks the server's file against.
    void SetFileSize(std::uint64_t size);

    // Ends an earlier run and takes back what it has not delivered, so every message from now on is the new run's.
    // Handles no messages itself. False when the system gives no thread, or while a forced stop waits.
    bool Start(bool fromScratch = false);
    // Without force it returns at once, and the run reports its end. With force it waits for the run, serving sent
    // messages meanwhile, no end is reported, and the task is left waiting.
    void Stop(bool force);
    // For the handler of kDownloadEnded: a thread that has ended keeps its stack until it is let go.
    void ReleaseWorker() { m_worker.Cancel(); }

private:
    void Run(const platform::MessageTarget& window, platform::MessageId message, bool fromScratch,
             const std::stop_token& abandoned);

    const TargetObserver m_observer;
    platform::MessageTarget m_window;
    platform::MessageId m_message = 0;
    ProxySettings m_proxy;
    bool m_stopping = false;

    mutable std::mutex m_mutex;
    TaskRecord m_record;
    int m_useCount = 0;
    std::condition_variable m_released;

    CHttpDownloader m_engine;
    platform::Worker m_worker;
};
