#include "mainapp/widgets/StartupSplash.h"

#include "mainapp/Messages.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <thread>

using namespace std::chrono_literals;

CStartupSplash::CStartupSplash(QWidget* parent, platform::Picture picture)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(std::move(picture))
{
    const QRect behind = parent && parent->isVisible() ? parent->window()->geometry() : screen()->availableGeometry();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_picture.Size(), behind));
    setFixedSize(m_picture.Size());
}

void CStartupSplash::Show(QWidget* parent, const platform::Picture& picture)
{
    if (!s_allowed || s_current || picture.IsNull())
        return;
    auto* splash = new CStartupSplash(parent, picture);
    s_current = splash;
    splash->show();
    splash->WaitUntilPainted();
}

bool CStartupSplash::PreTranslate(const platform::Message& message)
{
    if (!s_current || message.id != WM_HIDE_SPLASH)
        return false;
    delete s_current;
    return true;
}

// The event loop does not run yet, and nothing can be painted before the window system has mapped the window.
void CStartupSplash::WaitUntilPainted()
{
    const QDeadlineTimer deadline(1s);
    while (!windowHandle()->isExposed() && !deadline.hasExpired()) {
        std::this_thread::sleep_for(1ms);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
    repaint();
    QGuiApplication::sync();
}

bool CStartupSplash::event(QEvent* event)
{
    // Many window managers keep a splash above all else, where it would hide what the user has to answer.
    if (event->type() == QEvent::WindowBlocked)
        hide();
    return QWidget::event(event);
}

void CStartupSplash::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    m_picture.Draw(painter, {});
}
