#include "tests/mediagraph/FlvTags.h"

#include "platform/core/Files.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"

#include <algorithm>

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

std::string MakeVp6Clip(const std::string& path, bool alpha)
{
    MakeClip(path, {.width = kVp6Width, .height = kVp6Height, .seconds = 0.4});
    return EditFlv(path, path, [alpha](FlvFile& file) {
        for (FlvTag& tag : file.tags) {
            if (tag.kind == FlvTag::Video)
                tag.body = Vp6Tag(alpha);
        }
    });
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

} // namespace support
