#include "mainapp/widgets/IconListBox.h"

#include <QAbstractItemDelegate>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
constexpr QMargins kIconMargins(3, 2, 3, 2);
constexpr int kRowPadding = 4;

int TextHeight(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.boundingRect(QRect(0, 0, width, 0), kTextFlags, text).height();
}

QColor Inverted(const QColor& colour)
{
    return QColor::fromRgb(~colour.rgb());
}

} // namespace

class CIconListBox::Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(CIconListBox& list) : QAbstractItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int width = m_list.viewport()->width();
        const int textHeight = TextHeight(option.fontMetrics, index.data().toString(), width - IconCell().width());
        return {width, std::max(textHeight, IconCell().height()) + kRowPadding};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool enabled = option.state.testFlag(QStyle::State_Enabled);
        const QString text = index.data().toString();
        const QRect area = option.rect.adjusted(IconCell().width(), 0, 0, 0);
        const int textHeight = TextHeight(option.fontMetrics, text, area.width());
        const QRect textRect(area.left(), area.top() + (area.height() - textHeight) / 2, area.width(), textHeight);
        const QRect highlight = Highlighted(option.rect, area, textRect);

        QColor colour = option.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        if (enabled && option.state.testFlag(QStyle::State_Selected)) {
            painter->fillRect(highlight, option.palette.highlight());
            colour = Inverted(colour);
        }
        DrawItemIcon(*painter, option.rect, index.data(kImageRole).toUInt(), enabled);
        painter->setPen(colour);
        painter->drawText(textRect, kTextFlags, text);
        if (enabled && option.state.testFlag(QStyle::State_HasFocus))
            DrawFocus(*painter, highlight);
    }

private:
    QSize IconCell() const
    {
        return m_list.m_images.empty() ? QSize(0, 0) : m_list.m_images.front().Size().grownBy(kIconMargins);
    }

    QRect Highlighted(const QRect& row, const QRect& area, const QRect& text) const
    {
        if (m_list.m_highlight == HighlightStyle::WholeRow)
            return row;
        return m_list.m_highlight == HighlightStyle::TextArea ? area : text;
    }

    void DrawItemIcon(QPainter& painter, const QRect& row, std::size_t image, bool enabled) const
    {
        if (image >= m_list.m_images.size())
            return;
        const platform::Picture& picture = m_list.m_images[image];
        const QIcon icon(picture.Render(picture.Size(), m_list.devicePixelRatio()));
        const QRect place = QRect(row.topLeft(), IconCell()).marginsRemoved(kIconMargins);
        icon.paint(&painter, place, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    }

    void DrawFocus(QPainter& painter, const QRect& area) const
    {
        QStyleOptionFocusRect focus;
        focus.initFrom(&m_list);
        focus.rect = area;
        m_list.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &m_list);
    }

    const CIconListBox& m_list;
};

CIconListBox::CIconListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new Delegate(*this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(Adjust);
    setWordWrap(true);
}

void CIconListBox::SetImageList(std::vector<platform::Picture> images)
{
    m_images = std::move(images);
    scheduleDelayedItemsLayout();
}

int CIconListBox::AddString(const QString& text, int image)
{
    const int index = count();
    addItem(text);
    SetItemInfo(index, {.value = 0, .pointer = nullptr, .image = image, .disabled = false});
    return index;
}

void CIconListBox::SetItemInfo(int index, const IconListItem& info)
{
    QListWidgetItem* entry = item(index);
    if (!entry)
        return;
    if (info.value)
        entry->setData(kValueRole, *info.value);
    if (info.pointer)
        entry->setData(kPointerRole, QVariant::fromValue(*info.pointer));
    if (info.image)
        entry->setData(kImageRole, *info.image);
    if (info.disabled)
        entry->setFlags(entry->flags().setFlag(Qt::ItemIsEnabled, !*info.disabled));
}

bool CIconListBox::IsEnabled(int index) const
{
    return !item(index) || item(index)->flags().testFlag(Qt::ItemIsEnabled);
}

void CIconListBox::SetHighlightStyle(HighlightStyle style)
{
    m_highlight = style;
    viewport()->update();
}
