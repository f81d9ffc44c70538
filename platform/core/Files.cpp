#include "platform/core/Files.h"

#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/core/UniqueFd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <unordered_set>
#include <vector>

namespace platform {
namespace {

// What WriteFileAtomically writes to first: the prefix and six random characters.
constexpr std::string_view kTemporaryPrefix = ".new-";
constexpr std::size_t kTemporarySuffixLength = 6;

} // namespace

bool SetAsideAsUnreadable(const std::string& path)
{
    std::string aside = path + ".unreadable";
    int result = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    for (int number = 2; result != 0 && errno == EEXIST; ++number) {
        aside = path + ".unreadable-" + std::to_string(number);
        result = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    }
    if (result == 0)
        std::fprintf(stderr, "%s could not be read, and is kept as %s\n", path.c_str(), aside.c_str());
    else if (errno != ENOENT)
        std::fprintf(stderr, "%s could not be read, nor moved aside: %s\n", path.c_str(), std::strerror(errno));
    return result == 0 || errno == ENOENT;
}

namespace {

std::string SwapCase(std::string_view name)
{
    std::string swapped(name);
    for (char& c : swapped)
        c = c == ToLower(c) ? ToUpper(c) : ToLower(c);
    return swapped;
}

// Whether the folder's entries answer to another spelling: a name of its own that has letters is looked up with their
// case swapped, and found. None when the folder holds no such name.
std::optional<bool> EntriesIgnoreCase(const std::string& folder)
{
    std::unordered_set<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.insert(entry->path().filename());
    for (const std::string& name : names) {
        const std::string other = SwapCase(name);
        if (other == name || names.contains(other))
            continue;
        struct stat status {};
        if (lstat((folder + other).c_str(), &status) == 0)
            return true;
        if (errno == ENOENT)
            return false;
    }
    return std::nullopt;
}

// A hidden name that no one else uses: the kind of probe and random letters.
std::string ProbeName(std::string_view kind)
{
    constexpr int kNameLetters = 12;
    std::random_device random;
    std::string name = std::string(".").append(kind).append("-probe-");
    for (int i = 0; i < kNameLetters; ++i)
        name += static_cast<char>('a' + random() % ('z' - 'a' + 1));
    return name;
}

bool MakeProbe(const std::string& path)
{
    return static_cast<bool>(
        UniqueFd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile)));
}

// Whether the folder's file system takes a name that holds these characters, found with a file of that name made for
// the purpose and removed at once. A refusal counts only where a plain name is taken, since the folder may refuse every
// new file; and by that alone, as file systems give different errors for it. None where that cannot be found out.
std::optional<bool> TakesCharacters(const std::string& folder, std::string_view characters)
{
    const std::string plain = folder + ProbeName("name");
    // Inside the name, since some file systems drop a trailing dot or blank.
    const std::string path = std::string(plain).append(characters).append("_");
    if (FileNameOf(path).size() > NAME_MAX)
        return std::nullopt;
    if (MakeProbe(path)) {
        RemoveFile(path);
        return true;
    }
    if (!MakeProbe(plain))
        return std::nullopt;
    RemoveFile(plain);
    return false;
}

// The same as EntriesIgnoreCase, for a file of its own that is made for the purpose and removed at once.
std::optional<bool> ProbeIgnoresCase(const std::string& folder)
{
    const std::string name = ProbeName("case");
    const std::string path = folder + name;
    if (!MakeProbe(path))
        return std::nullopt;
    // Closed before it is removed: some file systems fail when an open file is removed.
    struct stat status {};
    const int found = lstat((folder + SwapCase(name)).c_str(), &status);
    const int error = errno;
    RemoveFile(path);
    if (found == 0)
        return true;
    return error == ENOENT ? std::optional(false) : std::nullopt;
}

} // namespace

bool FolderIgnoresCase(const std::string& folder)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return true;
    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, bool> known;
    const std::lock_guard lock(mutex);
    const auto [place, isNew] = known.try_emplace({status.st_dev, status.st_ino}, true);
    if (isNew) {
        const std::string asFolder = AsFolder(folder);
        std::optional<bool> ignores = EntriesIgnoreCase(asFolder);
        if (!ignores)
            ignores = ProbeIgnoresCase(asFolder);
        place->second = ignores.value_or(true);
    }
    return place->second;
}

std::string FitNameToFolder(const std::string& folder, std::string_view name)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::string(name);
    std::vector<std::string_view> characters;
    for (std::string_view rest = name; !rest.empty(); rest.remove_prefix(characters.back().size()))
        characters.push_back(CutToCharacters(rest, 1));

    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, std::map<std::string, bool, std::less<>>> known;
    const std::lock_guard lock(mutex);
    std::map<std::string, bool, std::less<>>& takes = known[{status.st_dev, status.st_ino}];
    std::string unknown;
    for (const std::string_view character : characters) {
        if (!takes.contains(character) && unknown.find(character) == std::string::npos)
            unknown += character;
    }
    // Most names hold no character that is refused, and one probe of them all says so.
    const std::string asFolder = AsFolder(folder);
    const std::optional<bool> takesAll = unknown.empty() ? std::optional(true) : TakesCharacters(asFolder, unknown);
    bool canAsk = true;
    std::string fitted;
    for (const std::string_view character : characters) {
        auto place = takes.find(character);
        if (place == takes.end() && canAsk) {
            const std::optional<bool> taken = takesAll == true ? takesAll : TakesCharacters(asFolder, character);
            canAsk = taken.has_value();
            if (taken)
                place = takes.emplace(character, *taken).first;
        }
        fitted += place == takes.end() || place->second ? character : "_";
    }
    return fitted;
}

