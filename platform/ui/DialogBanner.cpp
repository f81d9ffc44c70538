#include "platform/ui/DialogBanner.h"

#include <QPainter>

namespace platform {

void DialogBanner::paintEvent(QPaintEvent* /*event*/)
{
    const QSize covering = m_picture.Size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    QPainter painter(this);
    m_picture.DrawStretched(painter, QRect(QPoint(0, (height() - covering.height()) / 2), covering));
}

} // namespace platform
