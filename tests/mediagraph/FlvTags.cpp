#include "tests/mediagraph/FlvTags.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

namespace support {

namespace {

constexpr std::size_t kFlagsOffset = 4;
constexpr std::size_t kFileHeaderSize = 13;
constexpr std::size_t kTagHeaderSize = 11;
constexpr std::size_t kTagTrailerSize = 4;

std::uint32_t ReadBigEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (const unsigned char byte : bytes)
        value = value << 8 | byte;
    return value;
}

std::string BigEndian(std::uint32_t value, int size)
{
    std::string bytes;
    while (size-- > 0)
        bytes += static_cast<char>(value >> 8 * size);
    return bytes;
}

FlvEdit Dropping(const std::function<bool(const FlvTag&)>& unwanted)
{
    return [unwanted](FlvFile& file) { std::erase_if(file.tags, unwanted); };
}

FlvEdit Interleaved(std::uint32_t blockMilliseconds)
{
    return [blockMilliseconds](FlvFile& file) {
        std::ranges::stable_sort(file.tags, std::less(), [blockMilliseconds](const FlvTag& tag) {
            return std::tuple(tag.kind == FlvTag::Metadata ? -1
                                                           : static_cast<int>(tag.milliseconds / blockMilliseconds),
                              tag.kind == FlvTag::Audio);
        });
    };
}

// Changes the time of the video tag nearest to 10 s.
FlvEdit OneTimeLater(std::uint32_t milliseconds)
{
    return [milliseconds](FlvFile& file) {
        const auto tag = std::ranges::find_if(
            file.tags, [](const FlvTag& tag) { return tag.kind == FlvTag::Video && tag.milliseconds >= 10000; });
        tag->milliseconds += milliseconds;
    };
}

const auto kIsMetadata = [](const FlvTag& tag) { return tag.kind == FlvTag::Metadata; };

Clip H264(Clip clip)
{
    clip.videoCodec = "libx264";
    clip.audioCodec = "aac";
    clip.options.insert(clip.options.end(), {"-fps_mode", "vfr"});
    return clip;
}

std::function<void(std::string&)> Overwrite(bool random)
{
    return [random](std::string& bytes) {
        std::mt19937 generator(7);
        const std::size_t from = TagOffsetAt(bytes, 5000) + 20;
        for (std::size_t i = from; i < from + 4096; ++i)
            bytes[i] = random ? static_cast<char>(generator()) : '\0';
    };
}

// Changes the bytes of each tag's header, counting the tags from 0.
std::function<void(std::string&)>
EachHeader(std::function<void(std::string& bytes, std::size_t at, std::size_t tag)> change)
{
    return [change](std::string& bytes) {
        std::size_t tag = 0;
        for (std::size_t at = kFileHeaderSize; at + kTagHeaderSize < bytes.size(); ++tag) {
            const std::size_t size = ReadBigEndian(std::string_view(bytes).substr(at + 1, 3));
            change(bytes, at, tag);
            at += kTagHeaderSize + size + kTagTrailerSize;
        }
    };
}

std::function<void(std::string&)> Appended(std::string bytes)
{
    return [bytes](std::string& file) { file += bytes; };
}

// Headers of every kind back to back, none of which fits: its size does not follow it, or it does not fit the file.
std::string LikeHeaders(std::size_t size)
{
    std::mt19937 generator(11);
    std::string bytes;
    while (bytes.size() < size) {
        constexpr char kKinds[] = {FlvTag::Audio, FlvTag::Video, FlvTag::Metadata};
        bytes += kKinds[generator() % 3];
        for (int i = 0; i < 7; ++i)
            bytes += static_cast<char>(generator());
        bytes += std::string(3, '\0');
    }
    return bytes;
}

Clip WebcamSound(Clip clip)
{
    clip.audioCodec = "nellymoser";
    clip.sampleRate = 22050;
    clip.channels = 1;
    return clip;
}

std::string Vp6Tag(bool alpha)
{
    constexpr int kMacroblock = 16;
    constexpr char kColumns = (kVp6Width + kMacroblock - 1) / kMacroblock;
    constexpr char kRows = (kVp6Height + kMacroblock - 1) / kMacroblock;
    constexpr char kCrop = (kColumns * kMacroblock - kVp6Width) << 4 | (kRows * kMacroblock - kVp6Height);
    constexpr char kKeyFrameTag = 0x14;
    constexpr char kKeyFrameTagWithAlpha = 0x15;
    constexpr char kCoarsestKeyFrame = 0;
    constexpr char kVersionAndProfile = 0x46;
    // The range coder reads zeros as "no" to every question: no model changes, and no block has a coefficient.
    const std::string frame =
        std::string{kCoarsestKeyFrame, kVersionAndProfile, kRows, kColumns, kRows, kColumns} + std::string(64, '\0');
    return alpha ? std::string{kKeyFrameTagWithAlpha, kCrop} + BigEndian(frame.size(), 3) + frame + frame
                 : std::string{kKeyFrameTag, kCrop} + frame;
}

} // namespace