std::string NameKey(const std::string& path)
{
    return FolderIgnoresCase(std::string(FolderOf(path))) ? FoldCase(path) : path;
}

bool IsSpeltSo(const std::string& path)
{
    const std::string_view name = FileNameOf(path);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(std::string(FolderOf(path)).append("."), error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().filename() == name)
            return true;
    }
    return false;
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // This file system cannot refuse to replace. A link can, where there are links.
    if (link(from.c_str(), to.c_str()) == 0) {
        RemoveFile(from);
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Else the name is claimed by an empty file made for the purpose, the only thing that the rename may replace. It is
    // closed first, as some file systems fail when a file that is open is replaced.
    struct stat made {};
    {
        const UniqueFd claim(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile));
        if (!claim || fstat(claim.Get(), &made) != 0)
            return false;
    }
    struct stat named {};
    const bool stillClaimed = lstat(to.c_str(), &named) == 0 && named.st_dev == made.st_dev &&
                              named.st_ino == made.st_ino && named.st_size == 0;
    if (stillClaimed && std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    const int error = stillClaimed ? errno : EEXIST;
    if (stillClaimed)
        RemoveFile(to);
    errno = error;
    return false;
}

std::optional<FileStatus> GetFileStatus(const std::string& path)
{
    struct statx status {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0 || !S_ISREG(status.stx_mode))
        return std::nullopt;
    const statx_timestamp& created = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime;
    return FileStatus{status.stx_size, status.stx_mtime.tv_sec, created.tv_sec,
                      static_cast<mode_t>(status.stx_mode & ACCESSPERMS)};
}

bool IsFile(const std::string& path)
{
    return GetFileStatus(path).has_value();
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

bool PathExists(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::optional<FileIdentity> GetFileIdentity(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    return FileIdentity{status.st_dev, status.st_ino, static_cast<std::uint64_t>(status.st_size),
                        status.st_mtim.tv_sec * kNanosecondsPerSecond + status.st_mtim.tv_nsec};
}

bool CreateFolder(const std::string& path)
{
    return mkdir(path.c_str(), ACCESSPERMS) == 0 || IsFolder(path);
}

bool CreateFolderTree(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return IsFolder(path);
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

std::optional<std::string> ReadFile(const std::string& path, std::size_t limit)
{
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;

    constexpr std::size_t kBlockSize = 64 * 1024;
    std::string bytes;
    bytes.reserve(std::min<std::size_t>(status.st_size, limit));
    std::array<char, kBlockSize> block;
    for (;;) {
        const std::size_t wanted = std::min(block.size(), limit - bytes.size());
        const ssize_t count = wanted == 0 ? 0 : TEMP_FAILURE_RETRY(read(file.Get(), block.data(), wanted));
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return bytes;
        bytes.append(block.data(), count);
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(write(fd, bytes.data(), bytes.size()));
        if (count <= 0)
            return false;
        bytes.remove_prefix(count);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t permissions)
{
    std::string temporary;
    UniqueFd file;
    // The lock is held until the temporary name is gone, so that a clean-up can tell this file from an abandoned one.
    // A clean-up that came between the creation and the lock has removed the file, which then has no name.
    for (struct stat status{}; !file || status.st_nlink == 0;) {
        temporary = std::string(FolderOf(path)).append(kTemporaryPrefix).append("XXXXXX");
        file = UniqueFd(mkostemp(temporary.data(), O_CLOEXEC));
        if (!file)
            return false;
        // A file system that knows no locks is written all the same.
        flock(file.Get(), LOCK_EX);
        if (fstat(file.Get(), &status) != 0) {
            RemoveFile(temporary);
            return false;
        }
    }
    const bool replaced = WriteAll(file.Get(), bytes) && fchmod(file.Get(), permissions) == 0 &&
                          fsync(file.Get()) == 0 && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!replaced) {
        // The caller tells why it failed.
        const int error = errno;
        RemoveFile(temporary);
        file.Close();
        errno = error;
        return false;
    }
    return file.Close();
}

void RemoveAbandonedTemporaries(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename();
        if (!name.starts_with(kTemporaryPrefix) || name.size() != kTemporaryPrefix.size() + kTemporarySuffixLength)
            continue;
        const UniqueFd file(open(entry->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file && flock(file.Get(), LOCK_EX | LOCK_NB) == 0)
            RemoveFile(entry->path());
    }
}

bool MakeWayForSave(const std::string& path)
{
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!file && errno == ENOENT)
        return true;
    if (file && fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode))
        return true;
    return SetAsideAsUnreadable(path);
}

} // namespace platform
