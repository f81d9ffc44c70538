#include "platform/core/Process.h"

#include "platform/core/Handle.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace platform {
namespace {

std::optional<pid_t> Spawn(std::vector<std::string> command, short flags)
{
    if (command.empty())
        return std::nullopt;
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (std::string& argument : command)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const Handle<posix_spawn_file_actions_t, posix_spawn_file_actions_destroy> actionsOwner(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const Handle<posix_spawnattr_t, posix_spawnattr_destroy> attributesOwner(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    if (posix_spawnp(&pid, arguments.front(), &actions, &attributes, arguments.data(), environ) != 0)
        return std::nullopt;
    return pid;
}

std::optional<int> WaitFor(pid_t pid)
{
    int status = 0;
    if (TEMP_FAILURE_RETRY(waitpid(pid, &status, 0)) != pid || !WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace

bool StartProgram(const std::vector<std::string>& command, std::function<void()> onFailure)
{
    // In a session of its own the program does not end with our terminal.
    const std::optional<pid_t> pid = Spawn(command, POSIX_SPAWN_SETSID);
    if (!pid)
        return false;
    // Even when nobody wants the exit status: a child that is not waited for stays a zombie.
    std::thread([child = *pid, onFailure = std::move(onFailure)] {
        if (WaitFor(child).value_or(0) != 0 && onFailure)
            onFailure();
    }).detach();
    return true;
}

std::optional<int> RunProgram(const std::vector<std::string>& command)
{
    const std::optional<pid_t> pid = Spawn(command, 0);
    return pid ? WaitFor(*pid) : std::nullopt;
}

} // namespace platform
