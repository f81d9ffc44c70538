#pragma once

#include <cstddef>
#include <string_view>

// The value of the main program's key that tells which version of the suite is installed.
inline constexpr std::string_view kCurrentVersionValue = "Current Version";
inline constexpr std::size_t kMaxVersionLength = 12;
