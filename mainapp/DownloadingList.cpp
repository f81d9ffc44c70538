#include "mainapp/DownloadingList.h"

#include "engine/download/DownloadProgress.h"
#include "platform/core/Files.h"
#include "resources/mainapp/Strings.h"

namespace {

enum Column { kStatusColumn, kUrlColumn, kSizeColumn, kProgressColumn };

// A status's number is the index of its image.
std::optional<int> ImageOf(DownloadStatus status)
{
    if (status < DownloadStatus::Waiting || status > DownloadStatus::Failed)
        return std::nullopt;
    return static_cast<int>(status);
}

std::optional<int> ProgressOnDisk(const TaskRecord& record)
{
    const std::optional<platform::FileStatus> part = platform::GetFileStatus(PartFilePath(record.OutputFilePath));
    if (!part || part->size == 0 || part->size > record.FileSize)
        return std::nullopt;
    return Percent(part->size, record.FileSize);
}

} // namespace

template <typename Change>
bool CDownloadingList::ChangeRow(std::uint32_t id, Change change)
{
    const int row = FindRow(id);
    if (row != kNoRow)
        change(row);
    return row != kNoRow;
}

void CDownloadingList::InitColumns()
{
    CreateImageList();
    SetWeightedColumns({
        {strings::kStatus, Qt::AlignHCenter, 45},
        {strings::kUrl, Qt::AlignLeft, 335, true},
        {.title = strings::kSize, .alignment = Qt::AlignRight, .width = 60, .elide = Qt::ElideNone},
        {strings::kDuration, Qt::AlignLeft, 100},
    });
}

void CDownloadingList::CreateImageList()
{
    SetImages({QIcon(":/mainapp/status-waiting.svg"), QIcon(":/mainapp/status-downloading.svg"),
               QIcon(":/mainapp/status-finished.svg"), QIcon(":/mainapp/status-failed.svg")});
}

void CDownloadingList::AddTask(const TaskRecord& record)
{
    AppendTask(record.TaskID, {
                                  {.image = ImageOf(record.TaskStatus)},
                                  {.text = QString::fromStdString(record.InputFilePath)},
                                  {.text = FormatMegabytes(record.FileSize)},
                                  {.progress = ProgressOnDisk(record)},
                              });
}

bool CDownloadingList::RemoveTask(std::uint32_t id)
{
    return ChangeRow(id, [&](int row) { DeleteRow(row); });
}

bool CDownloadingList::SetStatus(std::uint32_t id, DownloadStatus status)
{
    return ChangeRow(id, [&](int row) { SetCellImage(row, kStatusColumn, ImageOf(status)); });
}

std::optional<DownloadStatus> CDownloadingList::GetStatus(std::uint32_t id) const
{
    const int row = FindRow(id);
    if (row == kNoRow || !Cell(row, kStatusColumn).image)
        return std::nullopt;
    return static_cast<DownloadStatus>(*Cell(row, kStatusColumn).image);
}

int CDownloadingList::CountDownloading() const
{
    int count = 0;
    for (int row = 0; row < RowCount(); ++row)
        count += Cell(row, kStatusColumn).image == ImageOf(DownloadStatus::Downloading);
    return count;
}

bool CDownloadingList::SetSize(std::uint32_t id, std::uint64_t bytes)
{
    return ChangeRow(id, [&](int row) { SetCellText(row, kSizeColumn, FormatMegabytes(bytes)); });
}

bool CDownloadingList::SetProgress(std::uint32_t id, int percent)
{
    return ChangeRow(id, [&](int row) { SetCellProgress(row, kProgressColumn, percent); });
}

bool CDownloadingList::HideProgress(std::uint32_t id)
{
    return ChangeRow(id, [&](int row) { SetCellProgress(row, kProgressColumn, std::nullopt); });
}

bool CDownloadingList::IsProgressShown(std::uint32_t id) const
{
    const int row = FindRow(id);
    return row != kNoRow && Cell(row, kProgressColumn).progress.has_value();
}
