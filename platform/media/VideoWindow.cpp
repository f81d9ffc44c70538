#include "platform/media/VideoWindow.h"

#include "platform/media/FrameScaler.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

class VideoWindow::Surface : public QWidget {
public:
    Surface(QWidget* owner, VideoWindow& window) : QWidget(owner), m_window(&window)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        hide();
        window.Frame().SetListener(
            [this] { QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection); });
    }

    ~Surface() override { Detach(); }

    void Detach()
    {
        if (m_window)
            m_window->Frame().SetListener({});
        m_window = nullptr;
        m_scaled.reset();
    }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SendToDrain(QWidget& drain, QEvent& event);
    bool UpdatePicture(QSize area);

    VideoWindow* m_window;
    FrameScaler m_scaler{SWS_BILINEAR};
    // The picture is made from this sample, and placed in device pixels.
    Sample m_scaled;
    AvFrame m_picture;
    QRect m_place;
};

bool VideoWindow::Surface::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_window && m_window->m_drain)
            SendToDrain(*m_window->m_drain, *event);
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void VideoWindow::Surface::SendToDrain(QWidget& drain, QEvent& event)
{
    if (!event.isPointerEvent()) {
        QCoreApplication::sendEvent(&drain, std::unique_ptr<QEvent>(event.clone()).get());
        return;
    }
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    QMouseEvent moved(mouse.type(), drain.mapFromGlobal(mapToGlobal(mouse.position())), mouse.globalPosition(),
                      mouse.button(), mouse.buttons(), mouse.modifiers());
    QCoreApplication::sendEvent(&drain, &moved);
}

// Scaling when painting spends nothing on frames that nobody sees, and follows a change of size during a pause.
bool VideoWindow::Surface::UpdatePicture(QSize area)
{
    Sample sample = m_window ? m_window->Frame().Get() : nullptr;
    const VideoFrame frame(sample.get());
    if (!frame)
        return false;
    m_place = frame.FitInto(area);
    if (!m_picture || QSize(m_picture->width, m_picture->height) != m_place.size())
        m_picture = AllocatePicture(m_place.size(), AV_PIX_FMT_RGB32);
    else if (sample == m_scaled)
        return true;
    m_scaled = m_picture && m_scaler.Scale(frame, *m_picture) ? std::move(sample) : nullptr;
    return m_scaled != nullptr;
}

void VideoWindow::Surface::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const QSize area = size() * ratio;
    QPainter painter(this);
    if (!UpdatePicture(area)) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.scale(1 / ratio, 1 / ratio);
    // At a fractional ratio the widget may reach a pixel further than its rounded size.
    for (const QRect& border : QRegion(QRect(QPoint(), area).adjusted(-1, -1, 1, 1)) - m_place)
        painter.fillRect(border, Qt::black);
    painter.drawImage(m_place.topLeft(), QImage(m_picture->data[0], m_picture->width, m_picture->height,
                                                m_picture->linesize[0], QImage::Format_RGB32));
}

void VideoWindow::SetOwner(QWidget* owner)
{
    if (m_surface) {
        static_cast<Surface&>(*m_surface).Detach();
        m_surface->hide();
        // The drain may be ending the graph in answer to a click that the surface is still delivering.
        m_surface->deleteLater();
    }
    m_surface = owner ? new Surface(owner, *this) : nullptr;
    SetPosition({});
}

void VideoWindow::SetPosition(const QRect& rectangle)
{
    m_position = rectangle;
    if (m_surface)
        m_surface->setGeometry(rectangle);
}

void VideoWindow::Raise()
{
    if (m_surface)
        m_surface->raise();
}

void VideoWindow::Show()
{
    if (m_surface)
        m_surface->show();
    Raise();
}

} // namespace platform
