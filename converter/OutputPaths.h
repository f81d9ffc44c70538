#pragma once

#include "mediagraph/MediaGraph.h"

#include <string>
#include <string_view>
#include <unordered_set>

// Such a path is refused: cut short, it would name another file.
bool IsTooLong(std::string_view path);

// The folder for new outputs. It is recorded when the settings name none, and created when it is missing.
std::string SetupOutputFolder(const std::string& programFolder);
void SetDefaultOutputFolder(const std::string& folder);

// Makes output paths of which no two are alike: a later one becomes "name (2).wmv". A name that would make the path too
// long is shortened; the path comes back empty when the folder leaves no room for one.
class OutputNamer {
public:
    explicit OutputNamer(StreamType streamType);

    void Reserve(const std::string& output) { m_taken.insert(output); }

    std::string MakeOutputPath(std::string_view folder, std::string_view input);
    // Gives an output the extension of the stream type. An empty one stays empty.
    std::string Rename(std::string_view output);

private:
    std::string m_extension;
    std::unordered_set<std::string> m_taken;
};

// The filter of the file dialog; empty when the path has neither Windows Media extension.
const char* FilterForOutput(std::string_view output);
