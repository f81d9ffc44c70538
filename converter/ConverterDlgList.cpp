#include "converter/ConverterDlg.h"

#include "converter/FlvPickerDlg.h"
#include "converter/ListColumns.h"
#include "converter/OutputPaths.h"
#include "engine/helpers/ClockNumber.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/PathText.h"
#include "platform/ui/Prompts.h"
#include "resources/converter/Strings.h"

#include <QLineEdit>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int kFileImage = 0;

} // namespace

void CConverterDlg::InitListColumns()
{
    m_list->SetImages({QIcon(":/converter/file.svg")});
    SetColumnsToFill(
        *m_list, {{.title = "File Name", .width = ColumnWidth(*m_list, 20), .tooltips = true, .elide = Qt::ElideMiddle},
                  {.title = "Status", .alignment = Qt::AlignHCenter, .width = ColumnWidth(*m_list, 9)},
                  {.title = "Output", .tooltips = true, .elide = Qt::ElideMiddle}});
}

void CConverterDlg::LoadFileList()
{
    for (FileEntry& entry : ReadListFile(GetListFilePath(m_programFolder)))
        AddListRow(std::move(entry));
}

void CConverterDlg::SaveFileList()
{
    const std::string path = GetListFilePath(m_programFolder);
    if (WriteListFile(path, m_entries))
        return;
    // Nothing saves the list later, so the user is told while the program ends.
    const int error = errno;
    std::fprintf(stderr, "Cannot save the file list in %s: %s\n", path.c_str(), std::strerror(error));
    if (!platform::Application::IsDisplayLost())
        platform::ShowNotSaved(this, strings::kListNotSaved, path, error, true);
}

void CConverterDlg::AddFiles(const std::vector<std::string>& paths)
{
    const std::string folder = SetupOutputFolder(m_programFolder);
    OutputNamer namer(m_nStreamType);
    for (const FileEntry& entry : m_entries)
        namer.Reserve(entry.output);

    for (const std::string& path : paths) {
        if (!IsTooLong(path))
            AddListRow({ClockNumber(), path, namer.MakeOutputPath(folder, path)});
    }
    if (std::ranges::any_of(paths, IsTooLong))
        platform::ShowMessage(this, strings::kPathTooLong);
}

void CConverterDlg::AddListRow(FileEntry entry)
{
    const int row = m_list->AppendRow({{{.text = platform::PathText(entry.input), .image = kFileImage},
                                        {StatusText(MODE_READY)},
                                        {platform::PathText(entry.output)}}});
    m_entries.push_back(std::move(entry));
    m_list->SelectRow(row);
}

bool CConverterDlg::IsInList(const std::string& path) const
{
    return std::ranges::find(m_entries, path, &FileEntry::input) != m_entries.end();
}

void CConverterDlg::OnBrowse()
{
    CFlvPickerDlg picker(this);
    if (picker.exec() != QDialog::Accepted)
        return;
    std::vector<std::string> paths = picker.Paths();
    std::erase_if(paths, [this](const std::string& path) { return IsInList(path); });
    AddFiles(paths);
}

void CConverterDlg::OnDelete()
{
    const int row = m_list->SelectedRow();
    if (row == kNoRow)
        return;
    if (m_nCurrentRow != kNoRow && m_entries[row].input == m_entries[m_nCurrentRow].input)
        return platform::ShowMessage(this, strings::kFileIsPlaying);

    m_edOutput->clear();
    m_list->DeleteRow(row);
    m_entries.erase(m_entries.begin() + row);
    if (row < m_nCurrentRow)
        --m_nCurrentRow;
    m_list->SelectRow(row < m_list->RowCount() ? row : 0);
}

void CConverterDlg::OnDeleteAll()
{
    StopPreview();
    m_list->DeleteAllRows();
    m_entries.clear();
    m_edOutput->clear();
}

void CConverterDlg::OnListClick(int row)
{
    if (row != kNoRow) {
        ShowRowOutput(row);
    } else if (m_nMode == MODE_READY) {
        EnablePreviewButtons(false);
        m_edOutput->clear();
    }
}

void CConverterDlg::ShowRowOutput(int row)
{
    if (row == kNoRow)
        return;
    m_edOutput->setText(platform::PathText(m_entries[row].output));
    if (m_nMode == MODE_READY)
        EnablePreviewButtons(true);
}

void CConverterDlg::SetRowOutput(int row, std::string output)
{
    m_list->SetCellText(row, kOutputColumn, platform::PathText(output));
    m_entries[row].output = std::move(output);
}

void CConverterDlg::OnBrowseOutput()
{
    const int row = m_list->SelectedRow();
    if (row == kNoRow)
        return;
    const std::optional<std::string> path =
        platform::ChooseFileToSave(this, m_edOutput->text(), FilterForOutput(m_entries[row].output));
    if (!path)
        return;
    if (IsTooLong(*path))
        return platform::ShowMessage(this, strings::kPathTooLong);
    SetRowOutput(row, FreeOutput(row, *path));
    ShowRowOutput(row);
}

std::string CConverterDlg::FreeOutput(int row, const std::string& path) const
{
    OutputNamer namer(m_nStreamType);
    for (int other = 0; other < m_list->RowCount(); ++other) {
        if (other != row)
            namer.Reserve(m_entries[other].output);
    }
    return namer.MakeFree(path, m_entries[row].written);
}

void CConverterDlg::OnOutputChanged()
{
    const int row = m_list->SelectedRow();
    if (row == kNoRow)
        return;
    std::string output = platform::TextPath(m_edOutput->text());
    if (IsTooLong(output)) {
        ShowRowOutput(row);
        return platform::ShowMessage(this, strings::kPathTooLong);
    }
    SetRowOutput(row, std::move(output));
}

void CConverterDlg::OnSetDefaultFolder()
{
    const int row = m_list->SelectedRow();
    if (row != kNoRow && !m_entries[row].output.empty())
        SetDefaultOutputFolder(std::string(platform::FolderOf(m_entries[row].output)));
}

void CConverterDlg::RenameOutputs()
{
    OutputNamer namer(m_nStreamType);
    for (int row = 0; row < m_list->RowCount(); ++row)
        SetRowOutput(row, namer.Rename(m_entries[row].output, m_entries[row].written));
    ShowRowOutput(m_list->SelectedRow());
}
