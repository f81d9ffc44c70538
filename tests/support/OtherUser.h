#pragma once

#include <sys/syscall.h>
#include <unistd.h>

namespace support {

// While it lives, this thread acts as a user who is not root, whom a file of root's can keep out. Unlike the library's
// function, the system call changes the user of the calling thread alone.
class OtherUser {
public:
    static constexpr uid_t kUser = 65534;

    OtherUser() { syscall(SYS_setresuid, -1, kUser, -1); }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;
    ~OtherUser() { syscall(SYS_setresuid, -1, 0, -1); }
};

} // namespace support
