#pragma once

#include "engine/download/TaskRecord.h"
#include "mainapp/TaskList.h"

// The finished downloads, each with the size and the date that its file had when the row was added.
class CDownloadedList : public CTaskList {
public:
    using CTaskList::CTaskList;

    void InitColumns();
    void AddTask(const TaskRecord& record);
    void SetDetail(std::uint32_t id, const std::string& detail);

private:
    void CreateImageList();
};
