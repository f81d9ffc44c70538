#pragma once

#include <string>
#include <string_view>

// The texts of the control bar.

// The file's name; empty for a path without a folder.
std::string_view GetTitleFromPath(std::string_view path);

// "mm:ss", or "hh:mm:ss" from one hour on.
std::string FormatTime(int seconds);

// " position/duration", in whole seconds.
std::string FormatProgress(double position, double duration);
