#include "platform/ui/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace platform {
namespace {

// Set on a window that was placed before its frame was known.
constexpr char kUnframedProperty[] = "placedUnframed";

bool IsFramed(const QWidget& window)
{
    return !window.windowFlags().testFlag(Qt::FramelessWindowHint) && window.windowType() != Qt::SplashScreen;
}

QMargins KnownFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The frame that the window manager gives the window. Before it has been framed, a window takes the frame that another
// of the program's windows has or had, as they are alike; none before the first has been framed.
QMargins FrameMargins(const QWidget& window)
{
    static QMargins seen;
    if (!IsFramed(window))
        return {};
    if (const QMargins known = KnownFrame(window); !known.isNull())
        return seen = known;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other->isVisible() && IsFramed(*other) && !KnownFrame(*other).isNull())
            return seen = KnownFrame(*other);
    }
    return seen;
}

QRect AvailableArea(const QWidget& window, QPoint near)
{
    const QScreen* screen = QGuiApplication::screenAt(near);
    return (screen ? screen : window.screen())->availableGeometry();
}

// As far as the room needs, and no smaller than the window's minimum size and its layout allow. A window that states
// neither keeps its size, since nothing says how small its contents can be.
QSize FittedSize(const QWidget& window, QSize size, const QRect& area)
{
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    const QSize room = area.size().shrunkBy(FrameMargins(window));
    return least.isEmpty() ? size : size.boundedTo(room).expandedTo(least).boundedTo(size);
}

bool FitsOnScreen(const QWidget& window)
{
    const QSize area = AvailableArea(window, window.geometry().center()).size();
    const QSize framed = window.size().grownBy(FrameMargins(window));
    return framed.width() <= area.width() && framed.height() <= area.height();
}

bool IsPlaced(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() &&
           (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::SplashScreen);
}

class Placer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // By the time that a window is activated, or painted again, the window manager has framed it.
        if (type != QEvent::Show && type != QEvent::Paint && type != QEvent::WindowActivate)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !IsPlaced(*window))
            return false;
        if (type == QEvent::Show) {
            window->setProperty(kUnframedProperty, IsFramed(*window) && FrameMargins(*window).isNull());
            if (window->testAttribute(Qt::WA_Moved) || !FitsOnScreen(*window))
                PlaceOnScreen(*window);
        } else if (window->property(kUnframedProperty).toBool() && !KnownFrame(*window).isNull()) {
            window->setProperty(kUnframedProperty, false);
            PlaceOnScreen(*window);
        }
        return false;
    }
};

} // namespace

QRect FrameInArea(const QRect& frame, const QRect& area)
{
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {QPoint(x, y), frame.size()};
}

void PlaceOnScreen(QWidget& window, const QRect& wanted)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect area = AvailableArea(window, wanted.center());
    const QMargins frame = FrameMargins(window);
    const QRect fitted(wanted.topLeft(), FittedSize(window, wanted.size(), area));
    const QRect placed = FrameInArea(fitted.marginsAdded(frame), area).marginsRemoved(frame);
    if (placed != window.geometry())
        window.setGeometry(placed);
}

void PlaceOnScreen(QWidget& window)
{
    PlaceOnScreen(window, window.geometry());
}

void PlaceCentred(QWidget& window, QSize size)
{
    const QRect area = AvailableArea(window, window.geometry().center());
    PlaceOnScreen(window, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, FittedSize(window, size, area), area));
}

void PlaceWindowsOnScreen(QApplication& application)
{
    application.installEventFilter(new Placer(&application));
}

} // namespace platform
