#include "converter/CaptionStatic.h"

#include "controls/OutlinedText.h"
#include "platform/ui/Theme.h"

void CCaptionStatic::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::theme::kFrame);
    DrawOutlinedText(painter, rect(), Qt::AlignCenter, text(), Qt::white, platform::theme::kAccent);
}
