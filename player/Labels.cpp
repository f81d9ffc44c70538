#include "player/Labels.h"

#include "mediagraph/WholeSeconds.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <chrono>

std::string_view GetTitleFromPath(std::string_view path)
{
    return platform::FolderOf(path).empty() ? std::string_view() : platform::FileNameOf(path);
}

std::string FormatTime(int seconds)
{
    const std::chrono::hh_mm_ss time{std::chrono::seconds(seconds)};
    const std::string rest = platform::Format("%02ld:%02ld", time.minutes().count(), time.seconds().count());
    return time.hours().count() > 0 ? platform::Format("%02ld:", time.hours().count()) + rest : rest;
}

std::string FormatProgress(double position, double duration)
{
    return ' ' + FormatTime(WholeSeconds(position)) + '/' + FormatTime(WholeSeconds(duration));
}
