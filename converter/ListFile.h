#pragma once

#include "converter/OutputPaths.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the converter's list.
struct FileEntry {
    // Taken from the clock, and not unique.
    std::uint32_t id = 0;
    std::string input;
    std::string output;
    // Kept so that the next conversion replaces this file, and no other.
    WrittenFiles written;
};

std::string GetListFilePath(const std::string& programFolder);

// Leaves out the entries whose input file is gone. A file that holds no list is kept aside.
std::vector<FileEntry> ReadListFile(const std::string& path);
// Replaces the file in one step. A failure leaves its reason in errno.
bool WriteListFile(const std::string& path, std::vector<FileEntry> entries);
