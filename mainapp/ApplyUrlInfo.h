#pragma once

#include "engine/download/TaskRecord.h"
#include "platform/core/Text.h"
#include "webfile/UrlInfo.h"

// Takes what the server said into a record. A detail that the user has typed stays.
inline void ApplyUrlInfo(const UrlInfo& info, TaskRecord& record)
{
    record.FileSize = info.size;
    if (record.FileDetail.empty() && platform::CountCharacters(info.description) <= TaskRecord::kMaxDetailLength)
        record.FileDetail = info.description;
}
