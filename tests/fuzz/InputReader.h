#pragma once

#include "engine/download/SockReader.h"

// A connection on which the input arrives a few bytes at a time, and which is then closed.
inline SockReader InputReader(std::string_view input)
{
    constexpr std::size_t kBufferSize = 7;
    const auto receive = [input](std::span<char> space) mutable {
        const std::size_t count = input.copy(space.data(), space.size());
        input.remove_prefix(count);
        return std::optional(count);
    };
    return {receive, kBufferSize};
}