std::size_t TagOffsetAt(const std::string& bytes, std::uint32_t milliseconds)
{
    std::size_t at = kFileHeaderSize;
    while (at + kTagHeaderSize < bytes.size() &&
           ReadBigEndian(std::string_view(bytes).substr(at + 4, 3)) < milliseconds)
        at += kTagHeaderSize + ReadBigEndian(std::string_view(bytes).substr(at + 1, 3)) + kTagTrailerSize;
    return at;
}

std::string EditFlv(const std::string& original, const std::string& copy, const FlvEdit& edit)
{
    std::string bytes = platform::ReadFile(original).value();
    FlvFile file = {.flags = static_cast<std::uint8_t>(ReadBigEndian(bytes.substr(kFlagsOffset, 1)))};
    for (std::string_view rest = std::string_view(bytes).substr(kFileHeaderSize); !rest.empty();) {
        const std::size_t size = ReadBigEndian(rest.substr(1, 3));
        file.tags.push_back({static_cast<FlvTag::Kind>(rest[0]), ReadBigEndian(rest.substr(4, 3)),
                             std::string(rest.substr(kTagHeaderSize, size))});
        rest.remove_prefix(kTagHeaderSize + size + kTagTrailerSize);
    }
    edit(file);

    bytes.resize(kFileHeaderSize);
    bytes[kFlagsOffset] = static_cast<char>(file.flags);
    for (const FlvTag& tag : file.tags) {
        bytes += BigEndian(tag.kind, 1) + BigEndian(tag.body.size(), 3) + BigEndian(tag.milliseconds, 3) +
                 BigEndian(tag.milliseconds >> 24, 1) + BigEndian(0, 3) + tag.body +
                 BigEndian(kTagHeaderSize + tag.body.size(), kTagTrailerSize);
    }
    WriteFile(copy, bytes);
    return copy;
}

std::string MakeVp6Clip(const std::string& path, bool alpha, bool metadata, bool command)
{
    MakeClip(path, {.width = kVp6Width, .height = kVp6Height, .seconds = 0.4});
    return EditFlv(path, path, [alpha, metadata, command](FlvFile& file) {
        if (!metadata)
            std::erase_if(file.tags, kIsMetadata);
        for (FlvTag& tag : file.tags) {
            if (tag.kind == FlvTag::Video)
                tag.body = Vp6Tag(alpha);
        }
        // Its second byte would say that nothing is cropped.
        const std::string commandFrame{alpha ? '\x55' : '\x54', '\0'};
        if (command)
            file.tags.insert(std::ranges::find(file.tags, FlvTag::Video, &FlvTag::kind),
                             {FlvTag::Video, 0, commandFrame});
    });
}

