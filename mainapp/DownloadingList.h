#pragma once

#include "engine/download/TaskRecord.h"
#include "mainapp/TaskList.h"

// The tasks that are waiting, downloading or have failed. An operation on a task without a row gives false.
class CDownloadingList : public CTaskList {
public:
    using CTaskList::CTaskList;

    void InitColumns();

    void AddTask(const TaskRecord& record);
    bool RemoveTask(std::uint32_t id);

    // A status that has no image leaves the row without one, and so without a status.
    bool SetStatus(std::uint32_t id, DownloadStatus status);
    std::optional<DownloadStatus> GetStatus(std::uint32_t id) const;
    int CountDownloading() const;

    bool SetSize(std::uint32_t id, std::uint64_t bytes);

    // The bar starts at 0 %.
    bool ShowProgress(std::uint32_t id) { return SetProgress(id, 0); }
    bool SetProgress(std::uint32_t id, int percent);
    bool HideProgress(std::uint32_t id);
    bool IsProgressShown(std::uint32_t id) const;

private:
    void CreateImageList();
    template <typename Change>
    bool ChangeRow(std::uint32_t id, Change change);
};
