#include "platform/media/SystemProfiles.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Video bit rates are shown to the user in this unit.
constexpr int kKibit = 1024;

constexpr VideoFormat kStandardVideo = {640, 480, 30, 1500 * kKibit};
constexpr VideoFormat kBestVideo = {640, 480, 30, 3000 * kKibit};
constexpr VideoFormat kPalVideo = {640, 480, 25, 1500 * kKibit};
constexpr VideoFormat kWideVideo = {640, 360, 30, 1200 * kKibit};
constexpr VideoFormat kCompactVideo = {320, 240, 30, 500 * kKibit};
constexpr VideoFormat kSmallVideo = {176, 144, 15, 128 * kKibit};

constexpr AudioFormat kBestAudio = {48000, 2, 192000};
constexpr AudioFormat kStandardAudio = {44100, 2, 128000};
constexpr AudioFormat kCompactAudio = {44100, 2, 64000};
constexpr AudioFormat kSpeechAudio = {22050, 1, 32000};

struct Recipe {
    const char* name;
    const char* purpose;
    std::optional<AudioFormat> audio;
    std::optional<VideoFormat> video;
};

// The first of each kind is the default. A saved choice is found by its beginning, so no name begins another.
const Recipe kRecipes[] = {
    {"Standard video (640x480)", "A good choice for most clips.", kStandardAudio, kStandardVideo},
    {"Best video (640x480)", "Keeps the most detail, in large files.", kBestAudio, kBestVideo},
    {"PAL video (640x480)", "For clips with 25 frames a second.", kStandardAudio, kPalVideo},
    {"Widescreen video (640x360)", "For 16:9 clips, without black bars.", kStandardAudio, kWideVideo},
    {"Compact video (320x240)", "For small clips and portable players.", kCompactAudio, kCompactVideo},
    {"Small video (176x144)", "The smallest files, for mail and phones.", kSpeechAudio, kSmallVideo},
    {"Standard silent video (640x480)", "The picture alone, at full size.", {}, kStandardVideo},
    {"Widescreen silent video (640x360)", "The picture alone, for 16:9 clips.", {}, kWideVideo},
    {"Compact silent video (320x240)", "The picture alone, for slides and web pages.", {}, kCompactVideo},
    {"Small silent video (176x144)", "The picture alone, in the smallest files.", {}, kSmallVideo},
    {"Standard audio (128 kbps)", "Stereo sound, good for most music.", kStandardAudio, {}},
    {"Best audio (192 kbps)", "Stereo sound with the most detail.", kBestAudio, {}},
    {"Compact audio (64 kbps)", "Stereo sound for portable players.", kCompactAudio, {}},
    {"Speech audio (32 kbps)", "Mono sound for talks and lectures.", kSpeechAudio, {}},
};

std::vector<SystemProfile> MakeProfiles(VideoCodec codec, const char* codecName)
{
    std::vector<SystemProfile> profiles;
    for (const Recipe& recipe : kRecipes) {
        SystemProfile profile = {recipe.name, recipe.purpose, recipe.audio, recipe.video};
        if (profile.video) {
            profile.video->codec = codec;
            profile.description += Format(" Video: %s.", codecName);
        }
        if (profile.audio)
            profile.description += Format(" Audio: WMA 2, %d kbps.", profile.audio->bitRate / 1000);
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

} // namespace

std::span<const SystemProfile> SystemProfiles(int version)
{
    static const auto version4 = MakeProfiles(VideoCodec::MsMpeg4V3, "MS-MPEG4 v3");
    static const auto version7 = MakeProfiles(VideoCodec::Wmv7, "WMV 7");
    static const auto version8 = MakeProfiles(VideoCodec::Wmv8, "WMV 8");
    switch (version) {
    case 4:
        return version4;
    case 8:
        return version8;
    case 9:
        // libavcodec has no encoder for WMV 9.
        return {};
    default:
        return version7;
    }
}

const SystemProfile* FindSystemProfile(int version, std::string_view name)
{
    const auto profiles = SystemProfiles(version);
    const auto found = std::ranges::find(profiles, name, &SystemProfile::name);
    return found == profiles.end() ? nullptr : &*found;
}

} // namespace platform
