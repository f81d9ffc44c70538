#include "converter/FlvPickerDlg.h"

#include "converter/DisplayTexts.h"
#include "converter/FolderContents.h"
#include "converter/ListColumns.h"
#include "platform/core/Paths.h"
#include "platform/ui/DialogUnits.h"

#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kNameColumn = 0;
constexpr char kWidestDate[] = "  Wed May 00 00:00:00 0000  ";

} // namespace

CFlvPickerDlg::CFlvPickerDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Dialog");
    const platform::DialogUnits units(this);
    setFixedSize(units.Size(477, 263));
    m_tree = units.Add<CFolderTreeCtrl>({7, 7, 140, 223});
    m_tree->setAccessibleName("Folders");
    m_fileList = units.Add<platform::ProgressList>({150, 7, 319, 223});
    m_fileList->setAccessibleName("FLV files");
    m_fileList->setFrameShape(QFrame::StyledPanel);
    auto* ok = units.Add<QPushButton>({367, 242, 50, 14}, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CFlvPickerDlg::OnOK);
    connect(units.Add<QPushButton>({420, 242, 50, 14}, "Cancel"), &QPushButton::clicked, this, &QDialog::reject);

    InitColumns();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CFlvPickerDlg::OnFolderChanged);
    m_tree->FillRoot();
}

void CFlvPickerDlg::InitColumns()
{
    platform::ProgressList& list = *m_fileList;
    const int dateWidth = std::max(ColumnWidth(list, 12), fontMetrics().horizontalAdvance(kWidestDate));
    SetColumnsToFill(list,
                     {{.title = "File Name", .width = ColumnWidth(list, 20), .tooltips = true, .checkBox = true},
                      {.title = "Size", .alignment = Qt::AlignRight, .width = ColumnWidth(list, 14), .tooltips = true},
                      {.title = "Date", .width = dateWidth, .tooltips = true},
                      {.title = "Path", .tooltips = true, .elide = Qt::ElideMiddle}});
}

void CFlvPickerDlg::OnFolderChanged()
{
    if (const std::optional<std::string> folder = m_tree->GetSelectedPath())
        ListFolder(*folder);
}

void CFlvPickerDlg::ListFolder(const std::string& folder)
{
    m_fileList->DeleteAllRows();
    m_rowPaths.clear();
    for (const std::string& path : ListFlvFiles(folder)) {
        if (const std::optional<platform::FileStatus> status = platform::GetFileStatus(path))
            AddFileRow(path, *status);
    }
    m_fileList->SelectRow(0);
}

void CFlvPickerDlg::AddFileRow(const std::string& path, const platform::FileStatus& status)
{
    m_rowPaths.push_back(path);
    m_fileList->AppendRow({{{.text = QString::fromStdString(std::string(platform::FileNameOf(path))), .checked = true},
                            {FormatFileSize(status.size)},
                            {FormatFileDate(status.created)},
                            {QString::fromStdString(path)}}});
}

void CFlvPickerDlg::OnOK()
{
    m_paths.clear();
    for (int row = 0; row < m_fileList->RowCount(); ++row) {
        if (m_fileList->Cell(row, kNameColumn).checked.value_or(false))
            m_paths.push_back(m_rowPaths[row]);
    }
    accept();
}
