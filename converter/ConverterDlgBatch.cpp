#include "converter/ConverterDlg.h"

#include "converter/OutputPaths.h"
#include "platform/core/Files.h"
#include "platform/ui/Prompts.h"
#include "resources/converter/Strings.h"

#include <algorithm>

void CConverterDlg::OnStart()
{
    if (m_entries.empty())
        return;
    StopPreview();
    ContinueBatch(0, strings::kConvertFailed);
}

void CConverterDlg::OnNext()
{
    const int next = m_nCurrentRow + 1;
    if (m_nMode != MODE_CONVERTING || next == m_list->RowCount())
        return;
    StopConversion(false);
    ContinueBatch(next, strings::kActionFailed);
}

void CConverterDlg::OnStop()
{
    if (!IsPreviewing())
        StopConversion(false);
}

void CConverterDlg::ContinueBatch(int row, const char* failureMessage)
{
    if (row == m_list->RowCount() || ConvertItem(row))
        return;
    StopConversion(false);
    platform::ShowMessage(this, failureMessage);
}

bool CConverterDlg::ConvertItem(int row)
{
    m_nCurrentRow = row;
    const FileEntry& entry = m_entries[row];
    if (IsAnInput(entry.output) || !MakeWayForOutput(row))
        return false;
    m_pGraph = CreateMediaGraph();
    const bool opened = m_pGraph && m_pGraph->OpenForConversion(ConversionMode::WindowsMedia, entry.input, entry.output,
                                                                m_nVersion, ProfileName(), m_nStreamType);
    if (!opened || !RunGraph())
        return false;

    m_convertTimer.start(kPollPeriod);
    SetMode(MODE_CONVERTING);
    m_list->SelectRow(row);
    UpdateButtons();
    return true;
}

bool CConverterDlg::IsAnInput(const std::string& path) const
{
    return std::ranges::any_of(m_entries, [&path](const FileEntry& entry) {
        return entry.input == path || platform::IsSameFile(entry.input, path);
    });
}

// The row's own earlier output goes, as the conversion takes its place. Any other file at the output stays, and the row
// gets a path of its own.
bool CConverterDlg::MakeWayForOutput(int row)
{
    FileEntry& entry = m_entries[row];
    if (entry.written.Has(entry.output))
        return platform::RemoveFile(entry.output);
    if (std::string free = FreeOutput(row, entry.output); free != entry.output) {
        SetRowOutput(row, std::move(free));
        m_list->SelectRow(row);
        ShowRowOutput(row);
    }
    return true;
}

void CConverterDlg::StopConversion(bool completed)
{
    m_convertTimer.stop();
    // The writer made the file when the graph ran, and has closed it once the graph is gone.
    const bool wrote = m_pGraph && m_nMode == MODE_CONVERTING;
    m_pGraph.reset();
    if (wrote)
        m_entries[m_nCurrentRow].written.Note(m_entries[m_nCurrentRow].output);
    SetMode(completed ? MODE_COMPLETED : MODE_READY);
    UpdateButtons();
}

void CConverterDlg::OnConvertTimer()
{
    const double duration = m_pGraph->GetDuration().value_or(0);
    const double share = duration > 0 ? m_pGraph->GetCurrentPosition().value_or(0) / duration : 0;
    m_list->SetCellProgress(m_nCurrentRow, kStatusColumn, static_cast<int>(std::clamp(share, 0.0, 1.0) * 100));
}
