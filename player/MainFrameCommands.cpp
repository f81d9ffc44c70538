#include "player/MainFrame.h"

#include "engine/helpers/Shell.h"
#include "platform/core/Paths.h"
#include "platform/core/Site.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/Prompts.h"
#include "player/SnapshotDlg.h"
#include "resources/player/Strings.h"

namespace {

constexpr int kNormalRate = 1;
constexpr int kFastRate = 2;
constexpr std::uint32_t kVolumeStep = platform::MasterVolume::kMaximum / 10;

platform::Site LoadSite()
{
    return platform::Site::Load(platform::ProgramFolder());
}

} // namespace

void CMainFrame::OnCommand(CommandId id)
{
    switch (id) {
    case ID_OPEN_FILE:
        OnOpenFile();
        break;
    case ID_PLAY_PAUSE:
    case IDC_PLAY_PAUSE:
        OnPlayPause();
        break;
    case ID_STOP:
        StopPlayback();
        break;
    case IDC_PREVIOUS:
        OnPrevious();
        break;
    case IDC_NEXT:
        OnNext();
        break;
    case ID_FAST_PLAY:
        OnFastPlay();
        break;
    case ID_SNAPSHOT:
        OnSnapshot();
        break;
    case ID_VOLUME_UP:
        OnVolumeStep(+1);
        break;
    case ID_VOLUME_DOWN:
        OnVolumeStep(-1);
        break;
    case ID_MUTE:
    case IDC_MUTE:
        OnMute();
        break;
    case ID_NORMAL_SIZE:
        TakePlacement(WindowMode::Normal);
        break;
    case ID_DOUBLE_SIZE:
        TakePlacement(WindowMode::Double);
        break;
    case ID_FULL_SCREEN:
    case IDC_FULL_SCREEN:
        OnFullScreen();
        break;
    case ID_ALWAYS_ON_TOP:
        OnAlwaysOnTop();
        break;
    case ID_ONLINE_HELP:
        break;
    case ID_MAIL_SUPPORT:
        OpenUrl(LoadSite().SupportMailUrl());
        break;
    case ID_HOME_PAGE:
        OpenUrl(LoadSite().HomePage);
        break;
    case ID_APP_ABOUT:
        platform::AboutBox(strings::kProgramName, strings::kVersion, this).exec();
        break;
    case ID_APP_EXIT:
        close();
        break;
    }
    UpdateCommands();
}

void CMainFrame::UpdateCommands()
{
    m_menus.Update({m_state, m_mode, m_muted, m_fastPlay, IsAlwaysOnTop()});
}

void CMainFrame::OnOpenFile()
{
    if (const std::optional<std::string> path = platform::ChooseFileToOpen(this, strings::kFileFilter))
        PlayOrReport(*path);
}

void CMainFrame::OnPlayPause()
{
    if (m_state == PlayState::Playing)
        PausePlayback();
    else if (m_state == PlayState::Paused)
        PlayFile({});
    else
        OnOpenFile();
}

void CMainFrame::OnFastPlay()
{
    if (m_state == PlayState::Playing && m_graph->SetRate(m_fastPlay ? kNormalRate : kFastRate))
        m_fastPlay = !m_fastPlay;
}

void CMainFrame::OnVolumeStep(int direction)
{
    // A step past either end gives a value above the maximum, which the mixer ignores.
    if (const auto level = m_mixer.GetLevel())
        m_mixer.SetVolume(level->volume + direction * kVolumeStep);
}

void CMainFrame::OnMute()
{
    m_muted = !m_muted;
    m_mixer.SetMuted(m_muted);
    m_bar.SetMuteLook(m_muted);
}

void CMainFrame::OnSnapshot()
{
    if (m_graph)
        CSnapshotDlg(this, *m_graph).exec();
}
