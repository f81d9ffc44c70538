#include "player/VideoView.h"

#include "player/PlayerTypes.h"

#include <QMouseEvent>
#include <QPainter>

CVideoView::CVideoView(platform::MessageTarget frame, QWidget* parent) : QFrame(parent), m_frame(std::move(frame))
{
    setFocusPolicy(Qt::StrongFocus);
    ShowEdge(true);
}

void CVideoView::AttachGraph(CMediaGraph& graph)
{
    m_graph = &graph;
    HostVideoWindow(graph, *this);
    update();
}

void CVideoView::DetachGraph()
{
    m_graph = nullptr;
    update();
}

void CVideoView::ShowEdge(bool shown)
{
    setFrameStyle(shown ? Panel | Sunken : NoFrame);
}

bool CVideoView::event(QEvent* event)
{
    if (m_graph && (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange))
        m_graph->SetWindowPosition(contentsRect());
    return QFrame::event(event);
}

void CVideoView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_graph)
        m_logo.DrawCentred(painter, contentsRect());
    drawFrame(&painter);
}

void CVideoView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_frame.Send({.id = WM_SHOW_CONTEXT_MENU, .data = event->position().toPoint()});
}
