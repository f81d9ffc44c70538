#pragma once

#include "controls/TickerStatic.h"
#include "tests/support/Widgets.h"

#include <QTest>

// The control bar as a user sees and handles it. The mouse goes through the window, so that the test also shows which
// widget gets it.

inline QAbstractButton& SeekThumb(const QWidget& window)
{
    return support::Child(window, "Position");
}

inline QAbstractButton& VolumeThumb(const QWidget& window)
{
    return support::Child(window, "Volume level");
}

inline QWidget& Label(const QWidget& window, int index)
{
    QList<QWidget*> labels = window.findChildren<QWidget*>();
    labels.removeIf([](QWidget* widget) { return !dynamic_cast<CTickerStatic*>(widget); });
    return *labels.at(index);
}

inline QWidget& TimeLabel(const QWidget& window)
{
    return Label(window, 0);
}

inline QWidget& TitleLabel(const QWidget& window)
{
    return Label(window, 1);
}

// Presses the left button on a thumb; the end of this object releases it.
class Drag {
public:
    explicit Drag(const QWidget& thumb)
        : m_window(thumb.window()->windowHandle()), m_point(thumb.mapTo(thumb.window(), thumb.rect().center()))
    {
        QTest::mousePress(m_window, Qt::LeftButton, {}, m_point);
    }
    ~Drag() { QTest::mouseRelease(m_window, Qt::LeftButton, {}, m_point); }

    void To(int x)
    {
        m_point.setX(x);
        QTest::mouseMove(m_window, m_point);
    }

private:
    QWindow* m_window;
    QPoint m_point;
};
