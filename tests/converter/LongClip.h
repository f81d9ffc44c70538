#pragma once

#include "tests/support/Clips.h"

// An hour and 125 seconds that are quickly made, and take far longer to convert than a test stays.
inline std::string MakeLongClip(const std::string& path)
{
    return support::MakeClip(path, {.audioCodec = "pcm_u8",
                                    .width = 64,
                                    .height = 48,
                                    .seconds = 3725,
                                    .frameRate = 1,
                                    .sampleRate = 5512,
                                    .channels = 1});
}
