#include "controls/TickerStatic.h"

#include "controls/OutlinedText.h"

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

    const QPoint start(m_offset, (height() - fontMetrics().height()) / 2);
    DrawOutlinedText(painter, start, Line(), m_textColour, m_outlineColour);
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
    return qRound(Line().size().width());
}
