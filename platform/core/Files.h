#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr mode_t kPrivateFile = 0600;
inline constexpr mode_t kPublicFile = 0644;
inline constexpr mode_t kProgramFile = 0755;

struct FileStatus {
    std::uint64_t size = 0;
    std::time_t modified = 0;
    // The time of the last status change where the file system keeps no time of creation.
    std::time_t created = 0;
    mode_t permissions = 0;
};

// None for anything but a regular file. Symbolic links are followed throughout.
std::optional<FileStatus> GetFileStatus(const std::string& path);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
// Whether both paths lead to one existing file, however they are spelled.
bool IsSameFile(const std::string& a, const std::string& b);
// Whether anything stands at the path: also a folder, a device, or a link that leads nowhere.
bool PathExists(const std::string& path);

// Tells one file, as it was written, from any other: a file put in its place, or the same file changed since.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};
// None for anything but a regular file. A link is not followed.
std::optional<FileIdentity> GetFileIdentity(const std::string& path);

// Whether the folder's file system takes names that differ only in letter case for one, as FAT and exFAT do. Found by
// asking the file system, once for each folder; true where that cannot be found out.
bool FolderIgnoresCase(const std::string& folder);
// The name with each character that the folder's file system refuses in a name, as FAT and exFAT refuse ':' and '?',
// replaced by '_'. Found by asking the file system, once for each folder and character; a character stays where that
// cannot be found out, as in a folder that is missing or that this user may not write to.
std::string FitNameToFolder(const std::string& folder, std::string_view name);
// One key for all the spellings of a path that its folder takes for one name: folded where it ignores letter case.
std::string NameKey(const std::string& path);
// Whether the folder holds an entry of exactly this name, not only one that its file system takes for the same.
bool IsSpeltSo(const std::string& path);

// Gives the file a new name, and never takes the place of anything: false with EEXIST when something is in the way.
// Also where the file system cannot refuse by itself to replace, since the new name is first claimed as a file of
// its own.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);

// Creates the last level only. True when the folder exists afterwards.
bool CreateFolder(const std::string& path);
bool CreateFolderTree(const std::string& path);
bool RemoveFile(const std::string& path);

// The whole of a regular file, or its first bytes up to a limit.
std::optional<std::string> ReadFile(const std::string& path, std::size_t limit = SIZE_MAX);
bool WriteAll(int fd, std::string_view bytes);

// After a failure, a kill or a power cut the path holds the old content or the new, never a part of one. A failure
// leaves its reason in errno.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t permissions);
// Removes what a killed WriteFileAtomically left in the folder. The temporaries of writes still at work stay.
void RemoveAbandonedTemporaries(const std::string& folder);

// Whether a file that a program keeps its own data in may be replaced: when there is none, or one that can be read.
// One that cannot is first moved out of the way of the save that would destroy it, to PATH.unreadable or
// PATH.unreadable-2 and so on; standard error says where, or why it stays.
bool MakeWayForSave(const std::string& path);
// Moves a file that is there but cannot be taken for what it should hold out of the way in the same manner. True when
// nothing is at the path afterwards.
bool SetAsideAsUnreadable(const std::string& path);

} // namespace platform
