#pragma once

#include "tests/support/Clips.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Gives sound clips the flaws of files from the wild, and the codec that ffmpeg cannot write.
namespace support {

struct FlvTag {
    enum Kind : std::uint8_t { Audio = 8, Video = 9, Metadata = 18 };

    Kind kind = Metadata;
    std::uint32_t milliseconds = 0;
    std::string body;
};

struct FlvFile {
    // Bit 0 announces video, and bit 2 audio.
    std::uint8_t flags = 0;
    std::vector<FlvTag> tags;
};

using FlvEdit = std::function<void(FlvFile&)>;

// Writes the changed copy, and gives its path back.
std::string EditFlv(const std::string& original, const std::string& copy, const FlvEdit& edit);

// Writes a clip with sound and a plain magenta picture in VP6, half transparent with `alpha`. Its size does not fill
// whole macroblocks. Gives the path back.
inline constexpr int kVp6Width = 60;
inline constexpr int kVp6Height = 40;
// Without `metadata` only the tags tell the picture's size. A `command` frame, which holds no picture, may come first.
std::string MakeVp6Clip(const std::string& path, bool alpha, bool metadata = true, bool command = false);

// Stamps the first tags later, as a recorder does that restarts its clock after them. Only the time from the first
// stamp on is left.
FlvEdit RestartedClock(std::size_t tags, std::uint32_t milliseconds);

// A tone whose samples last 0.6 % less than its stamps, as where a recorder's sound card runs slow. Its stamps end
// after `seconds`.
Clip FastClock(Clip clip);
inline constexpr double kClockDrift = 1.006;
FlvEdit FastSoundStamps();

// Has each H.264 picture shown later than it is decoded, by as much as stated.
FlvEdit ShownLater(std::uint32_t milliseconds);

// Sound stamps as recorders write them: whole milliseconds apart whatever the frames last; off by up to `milliseconds`
// either way at random; or jumping ahead once, at 5 s.
FlvEdit SoundStampedEvery(std::uint32_t milliseconds);
FlvEdit JitteredSoundStamps(int milliseconds);
FlvEdit SoundJumpsAhead(std::uint32_t milliseconds);
// How much longer than the samples MP3 frames of 26.12 ms stamped 26 ms apart last.
inline constexpr double kStampedMp3Drift = 26 / (1152 / 44.1) - 1;

struct Flaw {
    const char* name;
    FlvEdit edit;
};

// Flaws after which a clip of 12 s or more, with sound and picture, still has both and its length.
const std::vector<Flaw>& HarmlessFlaws();

// The offset of the first tag at or after a time.
std::size_t TagOffsetAt(const std::string& bytes, std::uint32_t milliseconds);

// A flashing clip as files from the web come: its tags edited, then its bytes damaged. It lasts `seconds`, and its
// picture and sound are in step.
struct FlawedClip {
    const char* name;
    Clip clip;
    FlvEdit edit;
    std::function<void(std::string& bytes)> damage;
    double seconds;
};
const std::vector<FlawedClip>& FlawedClips();
std::string MakeFlawedClip(const std::string& path, const FlawedClip& flawed);

} // namespace support
