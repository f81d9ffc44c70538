#include "converter/ListColumns.h"

#include <QStyle>

namespace {

constexpr int kShares = 64;
constexpr int kBorders = 2;

} // namespace

int ColumnWidth(const platform::ProgressList& list, int sixtyFourths)
{
    return (list.width() - kBorders - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent)) * sixtyFourths / kShares;
}

void SetColumnsToFill(platform::ProgressList& list, std::vector<platform::ListColumn> columns)
{
    int rest = ColumnWidth(list, kShares) - kBorders;
    for (const platform::ListColumn& column : columns)
        rest -= column.width;
    columns.back().width += rest;
    list.SetColumns(columns);
}
