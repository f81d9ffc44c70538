#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class VideoCodec { MsMpeg4V3, Wmv7, Wmv8 };

// Always WMA 2.
struct AudioFormat {
    static constexpr int kBitsPerSample = 16;

    int sampleRate = 0;
    int channels = 0;
    int bitRate = 0;
};

struct VideoFormat {
    int width = 0;
    int height = 0;
    int frameRate = 0;
    int bitRate = 0;
    VideoCodec codec = VideoCodec::Wmv7;
};

struct SystemProfile {
    std::string name;
    std::string description;
    std::optional<AudioFormat> audio;
    std::optional<VideoFormat> video;
};

// The profiles of Windows Media version 4, 7, 8 or 9; any other number stands for 7.
std::span<const SystemProfile> SystemProfiles(int version);

// The name must match byte for byte.
const SystemProfile* FindSystemProfile(int version, std::string_view name);

} // namespace platform
