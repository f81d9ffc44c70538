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

} // namespace

PartFile::PartFile(std::string savePath) : m_savePath(std::move(savePath)) {}

PartFile::~PartFile()
{
    Close();
}

bool PartFile::Open(std::uint64_t offset)
{
    // Without O_NONBLOCK, opening a named pipe would wait for a reader.
    m_file = platform::UniqueFd(
        open(PartFilePath(m_savePath).c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, DEFFILEMODE));
    if (!m_file)
        return false;
    // A file system that knows no locks is still written.
    if (flock(m_file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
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
    return fsync(m_file.Get()) == 0 && Close() &&
           std::rename(PartFilePath(m_savePath).c_str(), m_savePath.c_str()) == 0;
}

bool PartFile::Close()
{
    // A program that is just being started holds a copy of the descriptor, which would keep the lock.
    if (m_file)
        flock(m_file.Get(), LOCK_UN);
    return m_file.Close();
}
