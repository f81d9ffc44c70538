#pragma once

#include "platform/ui/ProgressListModel.h"

#include <QTableView>

namespace platform {

// A report list with one selected row, whose cells hold texts, images, check boxes or progress bars.
class ProgressList : public QTableView {
    Q_OBJECT

public:
    static constexpr int kNoRow = -1;

    explicit ProgressList(QWidget* parent = nullptr);

    void SetColumns(const std::vector<ListColumn>& columns);
    void SetImages(std::vector<QIcon> images) { m_model.SetImages(std::move(images)); }

    const ListColumn& Column(int column) const { return m_model.Column(column); }
    int RowCount() const { return m_model.rowCount(); }
    const ListRow& Row(int row) const { return m_model.Rows().at(row); }
    const ListCell& Cell(int row, int column) const { return m_model.Cell(row, column); }
    // The first row with this value, or kNoRow.
    int FindRow(std::uint64_t value) const;

    // Gives the new row's index.
    int AppendRow(ListRow row);
    // The selection does not move on to another row.
    void DeleteRow(int row);
    void DeleteAllRows();

    void SetCellText(int row, int column, const QString& text);
    void SetCellImage(int row, int column, std::optional<int> image);
    void SetCellProgress(int row, int column, std::optional<int> percent);

    int SelectedRow() const;
    // Selects and focuses a row without scrolling; a row that does not exist clears the selection.
    void SelectRow(int row);
    void EnsureVisible(int row);

signals:
    void SelectedRowChanged(int row);
    // The row is kNoRow for a click below the last one.
    void RowClicked(int row);
    void RowDoubleClicked(int row);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ProgressListModel m_model;
};

} // namespace platform
