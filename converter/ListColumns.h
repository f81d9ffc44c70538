#pragma once

#include "platform/ui/ProgressList.h"

#include <vector>

// The width of a column that takes so many 64ths of the list, less the room of its scroll bar.
int ColumnWidth(const platform::ProgressList& list, int sixtyFourths);

// Gives the last column what the others leave.
void SetColumnsToFill(platform::ProgressList& list, std::vector<platform::ListColumn> columns);
