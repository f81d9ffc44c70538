#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace platform {

struct ListColumn {
    QString title;
    Qt::Alignment alignment = Qt::AlignLeft;
    int width = 0;
    // Whether a cell's whole text is also its tooltip.
    bool tooltips = false;
    // Whether the title has a check box, which follows those of the cells and sets them all.
    bool checkBox = false;
    // Where a text that does not fit gives way.
    Qt::TextElideMode elide = Qt::ElideRight;
};

struct ListCell {
    QString text;
    // An index into the list's images.
    std::optional<int> image;
    // A percentage, whose bar takes the place of the text.
    std::optional<int> progress;
    // Present in a cell with a check box.
    std::optional<bool> checked;
};

struct ListRow {
    std::vector<ListCell> cells;
    // The owner's number for the row.
    std::uint64_t value = 0;
    QColor background = Qt::white;
};

class ProgressListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetColumns(std::vector<ListColumn> columns);
    void SetImages(std::vector<QIcon> images) { m_images = std::move(images); }

    const ListColumn& Column(int column) const { return m_columns.at(column); }
    const std::deque<ListRow>& Rows() const { return m_rows; }
    const ListCell& Cell(int row, int column) const { return m_rows.at(row).cells.at(column); }

    // Whether there are rows and all are checked; none for a column whose title has no check box.
    std::optional<bool> AllChecked(int column) const;
    void CheckAll(int column, bool checked);

    void AppendRow(ListRow row);
    void DeleteRows(int first, int count);

    template <typename Field>
    void SetField(int row, int column, Field ListCell::*field, const Field& value)
    {
        Field& current = m_rows.at(row).cells.at(column).*field;
        if (current == value)
            return;
        current = value;
        emit dataChanged(index(row, column), index(row, column));
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool HasCell(const QModelIndex& index) const;
    QVariant Alignment(int column) const;

    std::vector<ListColumn> m_columns;
    std::vector<QIcon> m_images;
    std::deque<ListRow> m_rows;
};

} // namespace platform
