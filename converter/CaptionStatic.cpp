#include "converter/CaptionStatic.h"

#include "controls/OutlinedText.h"
#include "platform/ui/Theme.h"

void CCaptionStatic::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::theme::kFrame);
    const QRect line = fontMetrics().boundingRect(rect(), Qt::AlignCenter, text());
    DrawOutlinedText(painter, line.topLeft(), QStaticText(text()), Qt::white, platform::theme::kOutline);
}
