#include "tests/support/ChildProcess.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace support {
namespace {

constexpr int kLongestRunMs = 240'000;
constexpr int kGraceMs = 3'000;
constexpr int kSignalStatus = 128;

std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos && platform::IsFile(name))
        return name;
    const std::string folders = std::string(std::getenv("PATH")) + ":/usr/sbin";
    for (const std::string_view folder : platform::Split(folders, ":")) {
        if (std::string path = std::string(folder) + '/' + name; platform::IsFile(path))
            return path;
    }
    throw std::runtime_error(name + " is not installed");
}

} // namespace

ChildProcess::ChildProcess(const Command& command) : m_output(memfd_create("output", MFD_CLOEXEC))
{
    Command words = command;
    words.front() = FindProgram(words.front());
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    fcntl(m_output.Get(), F_SETFL, O_APPEND);

    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot start " + command.front());
    if (m_pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO);
        dup2(m_output.Get(), STDOUT_FILENO);
        dup2(m_output.Get(), STDERR_FILENO);
        execv(arguments.front(), arguments.data());
        _exit(EXIT_FAILURE);
    }
    setpgid(m_pid, m_pid);
    m_pidFd = platform::UniqueFd(static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0)));
}

ChildProcess::~ChildProcess()
{
    Signal(SIGTERM);
    EndsWithin(kGraceMs);
    kill(-m_pid, SIGKILL);
    EndsWithin(kGraceMs);
}

bool ChildProcess::IsRunning()
{
    return !EndsWithin(0);
}

void ChildProcess::Signal(int signal)
{
    if (IsRunning())
        kill(m_pid, signal);
}

int ChildProcess::Wait()
{
    if (!EndsWithin(kLongestRunMs))
        throw std::runtime_error("a program does not end; it printed: " + Output());
    return *m_status;
}

std::string ChildProcess::Output() const
{
    return platform::ReadFile("/proc/self/fd/" + std::to_string(m_output.Get())).value_or("");
}

bool ChildProcess::EndsWithin(int milliseconds)
{
    pollfd ended{m_pidFd.Get(), POLLIN, 0};
    if (!m_status && TEMP_FAILURE_RETRY(poll(&ended, 1, milliseconds)) == 1) {
        int status = 0;
        wait4(m_pid, &status, 0, &m_usage);
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatus + WTERMSIG(status);
    }
    return m_status.has_value();
}

std::string Run(const Command& command)
{
    ChildProcess process(command);
    if (process.Wait() != 0)
        throw std::runtime_error(command.front() + " failed: " + process.Output());
    return process.Output();
}

} // namespace support
