#pragma once

#include "platform/media/VideoRenderer.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace platform {

// Shows the current frame in a child widget of an owner, and survives the owner.
class VideoWindow {
public:
    VideoWindow(const VideoWindow&) = delete;
    VideoWindow& operator=(const VideoWindow&) = delete;
    ~VideoWindow() { SetOwner(nullptr); }

    CurrentFrame& Frame() { return m_frame; }

    // Shows what the renderers hand to the frame.
    explicit VideoWindow(CurrentFrame& frame) : m_frame(frame) {}

    // The window is then hidden and empty.
    void SetOwner(QWidget* owner);
    void SetMessageDrain(QWidget* drain) { m_drain = drain; }
    void SetPosition(const QRect& rectangle);
    QSize Size() const { return m_position.size(); }
    void Raise();
    void Show();

private:
    class Surface;

    CurrentFrame& m_frame;
    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_drain;
    QRect m_position;
};

} // namespace platform
