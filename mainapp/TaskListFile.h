#pragma once

#include "engine/download/TaskRecord.h"

#include <string>
#include <vector>

// A file that cannot be read is an empty list. Texts are cut to the record's limits.
std::vector<TaskRecord> ReadTaskList(const std::string& path);

// Replaces the file as a whole. In both directions a task that is downloading counts as waiting.
bool WriteTaskList(const std::string& path, std::vector<TaskRecord> records);