FlvEdit RestartedClock(std::size_t tags, std::uint32_t milliseconds)
{
    return [tags, milliseconds](FlvFile& file) {
        std::size_t stamped = 0;
        for (auto tag = file.tags.begin(); tag != file.tags.end() && stamped < tags; ++tag) {
            if (tag->kind != FlvTag::Metadata) {
                tag->milliseconds += milliseconds;
                ++stamped;
            }
        }
    };
}

FlvEdit ShownLater(std::uint32_t milliseconds)
{
    return [milliseconds](FlvFile& file) {
        constexpr char kH264Picture = 1;
        for (FlvTag& tag : file.tags) {
            if (tag.kind == FlvTag::Video && tag.body.size() > 5 && tag.body[1] == kH264Picture)
                tag.body.replace(2, 3, BigEndian(milliseconds, 3));
        }
    };
}

Clip FastClock(Clip clip)
{
    const auto filter = std::ranges::find(clip.options, "-af");
    // Sampled by a clock that runs slow, the sound is higher and shorter.
    const std::string tempo =
        platform::Format("asetrate=%d*%.3f,aresample=%d", clip.sampleRate, kClockDrift, clip.sampleRate);
    if (filter == clip.options.end())
        clip.options.insert(clip.options.end(), {"-af", tempo});
    else
        *std::next(filter) += "," + tempo;
    return clip;
}

FlvEdit FastSoundStamps()
{
    return [](FlvFile& file) {
        for (FlvTag& tag : file.tags) {
            if (tag.kind == FlvTag::Audio)
                tag.milliseconds = static_cast<std::uint32_t>(std::lround(tag.milliseconds * kClockDrift));
        }
    };
}

FlvEdit SoundStampedEvery(std::uint32_t milliseconds)
{
    return [milliseconds](FlvFile& file) {
        std::uint32_t next = 0;
        for (FlvTag& tag : file.tags) {
            if (tag.kind == FlvTag::Audio) {
                tag.milliseconds = next;
                next += milliseconds;
            }
        }
    };
}

FlvEdit JitteredSoundStamps(int milliseconds)
{
    return [milliseconds](FlvFile& file) {
        std::mt19937 generator(3);
        std::uniform_int_distribution<int> jitter(-milliseconds, milliseconds);
        for (FlvTag& tag : file.tags) {
            if (tag.kind == FlvTag::Audio && tag.milliseconds > static_cast<std::uint32_t>(milliseconds))
                tag.milliseconds += jitter(generator);
        }
    };
}

FlvEdit SoundJumpsAhead(std::uint32_t milliseconds)
{
    return [milliseconds](FlvFile& file) {
        for (FlvTag& tag : file.tags) {
            if (tag.kind == FlvTag::Audio && tag.milliseconds >= 5000)
                tag.milliseconds += milliseconds;
        }
    };
}

const std::vector<Flaw>& HarmlessFlaws()
{
    static const std::vector<Flaw> flaws = {
        {"header announces nothing", [](FlvFile& file) { file.flags = 0; }},
        {"no metadata", Dropping([](const FlvTag& tag) { return tag.kind == FlvTag::Metadata; })},
        {"sound begins late",
         Dropping([](const FlvTag& tag) { return tag.kind == FlvTag::Audio && tag.milliseconds < 8000; })},
        {"sound ends early",
         Dropping([](const FlvTag& tag) { return tag.kind == FlvTag::Audio && tag.milliseconds > 1000; })},
        {"picture begins late",
         Dropping([](const FlvTag& tag) { return tag.kind == FlvTag::Video && tag.milliseconds < 8000; })},
        {"picture stands for a while", Dropping([](const FlvTag& tag) {
             return tag.kind == FlvTag::Video && tag.milliseconds > 1500 && tag.milliseconds < 9000;
         })},
        {"all sound after all pictures",
         [](FlvFile& file) { std::ranges::stable_sort(file.tags, std::greater(), &FlvTag::kind); }},
        {"recorded from the middle of a broadcast",
         [](FlvFile& file) {
             file.tags.erase(file.tags.begin());
             for (FlvTag& tag : file.tags)
                 tag.milliseconds += 1000000;
         }},
        {"one time stamp is hours off", [](FlvFile& file) { file.tags[file.tags.size() / 2].milliseconds += 1 << 24; }},
    };
    return flaws;
}

