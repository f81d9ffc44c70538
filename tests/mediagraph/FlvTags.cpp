#include "tests/mediagraph/FlvTags.h"

#include "platform/core/Files.h"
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
