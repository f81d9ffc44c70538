#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The sound in a PCM WAV file of 8 or 16 bits.
struct Wave {
    unsigned channels = 0;
    std::uint32_t sampleRate = 0;
    unsigned bitsPerSample = 0;
    // Whole frames, at least one. They view the file's bytes.
    std::string_view samples;
};

// A file that is cut short gives the samples that it has.
std::optional<Wave> ParseWave(std::string_view file);

} // namespace platform
