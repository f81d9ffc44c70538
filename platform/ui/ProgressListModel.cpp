#include "platform/ui/ProgressListModel.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// A tooltip wraps within the screen, also one of an address, which has no blanks to wrap at: a zero-width space lets a
// line end after a '/' or after a long run of other characters.
QString Breakable(const QString& text)
{
    constexpr int kLongestRun = 40;
    constexpr QChar kBreak(0x200B);
    QString breakable;
    int run = 0;
    for (const QChar c : text) {
        breakable += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run >= kLongestRun || (c == '/' && run > 1)) {
            breakable += kBreak;
            run = 0;
        }
    }
    return breakable;
}

} // namespace

void ProgressListModel::SetColumns(std::vector<ListColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_rows.clear();
    endResetModel();
}

std::optional<bool> ProgressListModel::AllChecked(int column) const
{
    if (column < 0 || column >= columnCount() || !m_columns[column].checkBox)
        return std::nullopt;
    const auto isChecked = [column](const ListRow& row) { return row.cells[column].checked.value_or(false); };
    return !m_rows.empty() && std::ranges::all_of(m_rows, isChecked);
}

void ProgressListModel::CheckAll(int column, bool checked)
{
    for (int row = 0; row < rowCount(); ++row)
        SetField(row, column, &ListCell::checked, std::optional(checked));
}

void ProgressListModel::AppendRow(ListRow row)
{
    row.cells.resize(m_columns.size());
    const int index = static_cast<int>(m_rows.size());
    beginInsertRows({}, index, index);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void ProgressListModel::DeleteRows(int first, int count)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, first, first + count - 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    endRemoveRows();
}

int ProgressListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ProgressListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ProgressListModel::data(const QModelIndex& index, int role) const
{
    // A view asks for its current cell also when it has none, as its copy key does.
    if (!HasCell(index))
        return {};
    const ListCell& cell = Cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.progress ? QString::number(*cell.progress) + '%' : QString(cell.text).replace('\n', ' ');
    case Qt::ToolTipRole:
        // Texts come from the network, and a tooltip would take their markup for its own.
        if (m_columns[index.column()].tooltips && !cell.text.isEmpty())
            return "<p style='white-space:pre-wrap'>" + Breakable(cell.text).toHtmlEscaped() + "</p>";
        return {};
    case Qt::DecorationRole:
        return cell.image ? m_images.at(*cell.image) : QVariant();
    case Qt::CheckStateRole:
        return cell.checked ? QVariant(*cell.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole:
        return m_rows[index.row()].background;
    case Qt::TextAlignmentRole:
        return Alignment(index.column());
    default:
        return {};
    }
}

bool ProgressListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !HasCell(index))
        return false;
    SetField(index.row(), index.column(), &ListCell::checked, std::optional(value.toInt() == Qt::Checked));
    return true;
}

Qt::ItemFlags ProgressListModel::flags(const QModelIndex& index) const
{
    const bool checkable = HasCell(index) && Cell(index.row(), index.column()).checked.has_value();
    return QAbstractTableModel::flags(index).setFlag(Qt::ItemIsUserCheckable, checkable);
}

QVariant ProgressListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    return role == Qt::TextAlignmentRole ? Alignment(section) : QVariant();
}

bool ProgressListModel::HasCell(const QModelIndex& index) const
{
    return index.isValid() && checkIndex(index);
}

QVariant ProgressListModel::Alignment(int column) const
{
    return (m_columns[column].alignment | Qt::AlignVCenter).toInt();
}

} // namespace platform
