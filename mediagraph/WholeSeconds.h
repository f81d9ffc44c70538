#pragma once

#include <algorithm>
#include <limits>

// A graph's position or duration as a window shows it. A damaged file may claim any duration.
inline int WholeSeconds(double seconds)
{
    return static_cast<int>(std::clamp<double>(seconds, 0, std::numeric_limits<int>::max()));
}
