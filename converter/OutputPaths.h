#pragma once

#include "mediagraph/MediaGraph.h"
#include "platform/core/Files.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Such a path is refused: cut short, it would name another file.
bool IsTooLong(std::string_view path);

// The folder for new outputs. It is recorded when the settings name none, and created when it is missing.
std::string SetupOutputFolder(const std::string& programFolder);
void SetDefaultOutputFolder(const std::string& folder);

// The files that a row's conversions wrote, each as it was written: the only files at its output that the row's next
// conversion may replace. One changed or replaced since is no longer the row's.
struct WrittenFiles {
    struct File {
        std::string path;
        platform::FileIdentity identity;
    };
    std::vector<File> files;

    bool Has(std::string_view path) const;
    // Remembers the file at the path as it is now.
    void Note(const std::string& path);
    // Forgets the files that are gone or no longer as written.
    void Prune();
};

// Makes output paths of which no two are alike, and at which nothing stands yet: a later one becomes "name (2).wmv". A
// name that would make the path too long is shortened; the path comes back empty when the folder leaves no room for
// one. Each character of a name that the folder's file system refuses becomes '_'. Of what stands on disk, only the
// files that a row wrote itself are free for that row.
class OutputNamer {
public:
    explicit OutputNamer(StreamType streamType);

    void Reserve(const std::string& output) { m_taken.insert(output); }

    std::string MakeOutputPath(std::string_view folder, std::string_view input, const WrittenFiles& own = {});
    // Gives an output the extension of the stream type. An empty one stays empty.
    std::string Rename(std::string_view output, const WrittenFiles& own = {});
    // The path itself when it is free, else one numbered with its own extension.
    std::string MakeFree(const std::string& path, const WrittenFiles& own = {});

private:
    bool IsFree(const std::string& path, const WrittenFiles& own) const;
    std::string FreePath(std::string_view folder, std::string_view stem, std::string_view extension,
                         const WrittenFiles& own);

    std::string m_extension;
    std::unordered_set<std::string> m_taken;
};

// The filter of the file dialog; empty when the path has neither Windows Media extension.
const char* FilterForOutput(std::string_view output);
