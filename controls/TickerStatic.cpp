#include "controls/TickerStatic.h"

#include <QPainter>
#include <QTimerEvent>

#include <cstdlib>

namespace {

constexpr int kPeriodAtSpeedOneMs = 10000;

} // namespace

CTickerStatic::CTickerStatic(QWidget* parent) : CSegmentStatic(parent)
{
    setCursor(Qt::ArrowCursor);
}

void CTickerStatic::SetSpeed(int speed)
{
    if (speed == 0) {
        m_timer.stop();
    } else if (speed >= -kMaxSpeed && speed <= kMaxSpeed) {
        m_speed = speed;
        UpdateTiming();
    }
}

void CTickerStatic::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        OnTimer();
}

void CTickerStatic::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), BkColor());
    m_backgroundPicture.DrawStretched(painter, rect());

    painter.setPen(m_textColour);
    QRect area = rect();
    area.setLeft(m_offset);
    for (const TextSegment& segment : Segments()) {
        painter.drawText(area, Qt::AlignVCenter | Qt::TextSingleLine, segment.text);
        area.setLeft(area.left() + fontMetrics().horizontalAdvance(segment.text));
    }
}

void CTickerStatic::UpdateTiming()
{
    m_timer.start(kPeriodAtSpeedOneMs / std::abs(m_speed), Qt::PreciseTimer, this);
}

void CTickerStatic::OnTimer()
{
    if (GetCount() == 0)
        return;
    if (m_speed > 0 && --m_offset + TextWidth() < 0)
        m_offset = width();
    else if (m_speed < 0 && ++m_offset > width())
        m_offset = -TextWidth();
    update();
}

int CTickerStatic::TextWidth() const
{
    int total = 0;
    for (const TextSegment& segment : Segments())
        total += fontMetrics().horizontalAdvance(segment.text);
    return total;
}
