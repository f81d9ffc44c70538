#include "platform/ui/HyperLink.h"

#include "platform/ui/Theme.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace platform {

HyperLink::HyperLink(const QString& text, const QString& target, QWidget* parent) : QAbstractButton(parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setText(text);
    setToolTip(target);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { m_visited = true; });
}

QSize HyperLink::sizeHint() const
{
    constexpr QSize kRoomForFocusFrame(4, 4);
    return fontMetrics().size(Qt::TextSingleLine, text()) + kRoomForFocusFrame;
}

void HyperLink::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    painter.setPen(underMouse() ? theme::kDeep : palette().color(m_visited ? QPalette::LinkVisited : QPalette::Link));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace platform
