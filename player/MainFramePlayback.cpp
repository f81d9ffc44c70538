#include "player/MainFrame.h"

#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "player/Labels.h"
#include "resources/player/Strings.h"

bool CMainFrame::PlayFile(std::string_view path)
{
    if (m_state == PlayState::Paused && path.empty()) {
        if (!m_graph->Run())
            return false;
    } else if (OpenGraph(path)) {
        m_bar.SetTitle(GetTitleFromPath(path));
    } else {
        StopPlayback();
        return false;
    }
    SetPlayState(PlayState::Playing);
    return true;
}

bool CMainFrame::PausePlayback()
{
    if (!m_graph || !m_graph->Pause())
        return false;
    SetPlayState(PlayState::Paused);
    return true;
}

void CMainFrame::StopPlayback()
{
    if (m_mode == WindowMode::FullScreen)
        OnFullScreen();
    CloseGraph();
    m_bar.UpdateTime(0, 0);
    m_bar.SetTitle({});
    SetPlayState(PlayState::Stopped);
}

std::string CMainFrame::GetPlaylistItem() const
{
    return m_listIndex < m_playlist.size() ? m_playlist[m_listIndex] : std::string();
}

bool CMainFrame::OpenGraph(std::string_view path)
{
    CloseGraph();
    m_graph = CreateMediaGraph();
    if (!m_graph || !m_graph->OpenForPlayback(path, true) ||
        !m_graph->SetNotifyWindow(m_receiver.Target(), WM_MEDIAGRAPH_EVENT))
        return false;
    m_view.AttachGraph(*m_graph);
    return m_graph->Run();
}

void CMainFrame::CloseGraph()
{
    m_view.DetachGraph();
    m_graph.reset();
    m_fastPlay = false;
}

void CMainFrame::SetPlayState(PlayState state)
{
    m_state = state;
    if (state == PlayState::Playing)
        m_positionTimer.start();
    else
        m_positionTimer.stop();
    m_bar.SetPlayLook(state == PlayState::Playing);
    UpdateCommands();
}

void CMainFrame::PlayOrReport(std::string_view path)
{
    if (!PlayFile(path))
        platform::ShowMessage(this, strings::kPlayFailed);
}

void CMainFrame::PlayListItem(std::size_t index)
{
    if (index >= m_playlist.size())
        return;
    m_listIndex = index;
    PlayOrReport(GetPlaylistItem());
}

void CMainFrame::OnPrevious()
{
    if (m_listIndex > 0)
        PlayListItem(m_listIndex - 1);
}

void CMainFrame::OnNext()
{
    PlayListItem(m_listIndex + 1);
}

void CMainFrame::OnGraphEvents()
{
    if (!m_graph)
        return;
    while (const std::optional<GraphEvent> event = m_graph->GetEvent()) {
        if (event->code == EC_COMPLETE || event->code == EC_ERRORABORT)
            return OnEndOfFile(event->code == EC_ERRORABORT);
        m_graph->FreeEventParams(*event);
    }
}

void CMainFrame::OnEndOfFile(bool failed)
{
    StopPlayback();
    if (failed)
        platform::ShowMessage(this, strings::kGraphError);
    // The box also closes when the program is told to end.
    if (m_listIndex + 1 == m_playlist.size() || platform::Application::IsQuitting())
        close();
    else
        OnNext();
}

void CMainFrame::OnTimer()
{
    m_bar.UpdateTime(m_graph->GetDuration().value_or(0), m_graph->GetCurrentPosition().value_or(0));
}

void CMainFrame::OnSeekTo(const ThumbPosition& thumb)
{
    if (m_state == PlayState::Playing && thumb.travel > 0)
        m_graph->SetCurrentPosition(thumb.offset * m_graph->GetDuration().value_or(0) / thumb.travel);
}
