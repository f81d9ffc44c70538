#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class DownloadResult { Done = 0, AlreadyComplete = 1, Stopped = 2, Failed = 3 };

// When the body begins a download reports Begin, Size and Block, and then Block after every block that it writes.
enum class ProgressKind { None = 0, Size = 1, Begin = 2, Block = 3 };

// The code of a message whose data is a DownloadProgress.
enum DownloadNotice : std::int64_t { kDownloadProgress = 2, kDownloadEnded = 3 };

struct DownloadProgress {
    ProgressKind Kind = ProgressKind::None;
    std::uint64_t TotalBytes = 0;
    // Counts what earlier runs have fetched too.
    std::uint64_t CurrentBytes = 0;
    std::string FileName;
    std::uint32_t TaskID = 0;
    // With kDownloadEnded only these two and the id are set. StartParam tells that the run was a restart from scratch.
    DownloadResult Result = DownloadResult::Done;
    bool StartParam = false;
};

// Rounded down, and at most 100; 0 while the total is not known.
int Percent(std::uint64_t current, std::uint64_t total);

// Where a download keeps its bytes until it is complete.
std::string PartFilePath(std::string_view savePath);

// Of the blocks of one download, lets through those that change the whole percentage or the total.
class PercentFilter {
public:
    bool operator()(const DownloadProgress& progress);

private:
    std::optional<int> m_percent;
    std::uint64_t m_total = 0;
};
