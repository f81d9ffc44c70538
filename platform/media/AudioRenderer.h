#pragma once

#include "platform/media/Filters.h"

namespace platform {

// Plays through the sound server. Without one, or without an output on it, it takes the samples at their proper speed
// and stays silent.
Filter CreateAudioRenderer();

} // namespace platform
