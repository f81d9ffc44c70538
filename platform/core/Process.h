#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Programs are started from an argument vector, never through a shell, and inherit only the standard streams.
// A program's name without a '/' is looked up in PATH.
namespace platform {

// Starts a program that may outlive this one. False when it cannot be executed. `onFailure` is called, on a thread of
// its own, when the program exits with a status other than 0.
bool StartProgram(const std::vector<std::string>& command, std::function<void()> onFailure = {});

// The program's exit status; none when it cannot be executed or a signal ends it.
std::optional<int> RunProgram(const std::vector<std::string>& command);

} // namespace platform
