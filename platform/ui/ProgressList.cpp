#include "platform/ui/ProgressList.h"

#include "platform/ui/Theme.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform {
namespace {

constexpr QSize kImageSize(16, 16);
constexpr int kRowPadding = 3;
constexpr QColor kGridColour(226, 234, 238);

class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(const ProgressListModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& base, const QModelIndex& index) const override
    {
        QStyleOptionViewItem option = base;
        initStyleOption(&option, index);
        option.textElideMode = m_model.Column(index.column()).elide;
        option.state &= ~QStyle::State_HasFocus;
        if (option.state & QStyle::State_Selected)
            option.backgroundBrush = theme::kSelection;
        option.state &= ~QStyle::State_Selected;

        const ListCell& cell = m_model.Cell(index.row(), index.column());
        if (cell.progress) {
            painter->fillRect(option.rect, option.backgroundBrush);
            DrawBar(*painter, option, *cell.progress);
        } else if (cell.image && cell.text.isEmpty()) {
            painter->fillRect(option.rect, option.backgroundBrush);
            option.icon.paint(painter, QStyle::alignedRect(option.direction, Qt::AlignCenter, kImageSize, option.rect));
        } else {
            QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
        }
    }

private:
    static void DrawBar(QPainter& painter, const QStyleOptionViewItem& option, int percent)
    {
        const QRect frame = option.rect.adjusted(3, 2, -3, -2);
        const QRect track = frame.adjusted(1, 1, -1, -1);
        QRect done = track;
        done.setWidth(track.width() * std::clamp(percent, 0, 100) / 100);

        painter.save();
        painter.fillRect(frame, theme::kFrame);
        painter.fillRect(track, Qt::white);
        painter.setPen(theme::kDeep);
        painter.drawText(frame, Qt::AlignCenter, option.text);
        painter.fillRect(done, theme::kAccent);
        painter.setClipRect(done, Qt::IntersectClip);
        painter.setPen(Qt::white);
        painter.drawText(frame, Qt::AlignCenter, option.text);
        painter.restore();
    }

    const ProgressListModel& m_model;
};

class CheckHeader : public QHeaderView {
public:
    CheckHeader(ProgressListModel& model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_model(model)
    {
        const auto redraw = [this] { viewport()->update(); };
        connect(&model, &QAbstractItemModel::dataChanged, this, redraw);
        connect(&model, &QAbstractItemModel::rowsInserted, this, redraw);
        connect(&model, &QAbstractItemModel::rowsRemoved, this, redraw);
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int column) const override
    {
        QHeaderView::initStyleOptionForIndex(option, column);
        if (const std::optional<bool> checked = m_model.AllChecked(column)) {
            option->icon = BoxPicture(*checked);
            // The style leaves no gap behind an icon.
            option->text.prepend("  ");
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (!Toggle(*event))
            QHeaderView::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (!Toggle(*event))
            QHeaderView::mouseDoubleClickEvent(event);
    }

private:
    QSize BoxSize() const
    {
        return {style()->pixelMetric(QStyle::PM_IndicatorWidth), style()->pixelMetric(QStyle::PM_IndicatorHeight)};
    }

    QPixmap BoxPicture(bool checked) const
    {
        QPixmap picture(BoxSize() * devicePixelRatio());
        picture.setDevicePixelRatio(devicePixelRatio());
        picture.fill(Qt::transparent);
        QStyleOptionButton box;
        box.rect.setSize(BoxSize());
        box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        QPainter painter(&picture);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter);
        return picture;
    }

    bool Toggle(const QMouseEvent& event)
    {
        const int column = logicalIndexAt(event.pos());
        const std::optional<bool> checked = m_model.AllChecked(column);
        const int boxEnd = BoxSize().width() + 2 * theme::kCellMargin;
        if (!checked || event.button() != Qt::LeftButton || event.pos().x() > sectionViewportPosition(column) + boxEnd)
            return false;
        m_model.CheckAll(column, !*checked);
        return true;
    }

    ProgressListModel& m_model;
};

} // namespace

ProgressList::ProgressList(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new CheckHeader(m_model, this));
    setModel(&m_model);
    setItemDelegate(new CellDelegate(m_model, this));
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setFrameShape(NoFrame);
    setIconSize(kImageSize);
    setHorizontalScrollMode(ScrollPerPixel);
    setStyleSheet("QTableView { gridline-color: " + kGridColour.name() + "; }");

    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(std::max(kImageSize.height(), fontMetrics().height()) + 2 * kRowPadding);
}

void ProgressList::SetColumns(const std::vector<ListColumn>& columns)
{
    m_model.SetColumns(columns);
    for (int column = 0; column < m_model.columnCount(); ++column)
        setColumnWidth(column, columns[column].width);
}

int ProgressList::FindRow(std::uint64_t value) const
{
    const std::deque<ListRow>& rows = m_model.Rows();
    const auto row = std::ranges::find(rows, value, &ListRow::value);
    return row == rows.end() ? kNoRow : static_cast<int>(row - rows.begin());
}

int ProgressList::AppendRow(ListRow row)
{
    m_model.AppendRow(std::move(row));
    return RowCount() - 1;
}

void ProgressList::DeleteRow(int row)
{
    if (row == currentIndex().row())
        selectionModel()->clear();
    m_model.DeleteRows(row, 1);
}

void ProgressList::DeleteAllRows()
{
    selectionModel()->clear();
    m_model.DeleteRows(0, RowCount());
}

void ProgressList::SetCellText(int row, int column, const QString& text)
{
    m_model.SetField(row, column, &ListCell::text, text);
}

void ProgressList::SetCellImage(int row, int column, std::optional<int> image)
{
    m_model.SetField(row, column, &ListCell::image, image);
}

void ProgressList::SetCellProgress(int row, int column, std::optional<int> percent)
{
    m_model.SetField(row, column, &ListCell::progress, percent);
}

int ProgressList::SelectedRow() const
{
    const QItemSelection selection = selectionModel()->selection();
    return selection.isEmpty() ? kNoRow : selection.front().top();
}

void ProgressList::SelectRow(int row)
{
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(m_model.index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(true);
}

void ProgressList::EnsureVisible(int row)
{
    scrollTo(m_model.index(row, std::max(columnAt(0), 0)));
}

void ProgressList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    emit SelectedRowChanged(SelectedRow());
}

void ProgressList::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    const int row = indexAt(event->pos()).row();
    if (row == kNoRow)
        clearSelection();
    if (event->button() == Qt::LeftButton)
        emit RowClicked(row);
}

void ProgressList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (const int row = indexAt(event->pos()).row(); row != kNoRow && event->button() == Qt::LeftButton)
        emit RowDoubleClicked(row);
}

} // namespace platform
