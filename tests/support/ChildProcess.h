#pragma once

#include "platform/core/UniqueFd.h"

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace support {

using Command = std::vector<std::string>;

// A program in a process group of its own, which ends with this object or, failing that, with the starting thread.
// A program that is not installed is an error.
class ChildProcess {
public:
    explicit ChildProcess(const Command& command);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t Pid() const { return m_pid; }
    bool IsRunning();
    void Signal(int signal);

    // The exit status, or 128 plus the signal that ended it. Throws when the program does not end.
    int Wait();
    // What the ended program used.
    const rusage& Usage() const { return m_usage; }

    // Standard output and error so far.
    std::string Output() const;

private:
    bool EndsWithin(int milliseconds);

    platform::UniqueFd m_output;
    pid_t m_pid = -1;
    platform::UniqueFd m_pidFd;
    std::optional<int> m_status;
    rusage m_usage{};
};

// The output of a program that must succeed.
std::string Run(const Command& command);

} // namespace support
