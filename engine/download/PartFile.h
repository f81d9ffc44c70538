#pragma once

#include "engine/download/Socket.h"
#include "platform/core/UniqueFd.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Deletes the part file of a save path, unless another download holds it. True when there is none afterwards. A link in
// its place is removed, and what it leads to stays.
bool RemovePartFile(const std::string& savePath);

// The save path with a number before its extension, or as it is without one, shortened to the length of a save path
// that Kestrune makes, with room for the part file's ending. None when it cannot be made, or would name a hidden file.
std::optional<std::string> NumberedSavePath(std::string_view path, std::optional<std::uint32_t> number);

// The file that gathers a download beside its save path. It is all that a later run needs to continue.
class PartFile {
public:
    explicit PartFile(std::string savePath);
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile();

    // Offset 0 empties the file; any other must be its size. A file that is not there is made anew, and a link, a file
    // with other names, or one that another download writes is not taken.
    bool Open(std::uint64_t offset);
    // Moves at most `wanted` bytes that the socket brings into the file through a pipe, so that they do not pass
    // through the program's memory: the number written, 0 when the wait failed or the file took no more. None when the
    // file cannot be written that way, or the socket gives a pipe nothing, as at its end or at an urgent mark; nothing
    // has then been taken from the socket, and a plain read goes on.
    std::optional<std::size_t> AppendFrom(int socket, std::size_t wanted, const SockWait& wait);
    bool Append(std::string_view bytes);
    // Whether the file has refused bytes: a file system that is full or gone does not mend itself while the download
    // waits, so it ends, and the bytes that the file holds stay for a later run.
    bool WriteFailed() const { return m_writeFailed; }
    // Makes it the file at the save path, or where something is already in that place at the first free path with a
    // number before the extension: the path it was given. Nothing is replaced. After a failure both files are still
    // there. Fails when the part file at the path is no longer the one that this object wrote.
    std::optional<std::string> Finish(std::time_t modified);
    // Removes it, where it is still the file that this object wrote.
    void Discard();

private:
    bool IsAtPath() const;
    bool Close();
    bool OpenPipe();
    void WriteBack(std::size_t written);

    std::string m_savePath;
    platform::UniqueFd m_file;
    std::size_t m_bytesSinceWriteBack = 0;
    // From the socket to the file, while the file system takes bytes from a pipe.
    platform::UniqueFd m_pipeOut;
    platform::UniqueFd m_pipeIn;
    std::size_t m_pipeSize = 0;
    bool m_takesPipes = true;
    bool m_writeFailed = false;
};
