#include "player/MainFrame.h"

#include "resources/player/Strings.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr std::chrono::milliseconds kPositionPeriod{50};
constexpr QPoint kNoPoint(-1, -1);
constexpr QPoint kMenuInset(10, 10);
constexpr std::chrono::seconds kLongestWaitForExposure{1};

} // namespace

CMainFrame::CMainFrame(std::vector<std::string> playlist)
    : m_playlist(std::move(playlist)), m_receiver(std::bind_front(&CMainFrame::WindowProc, this)), m_menus(this),
      m_view(m_receiver.Target(), this),
      m_bar(m_receiver.Target(), std::bind_front(&CMainFrame::GetPlayState, this), this),
      m_mixer(std::bind_front(&CMainFrame::OnMixerChange, this))
{
    setWindowTitle(strings::kProgramName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->setMenuBar(&m_menus.Bar());
    layout->addWidget(&m_view);
    layout->addWidget(&m_bar);
    m_view.setFocus();

    m_positionTimer.setInterval(kPositionPeriod);
    connect(&m_positionTimer, &QTimer::timeout, this, &CMainFrame::OnTimer);
    connect(&m_bar, &CPlayControlBar::Command, this, &CMainFrame::OnCommand);
    connect(&m_menus, &PlayerMenus::Command, this, &CMainFrame::OnCommand);
    // Another player may have changed "Always on top".
    connect(&m_menus, &PlayerMenus::Opening, this, &CMainFrame::UpdateCommands);

    SetTopmost(IsAlwaysOnTop());
    TakeInitialPlacement();
    UpdateCommands();
}

CMainFrame::~CMainFrame()
{
    CloseGraph();
}

void CMainFrame::Start()
{
    show();
    // Opening a file holds up the window, so the first waits until the window has been painted: else the screen would
    // show a blank box meanwhile. The timer covers a window that is never exposed.
    windowHandle()->installEventFilter(this);
    QTimer::singleShot(kLongestWaitForExposure, this, [this] { PlayFirstItem(); });
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The window paints itself as it handles the exposure, which has yet to come when this is called.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        QTimer::singleShot(0, this, [this] { PlayFirstItem(); });
    return QWidget::eventFilter(watched, event);
}

void CMainFrame::PlayFirstItem()
{
    if (std::exchange(m_started, true))
        return;
    windowHandle()->removeEventFilter(this);
    PlayListItem(0);
}

void CMainFrame::closeEvent(QCloseEvent* /*event*/)
{
    StopPlayback();
    emit Closed();
}

void CMainFrame::WindowProc(const platform::Message& message)
{
    switch (message.id) {
    case WM_MEDIAGRAPH_EVENT:
        return OnGraphEvents();
    case WM_SHOW_CONTEXT_MENU:
        return ShowContextMenu(m_view.mapToGlobal(*message.Data<QPoint>()));
    case WM_SEEK_TO:
        return OnSeekTo(*message.Data<ThumbPosition>());
    case WM_SET_VOLUME:
        return OnSetVolume(*message.Data<ThumbPosition>());
    }
}

void CMainFrame::ShowContextMenu(QPoint point)
{
    m_view.setFocus();
    m_menus.ContextMenu(m_mode).popup(point == kNoPoint ? pos() + kMenuInset : point);
}

void CMainFrame::OnMixerChange()
{
    const auto level = m_mixer.GetLevel().value_or(platform::MasterVolume::Level());
    m_muted = level.muted;
    m_bar.SetVolumeThumb(platform::MasterVolume::kMaximum, level.volume);
    m_bar.SetMuteLook(m_muted);
    UpdateCommands();
}

void CMainFrame::OnSetVolume(const ThumbPosition& thumb)
{
    if (thumb.travel > 0)
        m_mixer.SetVolume(platform::MasterVolume::kMaximum * thumb.offset / thumb.travel);
}
