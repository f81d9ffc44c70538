#include "engine/download/PartFile.h"

#include "engine/download/DownloadProgress.h"
#include "engine/download/TaskRecord.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

constexpr std::size_t kWriteBackStep = 16 << 20;
// How many numbered paths are tried when something is in the way of the save path.
constexpr std::uint32_t kMaxNumber = 9999;

// Without O_NONBLOCK, opening a named pipe would wait for the other end. A link is never followed, so a part file that
// someone has replaced by one cannot make the download write elsewhere.
platform::UniqueFd OpenPartFile(const std::string& savePath, int flags)
{
    return platform::UniqueFd(
        open(PartFilePath(savePath).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | flags, DEFFILEMODE));
}

// A file with other names would be written through them too.
bool IsPlainFile(const platform::UniqueFd& file)
{
    struct stat status {};
    return fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// False while another download writes the file. A file system that knows no locks is still written.
bool Lock(const platform::UniqueFd& file)
{
    return flock(file.Get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Whether the path still leads to the open file: another program may have replaced or deleted it meanwhile. Where the
// folder ignores letter case, another spelling of the name is another download's file, whose lock this one does not
// see on every file system.
bool PathLeadsTo(const std::string& path, const platform::UniqueFd& file)
{
    struct stat opened {};
    struct stat named {};
    return fstat(file.Get(), &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino &&
           (!platform::FolderIgnoresCase(std::string(platform::FolderOf(path))) || platform::IsSpeltSo(path));
}

} // namespace

std::optional<std::string> NumberedSavePath(std::string_view path, std::optional<std::uint32_t> number)
{
    std::optional<std::string> fitted =
        platform::FitPath(platform::FolderOf(path), platform::StemOf(path),
                          (number ? std::to_string(*number) : std::string()).append(platform::ExtensionOf(path)),
                          TaskRecord::kMaxMadePathLength, PartFilePath({}).size());
    // A stem cut to nothing would leave a hidden file.
    if (fitted && platform::FileNameOf(*fitted).starts_with('.'))
        return std::nullopt;
    return fitted;
}

bool RemovePartFile(const std::string& savePath)
{
    const std::string path = PartFilePath(savePath);
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0)
        return errno == ENOENT;
    if (S_ISLNK(named.st_mode))
        return platform::RemoveFile(path);
    const platform::UniqueFd file = OpenPartFile(savePath, 0);
    return file && Lock(file) && PathLeadsTo(path, file) && platform::RemoveFile(path);
}

PartFile::PartFile(std::string savePath) : m_savePath(std::move(savePath)) {}

PartFile::~PartFile()
{
    Close();
}

bool PartFile::Open(std::uint64_t offset)
{
    m_file = OpenPartFile(m_savePath, 0);
    if (!m_file && errno == ENOENT)
        m_file = OpenPartFile(m_savePath, O_CREAT | O_EXCL);
    // The download that held the file before the lock was had may have deleted it.
    if (!m_file || !IsPlainFile(m_file) || !Lock(m_file) || !IsAtPath())
        return false;
    // A server that ignores Range sends the whole file again, so the old tail must go.
    if (offset == 0)
        return ftruncate(m_file.Get(), 0) == 0;
    return std::cmp_equal(lseek(m_file.Get(), 0, SEEK_END), offset);
}

bool PartFile::Append(std::string_view bytes)
{
    WriteBack(bytes.size());
    m_writeFailed = m_writeFailed || !platform::WriteAll(m_file.Get(), bytes);
    return !m_writeFailed;
}

std::optional<std::string> PartFile::Finish(std::time_t modified)
{
    const std::array<timespec, 2> accessedAndModified = {{{.tv_nsec = UTIME_OMIT}, {.tv_sec = modified}}};
    futimens(m_file.Get(), accessedAndModified.data());
    if (fsync(m_file.Get()) != 0 || !IsAtPath())
        return std::nullopt;
    // Renamed under the lock, so that no other download can take the file over in between. A path whose part file is
    // there belongs to another download.
    for (std::uint32_t number = 0; number <= kMaxNumber; ++number) {
        std::optional<std::string> target = number == 0 ? m_savePath : NumberedSavePath(m_savePath, number);
        if (!target)
            return std::nullopt;
        if (number != 0 && platform::PathExists(PartFilePath(*target)))
            continue;
        if (platform::MoveWithoutReplacing(PartFilePath(m_savePath), *target)) {
            Close();
            return target;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

void PartFile::Discard()
{
    if (IsAtPath())
        platform::RemoveFile(PartFilePath(m_savePath));
    Close();
}

bool PartFile::IsAtPath() const
{
    return PathLeadsTo(PartFilePath(m_savePath), m_file);
}

bool PartFile::Close()
{
    // A program that is just being started holds a copy of the descriptor, which would keep the lock.
    if (m_file)
        flock(m_file.Get(), LOCK_UN);
    return m_file.Close();
}

std::optional<std::size_t> PartFile::AppendFrom(int socket, std::size_t wanted, const SockWait& wait)
{
    if (!m_takesPipes || (!m_pipeIn && !OpenPipe()))
        return std::nullopt;
    const std::optional<std::size_t> spliced =
        SockSpliceTimed(socket, m_pipeIn.Get(), std::min(wanted, m_pipeSize), wait);
    // Splicing stops at an urgent mark: there it moves nothing, and answers 0 as at the end once the peer has closed.
    // A plain read steps over the mark, or finds the end.
    if (spliced == 0U || (!spliced && SockGetError() == EWOULDBLOCK))
        return std::nullopt;
    const std::size_t count = spliced.value_or(0);
    for (std::size_t written = 0; written < count;) {
        ssize_t moved = splice(m_pipeOut.Get(), nullptr, m_file.Get(), nullptr, count - written, SPLICE_F_MOVE);
        if (moved < 0 && errno == EINVAL) {
            // This file system takes no pipes: these bytes go through memory, and so does the rest of the body.
            m_takesPipes = false;
            std::string bytes(count - written, '\0');
            moved = read(m_pipeOut.Get(), bytes.data(), bytes.size());
            if (moved > 0 && !platform::WriteAll(m_file.Get(), std::string_view(bytes).substr(0, moved)))
                moved = -1;
        }
        if (moved <= 0) {
            m_writeFailed = true;
            // What is left in the pipe can no longer follow the file's end.
            m_pipeIn.Close();
            m_pipeOut.Close();
            return 0;
        }
        written += moved;
        WriteBack(moved);
    }
    return count;
}

bool PartFile::OpenPipe()
{
    constexpr int kPipeSize = 1 << 20;
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_pipeOut = platform::UniqueFd(ends[0]);
    m_pipeIn = platform::UniqueFd(ends[1]);
    // A smaller pipe only takes more calls.
    fcntl(m_pipeIn.Get(), F_SETPIPE_SZ, kPipeSize);
    m_pipeSize = std::max(fcntl(m_pipeIn.Get(), F_GETPIPE_SZ), 1);
    return true;
}

void PartFile::WriteBack(std::size_t written)
{
    // The flush at the end cannot be stopped, so the disk is kept from falling far behind.
    m_bytesSinceWriteBack += written;
    if (m_bytesSinceWriteBack >= kWriteBackStep) {
        sync_file_range(m_file.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        m_bytesSinceWriteBack = 0;
    }
}
