#include "mainapp/TaskList.h"

#include "platform/core/Text.h"

#include <QEvent>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr int kNameColumn = 1;
constexpr int kTotalWeight = 540;
constexpr int kSpareWidth = 2;
constexpr QColor kStripe(240, 240, 230);

} // namespace

QString FormatMegabytes(std::uint64_t bytes)
{
    constexpr double kMegabyte = 1024 * 1024;
    return QString::fromStdString(platform::Format("%3.1fMB", static_cast<double>(bytes) / kMegabyte));
}

std::optional<std::uint32_t> CTaskList::SelectedTaskId() const
{
    const int row = SelectedRow();
    if (row == kNoRow)
        return std::nullopt;
    return TaskIdOf(row);
}

int CTaskList::FindName(const QString& text, int start) const
{
    for (int row = start; row < RowCount(); ++row) {
        if (Cell(row, kNameColumn).text.contains(text))
            return row;
    }
    return kNoRow;
}

void CTaskList::SetWeightedColumns(const std::vector<platform::ListColumn>& columns)
{
    SetColumns(columns);
    m_weights.clear();
    for (const platform::ListColumn& column : columns)
        m_weights.push_back(column.width);

    // A new text may be wider than those before it.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &CTaskList::SizeColumnsSoon, Qt::UniqueConnection);
    connect(model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        for (int column = first.column(); column <= last.column(); ++column) {
            if (Column(column).elide == Qt::ElideNone)
                return SizeColumnsSoon();
        }
    });
}

void CTaskList::AppendTask(std::uint32_t id, std::vector<platform::ListCell> cells)
{
    const bool striped = RowCount() % 2 != 0;
    SelectRow(AppendRow({std::move(cells), id, striped ? kStripe : QColor(Qt::white)}));

    // Scrolling lays the list out, so it is done once for all the rows that are added in one go.
    if (!std::exchange(m_scrollPending, true))
        QTimer::singleShot(0, this, &CTaskList::ScrollToSelection);
}

// A hidden list has no size to scroll in, so the rows that come while it is hidden are scrolled to once it shows.
void CTaskList::ScrollToSelection()
{
    if (!isVisible())
        return;
    m_scrollPending = false;
    EnsureVisible(SelectedRow());
}

void CTaskList::showEvent(QShowEvent* event)
{
    ProgressList::showEvent(event);
    if (m_scrollPending)
        QTimer::singleShot(0, this, &CTaskList::ScrollToSelection);
}

// The rows' area also narrows when a scroll bar comes.
bool CTaskList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        SizeColumns();
    return ProgressList::viewportEvent(event);
}

// Measuring the texts takes time, so it is done once for all the rows that change in one go.
void CTaskList::SizeColumnsSoon()
{
    if (!std::exchange(m_sizePending, true)) {
        QTimer::singleShot(0, this, [this] {
            m_sizePending = false;
            SizeColumns();
        });
    }
}

void CTaskList::SizeColumns()
{
    const int width = viewport()->width();
    const int last = static_cast<int>(m_weights.size()) - 1;
    int rest = width - kSpareWidth;
    for (int column = 0; column <= last; ++column) {
        int share = column == last ? rest : width * m_weights[column] / kTotalWeight;
        // What the last column gives up for it.
        if (column != last && Column(column).elide == Qt::ElideNone)
            share = std::max({share, sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column)});
        setColumnWidth(column, share);
        rest -= share;
    }
}
