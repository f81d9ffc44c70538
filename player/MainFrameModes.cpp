#include "player/MainFrame.h"

#include "engine/helpers/RegistryKey.h"

#include <QScreen>
#include <QWindow>

namespace {

constexpr QSize kNormalSize(406, 397);
constexpr QSize kDoubleSize(574, 561);
constexpr std::string_view kAlwaysOnTopValue = "Always on top";

QRect Centred(QSize size, const QRect& area)
{
    return {area.topLeft() + QPoint(area.width() / 2 - size.width() / 2, area.height() / 2 - size.height() / 2), size};
}

} // namespace

void CMainFrame::TakeInitialPlacement()
{
    setMinimumSize(kNormalSize);
    m_normalPlacement = Centred(kNormalSize, screen()->availableGeometry());
    setGeometry(m_normalPlacement);
}

void CMainFrame::TakePlacement(const QRect& placement, WindowMode mode)
{
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(placement);
    m_mode = mode;
}

void CMainFrame::OnDoubleSize()
{
    TakePlacement(Centred(kDoubleSize, screen()->geometry()), WindowMode::Double);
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
