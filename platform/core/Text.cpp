#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include <locale.h>
#include <wctype.h>

namespace platform {
namespace {

std::size_t FirstCharacterSize(std::string_view text)
{
    const auto size = static_cast<std::size_t>(std::countl_one(static_cast<unsigned char>(text.front())));
    if (size < 2 || size > 4 || size > text.size())
        return 1;
    const auto continues = [](char c) { return std::countl_one(static_cast<unsigned char>(c)) == 1; };
    return std::ranges::all_of(text.substr(1, size - 1), continues) ? size : 1;
}

// The length of the bidirectional control that the text begins with, or 0.
std::size_t BidiControlSize(std::string_view text)
{
    const auto byte = [text](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0U; };
    if (byte(0) == 0xD8 && byte(1) == 0x9C)
        return 2;
    if (byte(0) != 0xE2)
        return 0;
    const unsigned rest = byte(1) << CHAR_BIT | byte(2);
    const bool control =
        rest == 0x808E || rest == 0x808F || (rest >= 0x80AA && rest <= 0x80AE) || (rest >= 0x81A6 && rest <= 0x81A9);
    return control ? 3 : 0;
}

} // namespace

std::string ToLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = ToLower(c);
    return result;
}

std::string ToUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = ToUpper(c);
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return ToLower(x) == ToLower(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string FoldCase(std::string_view text)
{
    // The mapping of the UTF-8 C locale, whatever the program's locale is.
    static const locale_t kUnicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    std::string folded;
    folded.reserve(text.size());
    while (!text.empty()) {
        const std::size_t size = FirstCharacterSize(text);
        const std::string_view character = text.substr(0, size);
        text.remove_prefix(size);
        if (size == 1 || kUnicode == nullptr) {
            folded += ToUpper(character.front());
            continue;
        }
        constexpr std::array<unsigned char, 5> kLeadMask = {0, 0, 0x1f, 0x0f, 0x07};
        auto code = static_cast<char32_t>(static_cast<unsigned char>(character.front()) & kLeadMask[size]);
        for (const char c : character.substr(1))
            code = (code << 6) | (static_cast<unsigned char>(c) & 0x3f);
        const auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), kUnicode));
        if (upper < 0x80) {
            folded += static_cast<char>(upper);
        } else if (upper < 0x800) {
            folded += static_cast<char>(0xc0 | (upper >> 6));
        } else if (upper < 0x10000) {
            folded += static_cast<char>(0xe0 | (upper >> 12));
            folded += static_cast<char>(0x80 | ((upper >> 6) & 0x3f));
        } else {
            folded += static_cast<char>(0xf0 | (upper >> 18));
            folded += static_cast<char>(0x80 | ((upper >> 12) & 0x3f));
            folded += static_cast<char>(0x80 | ((upper >> 6) & 0x3f));
        }
        if (upper >= 0x80)
            folded += static_cast<char>(0x80 | (upper & 0x3f));
    }
    return folded;
}

bool HasControlCharacter(std::string_view text)
{
    return std::ranges::any_of(text, IsControl);
}

std::string_view Trim(std::string_view text, std::string_view characters)
{
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> fields;
    for (std::size_t end = 0; (end = text.find(separator)) != std::string_view::npos;) {
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    fields.push_back(text);
    return fields;
}

std::size_t CountCharacters(std::string_view text)
{
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(FirstCharacterSize(text));
    return count;
}

std::string_view CutToCharacters(std::string_view text, std::size_t characters)
{
    if (text.size() <= characters)
        return text;
    std::size_t size = 0;
    for (; characters > 0 && size < text.size(); --characters)
        size += FirstCharacterSize(text.substr(size));
    return text.substr(0, size);
}

std::string_view CutToBytes(std::string_view text, std::size_t bytes)
{
    std::size_t size = 0;
    while (size < text.size()) {
        const std::size_t next = size + FirstCharacterSize(text.substr(size));
        if (next > bytes)
            break;
        size = next;
    }
    return text.substr(0, size);
}

std::int64_t LeadingNumber(std::string_view text)
{
    text = Trim(text);
    if (text.size() > 1 && text[0] == '+' && IsDigit(text[1]))
        text.remove_prefix(1);
    std::int64_t number = 0;
    if (std::from_chars(text.begin(), text.end(), number).ec != std::errc::result_out_of_range)
        return number;
    return text.front() == '-' ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text)
{
    std::uint64_t number = 0;
    const std::from_chars_result result = std::from_chars(text.begin(), text.end(), number);
    if (result.ec != std::errc() || result.ptr != text.end())
        return std::nullopt;
    return number;
}

bool IsBidiControl(std::string_view character)
{
    return !character.empty() && BidiControlSize(character) == character.size();
}

bool HasBidiControl(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (BidiControlSize(text.substr(at)) != 0)
            return true;
    }
    return false;
}

std::string WithoutBidiControls(std::string_view text)
{
    std::string result;
    while (!text.empty()) {
        const std::size_t control = BidiControlSize(text);
        if (control == 0)
            result.push_back(text.front());
        text.remove_prefix(std::max<std::size_t>(control, 1));
    }
    return result;
}

bool IsWebPage(std::string_view contentType, std::string_view beginning)
{
    const std::string type = ToLower(Trim(contentType.substr(0, contentType.find(';'))));
    if (type == "text/html" || type == "application/xhtml+xml")
        return true;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (beginning.starts_with(kByteOrderMark))
        beginning.remove_prefix(kByteOrderMark.size());
    return Trim(beginning).starts_with('<');
}

std::string EscapeBlanks(std::string_view url)
{
    std::string text;
    for (const char c : url) {
        if (c == ' ')
            text.append("%20");
        else
            text.push_back(c);
    }
    return text;
}

std::string Format(const char* format, ...)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t userLocale = uselocale(cLocale);

    va_list arguments;
    va_start(arguments, format);
    std::string text(std::max(std::vsnprintf(nullptr, 0, format, arguments), 0), '\0');
    va_end(arguments);
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);

    uselocale(userLocale);
    return text;
}

} // namespace platform
