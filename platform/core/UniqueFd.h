#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~UniqueFd() { Close(); }

    explicit operator bool() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

    // False when the system reports an error, which for a written file means lost data.
    bool Close() { return m_fd < 0 || ::close(Release()) == 0; }

private:
    int m_fd = -1;
};

} // namespace platform
