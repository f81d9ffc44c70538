#include "mainapp/widgets/InfoStatic.h"

#include <QPainter>

void CInfoStatic::paintEvent(QPaintEvent* /*event*/)
{
    constexpr QColor kFrame(106, 202, 218);
    constexpr QColor kPanel(237, 252, 255);

    QPainter painter(this);
    painter.fillRect(rect(), kFrame);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), kPanel);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
