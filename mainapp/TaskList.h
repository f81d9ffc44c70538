#pragma once

#include "platform/ui/ProgressList.h"

#include <cstdint>
#include <optional>
#include <vector>

// "1.5MB"
QString FormatMegabytes(std::uint64_t bytes);

// What the two lists share: striped rows that carry a task's id, and columns that divide the width by weights.
class CTaskList : public platform::ProgressList {
public:
    using ProgressList::ProgressList;

    std::uint32_t TaskIdOf(int row) const { return static_cast<std::uint32_t>(Row(row).value); }
    std::optional<std::uint32_t> SelectedTaskId() const;

    // The first row from `start` on whose name (its URL or its file) contains the text, or kNoRow.
    int FindName(const QString& text, int start) const;

protected:
    // A column's width is its weight. One whose texts do not give way (Qt::ElideNone) is as wide as they are.
    void SetWeightedColumns(const std::vector<platform::ListColumn>& columns);
    // The new row is selected and brought into view.
    void AppendTask(std::uint32_t id, std::vector<platform::ListCell> cells);

    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SizeColumns();
    void SizeColumnsSoon();
    void ScrollToSelection();

    std::vector<int> m_weights;
    bool m_scrollPending = false;
    bool m_sizePending = false;
};
