#include "engine/helpers/StringFields.h"

#include "platform/core/Text.h"

std::size_t StrFindFrom(std::string_view text, std::string_view sub, std::size_t start)
{
    return text.find(sub, start);
}

std::size_t StrFindFrom(std::string_view text, char c, std::size_t start)
{
    return text.find(c, start);
}

std::size_t StrFindNoCase(std::string_view text, std::string_view sub, std::size_t start)
{
    return platform::ToLower(text).find(platform::ToLower(sub), start);
}

std::size_t StrFindNoCase(std::string_view text, char c, std::size_t start)
{
    return StrFindNoCase(text, std::string_view(&c, 1), start);
}

std::size_t StrCountFields(std::string_view text, std::string_view separator)
{
    return platform::Split(text, separator).size();
}

std::string_view StrGetField(std::string_view text, std::string_view separator, std::size_t n)
{
    for (; n > 0; --n) {
        const std::size_t end = text.find(separator);
        if (end == kNotFound)
            return {};
        text.remove_prefix(end + separator.size());
    }
    return text.substr(0, text.find(separator));
}

std::string_view StrGetBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                               std::size_t* startPos, std::size_t n)
{
    for (std::size_t from = 0;; --n) {
        const std::size_t start = text.find(startMarker, from);
        if (start == kNotFound)
            return {};
        if (startPos)
            *startPos = start;
        const std::size_t first = start + startMarker.size();
        const std::size_t end = text.find(endMarker, first);
        if (end == kNotFound)
            return {};
        if (n == 0)
            return text.substr(first, end - first);
        from = start + endMarker.size();
    }
}
