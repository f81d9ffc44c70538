#pragma once

#include <chrono>
#include <cstdint>

// The clock's milliseconds in the high half and its seconds in the low half: what ids and unique names are made from.
// It repeats every minute.
inline std::uint32_t ClockNumber()
{
    using namespace std::chrono;
    constexpr int kHalf = 16;
    const hh_mm_ss time(floor<milliseconds>(system_clock::now()).time_since_epoch());
    return static_cast<std::uint32_t>(time.subseconds().count() << kHalf | time.seconds().count());
}
