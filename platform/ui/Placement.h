#pragma once

#include <QApplication>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace platform {

// Where a window's frame goes in an area: where it stands as far as it fits, else moved in from the edges that it
// crosses; and along a side where it is larger than the area, from the area's top or left edge, which keeps its title
// bar in view.
QRect FrameInArea(const QRect& frame, const QRect& area);

// Gives a window the geometry that it asks for (of its inside, as QWidget::setGeometry), held to the available area of
// its screen by FrameInArea. A window too large for the screen is first made smaller, as far as its minimum size and
// its layout let it.
void PlaceOnScreen(QWidget& window, const QRect& wanted);
void PlaceOnScreen(QWidget& window);
// The same for a window of this size in the middle of its screen.
void PlaceCentred(QWidget& window, QSize size);

// Places each window of the application by PlaceOnScreen whenever it is shown, and again once the window manager has
// framed it, when its frame was not known before. A window that was never moved is left where the window manager puts
// it, as long as it fits.
void PlaceWindowsOnScreen(QApplication& application);

} // namespace platform
