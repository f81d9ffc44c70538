#pragma once

#include "platform/media/Filters.h"

#include <cstdint>

namespace platform {

// The FLV splitter ignores a stream that begins more than six seconds after the other. The mask keeps it waiting, by
// passing the other stream's tags off as script data. It is used on the reading thread only.
class FlvTagMask {
public:
    explicit FlvTagMask(MajorType wanted) : m_wanted(wanted) {}

    void SetActive(bool active) { m_active = active; }

    // Must see every block that the splitter pulls from the file.
    void Apply(GstBuffer*& block, std::uint64_t offset);

private:
    static constexpr std::uint64_t kFirstTag = 13;

    const MajorType m_wanted;
    bool m_active = false;
    std::uint64_t m_nextTag = kFirstTag;
};

} // namespace platform
