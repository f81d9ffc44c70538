#pragma once

#include "platform/core/UniqueFd.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// Deletes the part file of a save path, unless another download holds it. True when there is none afterwards.
bool RemovePartFile(const std::string& savePath);

// The file that gathers a download beside its save path. It is all that a later run needs to continue.
class PartFile {
public:
    explicit PartFile(std::string savePath);
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile();

    // Offset 0 empties the file; any other must be its size. Fails while another download writes the file.
    bool Open(std::uint64_t offset);
    bool Append(std::string_view bytes);
    // Makes it the file at the save path. After a failure both files are still there. Fails when the part file at the
    // path is no longer the one that this object wrote.
    bool Finish(std::time_t modified);

private:
    bool IsAtPath() const;
    bool Close();

    std::string m_savePath;
    platform::UniqueFd m_file;
    std::size_t m_bytesSinceWriteBack = 0;
};
