#include "engine/download/HttpDate.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
// The columns of "15 Nov 1994" and of "08:12:31".
constexpr std::size_t kMonthColumn = 3;
constexpr std::size_t kYearColumn = 6;
constexpr std::size_t kMinuteColumn = 3;
constexpr std::size_t kSecondColumn = 6;

constexpr int kDefaultYear = 2000;
constexpr std::int64_t kLastYear = 9999;
constexpr int kTmBaseYear = 1900;

std::string_view From(std::string_view text, std::size_t column)
{
    return text.substr(std::min(column, text.size()));
}

int TwoDigits(std::string_view text)
{
    return static_cast<int>(platform::LeadingNumber(text.substr(0, 2)));
}

// Counted from 0; January for an unknown name.
int MonthOf(std::string_view text)
{
    const auto* const month =
        std::ranges::find_if(kMonths, [text](std::string_view name) { return platform::StartsWithNoCase(text, name); });
    return month == kMonths.end() ? 0 : static_cast<int>(month - kMonths.begin());
}

} // namespace

std::time_t ParseHttpDate(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::time(nullptr);
    const std::string_view date = platform::Trim(text.substr(comma + 1));

    std::string_view time = platform::Trim(From(date, kYearColumn));
    int year = kDefaultYear;
    if (const std::size_t blank = time.find_first_of(" \t"); blank != std::string_view::npos) {
        year = static_cast<int>(std::clamp<std::int64_t>(platform::LeadingNumber(time), 0, kLastYear));
        time.remove_prefix(blank + 1);
    }

    std::tm fields{
        .tm_sec = TwoDigits(From(time, kSecondColumn)),
        .tm_min = TwoDigits(From(time, kMinuteColumn)),
        .tm_hour = TwoDigits(time),
        .tm_mday = TwoDigits(date),
        .tm_mon = MonthOf(From(date, kMonthColumn)),
        .tm_year = year - kTmBaseYear,
        .tm_isdst = -1,
    };
    return std::mktime(&fields);
}
