#include "mainapp/widgets/CategoryBar.h"

#include "mainapp/Messages.h"
#include "mainapp/widgets/CategoryBarAccessibility.h"
#include "platform/ui/Theme.h"
#include "resources/mainapp/Strings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <qdrawutil.h>

namespace {

constexpr int kFontPixels = 11;
constexpr double kLineSpacing = 1.3;
constexpr int kButtonHeight = 11;
constexpr int kBottomMargin = 4;
constexpr int kTooltipMilliseconds = 32000;
constexpr QColor kPlain(251, 253, 253);
constexpr QColor kHot(237, 242, 251);

void PaintArrow(QPainter& painter, QPoint centre, bool upward, const QColor& colour)
{
    for (int halfWidth = 0; halfWidth <= 2; ++halfWidth) {
        const int y = centre.y() + (upward ? halfWidth - 1 : 1 - halfWidth);
        painter.fillRect(centre.x() - halfWidth, y, 2 * halfWidth + 1, 1, colour);
    }
}

void PaintButtonFrame(QPainter& painter, const QRect& frame, const QColor& topLeft, const QColor& bottomRight)
{
    QPalette shades;
    shades.setColor(QPalette::Light, topLeft);
    shades.setColor(QPalette::Dark, bottomRight);
    qDrawShadePanel(&painter, frame, shades);
}

} // namespace

CCategoryBar::CCategoryBar(QWidget* parent) : QWidget(parent)
{
    InstallCategoryBarAccessibility();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setToolTipDuration(kTooltipMilliseconds);
    SetupFonts();
}

void CCategoryBar::SetupFonts()
{
    QFont normal = platform::theme::DialogFont();
    normal.setPixelSize(kFontPixels);
    setFont(normal);
    m_boldFont = normal;
    m_boldFont.setWeight(QFont::DemiBold);
    m_itemHeight = 2 * static_cast<int>(fontMetrics().lineSpacing() * kLineSpacing);
}

void CCategoryBar::AddItem(const QString& text, const QString& tooltip, unsigned value)
{
    m_items.push_back({text, tooltip, value});
    update();
}

void CCategoryBar::SetSelected(int item)
{
    if (!IsItem(item))
        return;
    m_selected = item;
    update();
}

int CCategoryBar::TopButtonHeight() const
{
    return m_firstVisible > 0 ? kButtonHeight : 0;
}

int CCategoryBar::BottomButtonHeight() const
{
    const int needed = (ItemCount() - m_firstVisible) * m_itemHeight + TopButtonHeight();
    return height() - kBottomMargin < needed ? kButtonHeight : 0;
}

std::optional<QRect> CCategoryBar::GetItemRect(int item) const
{
    const int top = (item - m_firstVisible) * m_itemHeight + TopButtonHeight();
    if (!IsItem(item) || item < m_firstVisible || top + m_itemHeight + BottomButtonHeight() > height())
        return std::nullopt;
    return QRect(0, top, width(), m_itemHeight);
}

int CCategoryBar::HitTest(QPoint point) const
{
    if (!rect().contains(point))
        return kHitNothing;
    if (point.y() >= height() - BottomButtonHeight())
        return kHitBottomButton;
    if (point.y() < TopButtonHeight())
        return kHitTopButton;
    return m_firstVisible + (point.y() - TopButtonHeight()) / m_itemHeight;
}

void CCategoryBar::ScrollUp()
{
    if (TopButtonHeight() == 0)
        return;
    --m_firstVisible;
    update();
}

void CCategoryBar::ScrollDown()
{
    if (BottomButtonHeight() == 0)
        return;
    ++m_firstVisible;
    update();
}

// The tips of the scroll buttons say which way the items move.
QString CCategoryBar::TooltipOf(int target) const
{
    if (target == kHitTopButton)
        return "Scroll Down";
    if (target == kHitBottomButton)
        return "Scroll Up";
    return IsItem(target) ? m_items[target].tooltip : QString();
}

void CCategoryBar::SetHotTarget(int target)
{
    if (target == m_hot)
        return;
    m_hot = target;
    m_hotLooksPressed = false;
    QToolTip::hideText();
    setToolTip(TooltipOf(target));
    update();
}

void CCategoryBar::mouseMoveEvent(QMouseEvent* event)
{
    SetHotTarget(HitTest(event->pos()));
}

void CCategoryBar::leaveEvent(QEvent* /*event*/)
{
    SetHotTarget(kHitNothing);
}

void CCategoryBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = HitTest(event->pos());
    SetHotTarget(m_pressed);
    m_hotLooksPressed = true;
    update();
    if (IsItem(m_pressed))
        m_notifyWindow.Send({.id = WM_CATEGORY_CLICK, .code = m_pressed, .data = m_items[m_pressed].value});
}

void CCategoryBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const int target = std::exchange(m_pressed, kHitNothing);
    if (target != HitTest(event->pos()) || target == m_selected)
        return;

    m_hotLooksPressed = false;
    if (target == kHitTopButton)
        ScrollUp();
    else if (target == kHitBottomButton)
        ScrollDown();
    else
        SetSelected(target);
}

void CCategoryBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPlain);
    for (int item = m_firstVisible; const auto row = GetItemRect(item); ++item)
        PaintItem(painter, item, *row);
    if (TopButtonHeight() > 0)
        PaintScrollButton(painter, kHitTopButton);
    if (BottomButtonHeight() > 0)
        PaintScrollButton(painter, kHitBottomButton);
}

void CCategoryBar::PaintItem(QPainter& painter, int item, const QRect& row) const
{
    const bool marked = item == m_hot || item == m_selected;
    if (marked) {
        const bool hot = item == m_hot && !m_hotLooksPressed;
        painter.fillRect(row.adjusted(0, 0, -1, -1), hot ? kHot : platform::theme::kSelection);
    }
    painter.setFont(marked ? m_boldFont : font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(row, Qt::AlignCenter | Qt::TextSingleLine, m_items[item].text);
}

void CCategoryBar::PaintScrollButton(QPainter& painter, int button) const
{
    constexpr int kInset = 2;
    constexpr int kSeparatorHeight = 3;

    const bool top = button == kHitTopButton;
    const bool hot = button == m_hot;
    QRect face(kInset, top ? kInset : height() - kButtonHeight, width() - kInset, kButtonHeight);
    if (top)
        face.adjust(0, 0, 0, hot ? kInset + 1 : kInset);
    else if (hot)
        face.adjust(0, -kInset, 0, 0);
    painter.fillRect(face.adjusted(0, 0, -1, -1), palette().button());

    if (!hot) {
        const int y = (top ? face.bottom() + 1 : face.top()) - kSeparatorHeight;
        painter.fillRect(face.left(), y, face.width() - 1, kSeparatorHeight, palette().mid());
    } else {
        face.adjust(0, 0, -1, -1);
        if (m_hotLooksPressed)
            PaintButtonFrame(painter, face, Qt::black, palette().color(QPalette::Dark));
        else
            PaintButtonFrame(painter, face, Qt::white, Qt::black);
    }
    PaintArrow(painter, face.center(), top, palette().color(QPalette::ButtonText));
}

void CMainCategoryBar::Setup()
{
    AddItem(strings::kDownloading, {}, 0);
    AddItem(strings::kDownloaded, {}, 0);
}
