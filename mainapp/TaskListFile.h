#pragma once

#include "engine/download/TaskRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// A file that cannot be read, or holds no list, is an empty list and is kept aside. Texts are cut to the record's
// limits.
std::vector<TaskRecord> ReadTaskList(const std::string& path);

// Gives the paths their plainest spelling, and each task a file of its own: a task whose path an earlier one has, as
// its folder compares names, gets a free path, numbered from `number` on. A finished task keeps the file that it
// names; one that no free path fits is left out.
void SeparateSavePaths(std::vector<TaskRecord>& records, std::uint32_t number);

// Replaces the file as a whole; a failure leaves its reason in errno. In both directions a task that is downloading
// counts as waiting.
bool WriteTaskList(const std::string& path, std::vector<TaskRecord> records);
