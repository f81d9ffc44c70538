#include "mainapp/DownloadedList.h"

#include "platform/core/Files.h"
#include "resources/mainapp/Strings.h"

#include <QDateTime>

namespace {

constexpr int kTickImage = 0;
constexpr int kDetailColumn = 4;

} // namespace

void CDownloadedList::InitColumns()
{
    CreateImageList();
    SetWeightedColumns({
        {strings::kStatus, Qt::AlignHCenter, 45},
        {.title = strings::kFileName, .width = 195, .tooltips = true, .elide = Qt::ElideLeft},
        {.title = strings::kSize, .alignment = Qt::AlignRight, .width = 60, .elide = Qt::ElideNone},
        {.title = strings::kDate,
         .alignment = Qt::AlignHCenter,
         .width = 120,
         .tooltips = true,
         .elide = Qt::ElideNone},
        {strings::kDetail, Qt::AlignLeft, 130, true},
    });
}

void CDownloadedList::CreateImageList()
{
    SetImages({QIcon(":/mainapp/status-finished.svg")});
}

void CDownloadedList::AddTask(const TaskRecord& record)
{
    QString size;
    QString date;
    if (const std::optional<platform::FileStatus> file = platform::GetFileStatus(record.OutputFilePath)) {
        size = FormatMegabytes(file->size);
        date = QDateTime::fromSecsSinceEpoch(file->created).toString("yyyy-MM-dd HH:mm:ss");
    }
    const QString path = QString::fromStdString(record.OutputFilePath);
    const QString detail = QString::fromStdString(record.FileDetail);
    AppendTask(record.TaskID, {{.image = kTickImage}, {path}, {size}, {date}, {detail}});
}

void CDownloadedList::SetDetail(std::uint32_t id, const std::string& detail)
{
    if (const int row = FindRow(id); row != kNoRow)
        SetCellText(row, kDetailColumn, QString::fromStdString(detail));
}
