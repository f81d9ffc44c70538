#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace support {

using namespace std::chrono_literals;

// Only a failing test waits this long, so it allows for a machine under heavy load.
inline constexpr std::chrono::milliseconds kPatience = 60s;

// Handles this thread's messages (and, in a test of widgets, its events) until the condition holds. False when it
// does not in time.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);

// The same for a fixture, which cannot go on without it: throws when the time is up.
void Await(const std::string& what, const std::function<bool()>& condition);

void SetEventPump(std::function<void()> pump);

} // namespace support
