#pragma once

#include "mediagraph/MediaGraph.h"

#include <QString>

#include <cstdint>
#include <ctime>

// "01:02:05"
QString FormatTime(int seconds);
// "512B", "1,024KB"
QString FormatFileSize(std::uint64_t bytes);
// "Wed Jan 02 02:03:55 1980", in local time.
QString FormatFileDate(std::time_t time);
// "44kHz  16Bits  2Channels"
QString FormatAudio(const ProfileInfo& profile);
// "320x240  30fps  275kbps"
QString FormatVideo(const ProfileInfo& profile);
