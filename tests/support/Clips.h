#pragma once

#include "tests/support/ChildProcess.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Clips are made, and results judged, by the ffmpeg and ffprobe commands.
namespace support {

struct Clip {
    // The names of ffmpeg's encoders; an empty one leaves the stream out.
    std::string videoCodec = "flv";
    std::string audioCodec = "libmp3lame";
    int width = 160;
    int height = 120;
    double seconds = 2;
    int frameRate = 25;
    // A video source of lavfi: "testsrc2" moves, "smptebars" and "color=c=red" stand still.
    std::string picture = "testsrc2";
    int toneHertz = 440;
    int sampleRate = 44100;
    int channels = 2;
    // Further output options.
    Command options;
};

// Writes an FLV file with a key frame every second, and the folders that it needs. Gives the path back.
std::string MakeClip(const std::string& path, const Clip& clip = {});

// A clip on black and silence whose picture flashes white, and whose tone beeps, for 0.4 s at every even second. A
// filter of the picture's may follow the flashes.
Clip FlashingClip(double seconds, const std::string& pictureFilter = "");

// When the picture flashes and the tone begins in a file, by ffmpeg's detectors.
struct Beats {
    std::vector<double> flashes;
    std::vector<double> beeps;
};
Beats DetectBeats(const std::string& path);
// How far from the nearest beep the worst flash is; infinite without a flash.
double WorstStep(const Beats& beats);

struct VideoFacts {
    std::string codec;
    int width = 0;
    int height = 0;
    double frameRate = 0;
};

struct AudioFacts {
    std::string codec;
    int sampleRate = 0;
    int channels = 0;
    long bitRate = 0;
};

struct MediaFacts {
    std::string format;
    double seconds = 0;
    std::optional<VideoFacts> video;
    std::optional<AudioFacts> audio;
};

// Throws when ffprobe cannot read the file.
MediaFacts Probe(const std::string& path);

// What ffmpeg reports while it decodes the whole file: nothing for a sound one.
std::string DecodingErrors(const std::string& path);
// The same in one run, since starting ffmpeg takes longer than decoding a short file.
std::string DecodingErrors(const std::vector<std::string>& paths);

// A file's sound below 3 kHz, mixed to one channel, as ffmpeg decodes it.
std::vector<std::int16_t> DecodeSound(const std::string& path, int sampleRate);
// The pitch of the tone in each whole second of sound, from the length of its periods, where a break spoils none but
// its own; 0 where less than half the second holds the tone.
std::vector<double> PitchEachSecond(std::span<const std::int16_t> sound, int sampleRate);
// The seconds, but the first and the last of the tone, whose pitch is off by more than `most`, or differs by more than
// 0.1 % from the second before; empty where there is no fault.
std::string PitchFaults(const std::vector<double>& pitches, double hertz, double most);
// How much the treble above 6 kHz is louder than the sound below 3 kHz, in dB.
double TrebleLevel(const std::string& path);

// The frame at a time of a clip, or a picture file, as B, G, R, A bytes with the top row first.
std::string DecodeFrame(const std::string& path, double seconds = 0);

} // namespace support
