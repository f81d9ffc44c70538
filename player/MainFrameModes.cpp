#include "player/MainFrame.h"

#include "engine/helpers/RegistryKey.h"
#include "platform/ui/Placement.h"

#include <QWindow>

namespace {

constexpr QSize kNormalSize(406, 397);
constexpr QSize kDoubleSize(574, 561);
constexpr std::string_view kAlwaysOnTopValue = "Always on top";

} // namespace

void CMainFrame::TakeInitialPlacement()
{
    setMinimumSize(kNormalSize);
    platform::PlaceCentred(*this, kNormalSize);
    m_normalPlacement = geometry();
}

void CMainFrame::TakePlacement(WindowMode mode)
{
    setWindowState(windowState() & ~Qt::WindowMaximized);
    if (mode == WindowMode::Double)
        platform::PlaceCentred(*this, kDoubleSize);
    else
        platform::PlaceOnScreen(*this, m_normalPlacement);
    m_mode = mode;
}

void CMainFrame::OnFullScreen()
{
    if (m_mode == WindowMode::FullScreen) {
        m_mode = m_modeBeforeFullScreen;
        ShowFullScreen(false);
    } else if (m_state != PlayState::Stopped) {
        m_modeBeforeFullScreen = std::exchange(m_mode, WindowMode::FullScreen);
        ShowFullScreen(true);
    }
}

// The frame itself fills the screen, bare of all but the view: it keeps the keyboard, and the window manager gives it
// its place back.
void CMainFrame::ShowFullScreen(bool on)
{
    m_view.setFocus();
    m_view.ShowEdge(!on);
    m_menus.Bar().setHidden(on);
    m_bar.setHidden(on);
    setWindowState(windowState().setFlag(Qt::WindowFullScreen, on));
}

// The window manager may end full screen by itself, and the frame then takes the mode that it had before.
void CMainFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_mode == WindowMode::FullScreen && !isFullScreen()) {
        OnFullScreen();
        UpdateCommands();
    }
}

void CMainFrame::OnAlwaysOnTop()
{
    const bool topmost = !IsAlwaysOnTop();
    SetTopmost(topmost);
    CRegistryKey(kKestruneKey).WriteBool(kAlwaysOnTopValue, topmost);
}

void CMainFrame::SetTopmost(bool topmost)
{
    // QWidget::setWindowFlag would hide the window, which then comes back somewhere else.
    overrideWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, topmost));
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, topmost);
}

bool CMainFrame::IsAlwaysOnTop()
{
    return CRegistryKey(kKestruneKey).ReadBool(kAlwaysOnTopValue, false);
}
