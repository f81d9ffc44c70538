#include "converter/ConverterDlg.h"

#include "controls/ImageButton.h"
#include "controls/TickerStatic.h"
#include "converter/CaptionStatic.h"
#include "converter/DisplayTexts.h"
#include "converter/ImageSlider.h"
#include "converter/VideoPane.h"
#include "mediagraph/WholeSeconds.h"
#include "platform/core/Paths.h"
#include "platform/ui/Prompts.h"
#include "resources/converter/Strings.h"

void CConverterDlg::StartPreview()
{
    const bool resume = m_nMode == MODE_PAUSED;
    if (!resume && m_list->SelectedRow() == kNoRow)
        return;
    if (resume ? m_pGraph->Run() : OpenPreview(m_list->SelectedRow())) {
        SetPreviewMode(MODE_PLAYING);
    } else {
        StopPreview();
        platform::ShowMessage(this, strings::kPlayFailed);
    }
}

bool CConverterDlg::OpenPreview(int row)
{
    m_pGraph = CreateMediaGraph();
    if (!m_pGraph || !m_pGraph->OpenForPlayback(m_entries[row].input, false))
        return false;
    m_videoPane->Attach(m_pGraph.get());
    if (!RunGraph())
        return false;
    m_nCurrentRow = row;
    m_previewTimer.start(kPollPeriod);
    return true;
}

void CConverterDlg::PausePreview()
{
    if (m_nMode != MODE_PLAYING)
        return;
    m_pGraph->Pause();
    SetPreviewMode(MODE_PAUSED);
}

void CConverterDlg::StopPreview()
{
    m_previewTimer.stop();
    m_pGraph.reset();
    m_videoPane->Attach(nullptr);
    SetPreviewMode(MODE_READY);
    ShowTimes(0, 0);
    m_slider->SetPos(0);
}

void CConverterDlg::OnListDblClk()
{
    StopPreview();
    StartPreview();
}

void CConverterDlg::OnHScroll()
{
    if (m_nMode == MODE_PLAYING)
        m_pGraph->SetCurrentPosition(m_slider->GetPos());
}

void CConverterDlg::OnPreviewTimer()
{
    if (m_nMode != MODE_PLAYING)
        return;
    const int duration = WholeSeconds(m_pGraph->GetDuration().value_or(0));
    const int position = WholeSeconds(m_pGraph->GetCurrentPosition().value_or(0));
    m_slider->SetRange(0, duration, false);
    // The thumb must stay under the user's hand.
    if (!m_slider->IsDragging())
        m_slider->SetPos(position);
    ShowTimes(position, duration);
}

void CConverterDlg::SetPreviewMode(Mode mode)
{
    SetMode(mode);
    SetTickerText();
    EnablePreviewButtons(true);
}

void CConverterDlg::EnablePreviewButtons(bool enabled)
{
    m_btnStopPreview->setEnabled(enabled);
    m_btnPause->setEnabled(enabled && m_nMode != MODE_PAUSED);
    m_btnPlay->setEnabled(enabled && m_nMode != MODE_PLAYING);
}

void CConverterDlg::SetTickerText()
{
    m_ticker->RemoveAll();
    if (IsPreviewing()) {
        const std::string name(platform::FileNameOf(m_entries[m_nCurrentRow].input));
        m_ticker->AddSegment({StatusText(m_nMode) + ": " + QString::fromStdString(name)});
    }
    m_ticker->SetSpeed(m_nMode == MODE_PLAYING ? CTickerStatic::kDefaultSpeed : 0);
}

void CConverterDlg::ShowTimes(int position, int duration)
{
    m_stPosition->SetText(FormatTime(position));
    m_stDuration->SetText(FormatTime(duration));
}
