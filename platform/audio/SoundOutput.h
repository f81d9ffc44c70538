#pragma once

#include <chrono>

namespace platform {

// Whether the sound server answers within the time, and has an output to play on.
bool HasSoundOutput(std::chrono::milliseconds limit);

} // namespace platform
