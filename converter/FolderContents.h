#pragma once

#include <string>
#include <string_view>
#include <vector>

// Only ".flv" and ".FLV" count.
bool HasFlvExtension(std::string_view path);

// These give full paths in the order of a file manager, hidden ones last; none for a folder that cannot be read.
std::vector<std::string> ListSubfolders(const std::string& folder);
std::vector<std::string> ListFlvFiles(const std::string& folder);

// A quick look: a very large folder is taken to have some.
bool MayHaveSubfolders(const std::string& folder);
