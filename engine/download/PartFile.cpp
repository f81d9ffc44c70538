#include "engine/download/PartFile.h"

#include "engine/download/DownloadProgress.h"
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

constexpr std::size_t kWriteBackStep = 16 << 20;

// Without O_NONBLOCK, opening a named pipe would wait for the other end.
platform::UniqueFd OpenPartFile(const std::string& savePath, int flags)
{
    return platform::UniqueFd(
        open(PartFilePath(savePath).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | flags, DEFFILEMODE));
}

// False while another download writes the file. A file system that knows no locks is still written.
bool Lock(const platform::UniqueFd& file)
{
    return flock(file.Get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Whether the path still leads to the open file: another program may have replaced or deleted it meanwhile.
bool PathLeadsTo(const std::string& path, const platform::UniqueFd& file)
{
    struct stat opened {};
    struct stat named {};
    return fstat(file.Get(), &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

bool RemovePartFile(const std::string& savePath)
{
    const platform::UniqueFd file = OpenPartFile(savePath, 0);
    if (!file)
        return errno == ENOENT;
    return Lock(file) && PathLeadsTo(PartFilePath(savePath), file) && platform::RemoveFile(PartFilePath(savePath));
}

PartFile::PartFile(std::string savePath) : m_savePath(std::move(savePath)) {}

PartFile::~PartFile()
{
    Close();
}

bool PartFile::Open(std::uint64_t offset)
{
    m_file = OpenPartFile(m_savePath, O_CREAT);
    // The download that held the file before the lock was had may have deleted it.
    if (!m_file || !Lock(m_file) || !IsAtPath())
        return false;
    // A server that ignores Range sends the whole file again, so the old tail must go.
    if (offset == 0)
        return ftruncate(m_file.Get(), 0) == 0;
    return std::cmp_equal(lseek(m_file.Get(), 0, SEEK_END), offset);
}

bool PartFile::Append(std::string_view bytes)
{
    // The flush at the end cannot be stopped, so the disk is kept from falling far behind.
    m_bytesSinceWriteBack += bytes.size();
    if (m_bytesSinceWriteBack >= kWriteBackStep) {
        sync_file_range(m_file.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        m_bytesSinceWriteBack = 0;
    }
    return platform::WriteAll(m_file.Get(), bytes);
}

bool PartFile::Finish(std::time_t modified)
{
    const std::array<timespec, 2> accessedAndModified = {{{.tv_nsec = UTIME_OMIT}, {.tv_sec = modified}}};
    futimens(m_file.Get(), accessedAndModified.data());
    // Renamed under the lock, so that no other download can take the file over in between.
    return fsync(m_file.Get()) == 0 && IsAtPath() &&
           std::rename(PartFilePath(m_savePath).c_str(), m_savePath.c_str()) == 0 && Close();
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