const std::vector<FlawedClip>& FlawedClips()
{
    static const std::vector<FlawedClip> clips = {
        {"H.264 with B-frames and a still of 8 s", H264(FlashingClip(24, "select='not(between(t,9,17))'")), {}, {}, 24},
        {"blocks of 6 s", FlashingClip(30), Interleaved(6000), {}, 30},
        {"blocks of 10 s", FlashingClip(30), Interleaved(10000), {}, 30},
        {"no metadata and a still of 40 s",
         FlashingClip(50),
         Dropping([](const FlvTag& tag) {
             return kIsMetadata(tag) ||
                    (tag.kind == FlvTag::Video && tag.milliseconds > 5000 && tag.milliseconds < 45000);
         }),
         {},
         50},
        {"no metadata and a pause of 60 s",
         FlashingClip(20),
         [](FlvFile& file) {
             std::erase_if(file.tags, kIsMetadata);
             for (FlvTag& tag : file.tags)
                 tag.milliseconds += tag.milliseconds >= 10000 ? 60000 : 0;
         },
         {},
         80},
        {"one time 10 s late", FlashingClip(20), OneTimeLater(10000), {}, 20},
        {"one time 65 s late", FlashingClip(20), OneTimeLater(65000), {}, 20},
        {"an empty video tag",
         FlashingClip(20),
         [](FlvFile& file) {
             file.tags.insert(file.tags.begin() + 100, {FlvTag::Video, 4000, ""});
         },
         {},
         20},
        {"4 KiB of zeros", FlashingClip(30), {}, Overwrite(false), 30},
        {"4 KiB of random bytes", FlashingClip(30), {}, Overwrite(true), 30},
        {"a wrong length byte",
         FlashingClip(30),
         {},
         [](std::string& bytes) { bytes[TagOffsetAt(bytes, 5000) + 2] += 0x10; },
         30},
        {"a stale index of key frames",
         [] {
             Clip clip = FlashingClip(30);
             clip.options.insert(clip.options.end(), {"-flvflags", "add_keyframe_index"});
             return clip;
         }(),
         [](FlvFile& file) {
             file.tags.insert(file.tags.begin() + 1, {FlvTag::Metadata, 0, std::string(3000, 'x')});
         },
         {},
         30},
        {"cut off, with no length stated", FlashingClip(30), Dropping(kIsMetadata),
         [](std::string& bytes) { bytes.resize(TagOffsetAt(bytes, 10000) + 100); }, 10},
        {"a clock restarted after 40 tags", FlashingClip(20), RestartedClock(40, 2000), {}, 20},
        {"a clock restarted after 40 tags that were stamped 20 s late",
         FlashingClip(30),
         RestartedClock(40, 20000),
         {},
         30},
        {"stamps that start again from 0 after 15 s",
         FlashingClip(30),
         [](FlvFile& file) {
             for (FlvTag& tag : file.tags)
                 tag.milliseconds -= tag.milliseconds >= 15000 ? 15000 : 0;
         },
         {},
         30},
        {"stamps that wrap at 2^24 ms, their extended byte left 0",
         FlashingClip(30),
         [](FlvFile& file) {
             for (FlvTag& tag : file.tags)
                 tag.milliseconds = (tag.milliseconds + 16770000) & 0xffffff;
         },
         {},
         30},
        {"sound whose stamps alone step back twice, as a webcam's did",
         WebcamSound(FlashingClip(30)),
         [](FlvFile& file) {
             for (FlvTag& tag : file.tags) {
                 if (tag.kind == FlvTag::Audio)
                     tag.milliseconds -= (tag.milliseconds > 3030 ? 1730 : 0) + (tag.milliseconds > 5400 ? 2330 : 0);
             }
         },
         {},
         30},
        {"two pictures near the end stamped 0x7fffffff ms",
         FlashingClip(30),
         [](FlvFile& file) {
             int pictures = 0;
             for (auto tag = file.tags.rbegin(); tag != file.tags.rend() && pictures < 3; ++tag) {
                 if (tag->kind == FlvTag::Video && ++pictures > 1)
                     tag->milliseconds = 0x7fffffff;
             }
         },
         {},
         30},
        {"stream number 1 from the 20th tag on",
         FlashingClip(30),
         {},
         EachHeader([](std::string& bytes, std::size_t at, std::size_t tag) {
             if (tag >= 19)
                 bytes[at + kTagHeaderSize - 1] = 1;
         }),
         30},
        {"an ID3 tag after the last tag", FlashingClip(30), {}, Appended("TAG" + std::string(125, 'x')), 30},
        {"zeros after the last tag", FlashingClip(30), {}, Appended(std::string(64 << 10, '\0')), 30},
        {"a web page after the last tag",
         FlashingClip(30),
         {},
         Appended("<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head><body></body></html>\n"),
         30},
        {"4 MiB like headers after the last tag", FlashingClip(30), {}, Appended(LikeHeaders(4 << 20)), 30},
        {"a short H.264 setup first, and another after the tenth picture",
         H264(FlashingClip(20)),
         [](FlvFile& file) {
             const FlvTag setup{FlvTag::Video, 0, std::string("\x17\0\0", 3)};
             auto first = std::ranges::find(file.tags, FlvTag::Video, &FlvTag::kind);
             first = std::next(file.tags.insert(first, setup));
             for (int pictures = 0; first != file.tags.end() && pictures < 10; ++first)
                 pictures += first->kind == FlvTag::Video;
             file.tags.insert(first, {FlvTag::Video, std::prev(first)->milliseconds, setup.body});
         },
         {},
         20},
        {"every tag's size wrong at its end, in a file of more than the tail that tells the length", FlashingClip(20),
         [](FlvFile& file) {
             file.tags.insert(file.tags.begin() + 1, {FlvTag::Metadata, 0, std::string(2 << 20, 'x')});
         },
         [](std::string& bytes) {
             for (std::size_t at = kFileHeaderSize; at + kTagHeaderSize < bytes.size();) {
                 at += kTagHeaderSize + ReadBigEndian(std::string_view(bytes).substr(at + 1, 3));
                 bytes.replace(at, kTagTrailerSize, kTagTrailerSize, '\0');
                 at += kTagTrailerSize;
             }
         },
         20},
        {"sound stamped 0.6 % fast", FastClock(FlashingClip(30)), FastSoundStamps(), {}, 30 * kClockDrift},
        {"recorded from the middle of a broadcast whose clock then restarted",
         FlashingClip(20),
         [](FlvFile& file) {
             for (FlvTag& tag : file.tags)
                 tag.milliseconds = tag.milliseconds < 10000 ? tag.milliseconds + 1000000 : tag.milliseconds - 10000;
         },
         {},
         20},
        {"two H.264 recordings one after the other",
         H264(FlashingClip(20)),
         {},
         [](std::string& bytes) { bytes += bytes; },
         40.1},
    };
    return clips;
}

std::string MakeFlawedClip(const std::string& path, const FlawedClip& flawed)
{
    MakeClip(path, flawed.clip);
    if (flawed.edit)
        EditFlv(path, path, flawed.edit);
    if (flawed.damage) {
        std::string bytes = platform::ReadFile(path).value();
        flawed.damage(bytes);
        WriteFile(path, bytes);
    }
    return path;
}

} // namespace support
