#pragma once

#include <ctime>
#include <string_view>

// Reads "Tue, 15 Nov 1994 08:12:31 GMT" as local time, whatever zone it names. A text that is no date gives the
// current time.
std::time_t ParseHttpDate(std::string_view text);
