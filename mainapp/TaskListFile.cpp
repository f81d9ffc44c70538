#include "mainapp/TaskListFile.h"

#include "engine/helpers/IniFile.h"
#include "mainapp/SavePath.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::string_view kCountSection = "Task Count";
constexpr std::string_view kCountKey = "nCount";
constexpr const char* kTaskSection = "Task ";

void ExchangeRecord(CIniFile& file, bool load, TaskRecord& record)
{
    const auto text = [&](std::string& value, std::string_view key, std::size_t limit) {
        file.ExchangeString(load, value, key);
        value.resize(platform::CutToCharacters(value, limit).size());
    };
    const auto atRest = [](DownloadStatus status) {
        return status == DownloadStatus::Downloading ? DownloadStatus::Waiting : status;
    };

    file.ExchangeDword(load, record.TaskID, "TaskID");
    text(record.InputFilePath, "InputFilePath", TaskRecord::kMaxUrlLength);
    text(record.OutputFilePath, "OutputFilePath", TaskRecord::kMaxPathLength);
    if (load)
        record.FileSize = std::max<std::int64_t>(file.GetInt("FileSize"), 0);
    else
        file.WriteInt("FileSize", static_cast<std::int64_t>(record.FileSize));
    text(record.FileDetail, "FileDetail", TaskRecord::kMaxDetailLength);
    int status = static_cast<int>(atRest(record.TaskStatus));
    file.ExchangeInt(load, status, "TaskStatus");
    record.TaskStatus = atRest(static_cast<DownloadStatus>(status));
    // Only where set, so that the list keeps the form that it has always had.
    if (load)
        record.Captured = file.GetInt("Captured") != 0;
    else if (record.Captured)
        file.WriteInt("Captured", 1);
}

} // namespace

std::vector<TaskRecord> ReadTaskList(const std::string& path)
{
    CIniFile file(path);
    file.ExpectKey(kCountKey, kCountSection);
    std::vector<TaskRecord> records;
    for (const std::string& section : file.NumberedSections(kTaskSection, file.GetInt(kCountKey, 0, kCountSection))) {
        file.SetSection(section);
        ExchangeRecord(file, true, records.emplace_back());
    }
    return records;
}

void SeparateSavePaths(std::vector<TaskRecord>& records, std::uint32_t number)
{
    std::unordered_set<std::string> taken;
    for (TaskRecord& record : records) {
        record.OutputFilePath = platform::NormalPath(record.OutputFilePath);
        if (record.TaskStatus == DownloadStatus::Finished)
            taken.insert(platform::NameKey(record.OutputFilePath));
    }
    const auto isTaken = [&](const std::string& path) { return taken.contains(platform::NameKey(path)); };
    std::erase_if(records, [&](TaskRecord& record) {
        if (record.TaskStatus == DownloadStatus::Finished || record.OutputFilePath.empty())
            return false;
        if (isTaken(record.OutputFilePath)) {
            std::optional<std::string> path = FindFreePath(record.OutputFilePath, number, isTaken);
            if (!path)
                return true;
            record.OutputFilePath = std::move(*path);
        }
        taken.insert(platform::NameKey(record.OutputFilePath));
        return false;
    });
}

bool WriteTaskList(const std::string& path, std::vector<TaskRecord> records)
{
    CIniFile file(path, CIniFile::StartEmpty{});
    file.WriteInt(kCountKey, std::ssize(records), kCountSection);
    for (std::size_t i = 0; i < records.size(); ++i) {
        file.SetSection(kTaskSection + std::to_string(i));
        ExchangeRecord(file, false, records[i]);
    }
    return file.Flush();
}
