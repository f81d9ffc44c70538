#include "converter/VideoPane.h"

#include <QPainter>

void CVideoPane::Attach(CMediaGraph* graph)
{
    m_attached = graph != nullptr;
    if (graph)
        HostVideoWindow(*graph, *this);
    update();
}

void CVideoPane::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_attached)
        m_idlePicture.DrawCentred(painter, rect());
}
