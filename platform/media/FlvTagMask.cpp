#include "platform/media/FlvTagMask.h"

namespace platform {

namespace {

constexpr std::uint8_t kAudioTag = 8;
constexpr std::uint8_t kVideoTag = 9;
constexpr std::uint8_t kScriptTag = 18;
// The header before a tag's data, and the length after it.
constexpr std::uint64_t kTagOverhead = 15;

struct TagStart {
    std::uint8_t type;
    std::uint8_t dataSize[3];
};

} // namespace

void FlvTagMask::Apply(GstBuffer*& block, std::uint64_t offset)
{
    TagStart tag{};
    if (offset != m_nextTag || gst_buffer_extract(block, 0, &tag, sizeof tag) != sizeof tag)
        return;
    m_nextTag += kTagOverhead + GST_READ_UINT24_BE(tag.dataSize);
    if (m_active && tag.type == (m_wanted == MajorType::Audio ? kVideoTag : kAudioTag)) {
        block = gst_buffer_make_writable(block);
        gst_buffer_fill(block, 0, &kScriptTag, sizeof kScriptTag);
    }
}

} // namespace platform
