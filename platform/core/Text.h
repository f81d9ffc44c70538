#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Texts are UTF-8. Letter case is that of ASCII, whatever the locale.
namespace platform {

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool IsLetter(char c)
{
    return ToLower(c) != ToUpper(c);
}

constexpr bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < ' ' || c == '\x7f';
}

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
bool HasControlCharacter(std::string_view text);
// The text with every letter in upper case, by Unicode's simple mapping, as file systems that ignore case compare
// names. Bytes that belong to no character stay as they are.
std::string FoldCase(std::string_view text);

std::string_view Trim(std::string_view text, std::string_view characters = " \t\r\n\v\f");

// The fields between the separators, empty ones included. The separator is not empty.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator);

// Length limits count characters; a byte that belongs to no UTF-8 sequence counts as one.
std::size_t CountCharacters(std::string_view text);
std::string_view CutToCharacters(std::string_view text, std::size_t characters);
// The longest run of whole characters that fits.
std::string_view CutToBytes(std::string_view text, std::size_t bytes);

// The number that the text begins with after any white space, as `atoi` reads it but limited to the type's range.
std::int64_t LeadingNumber(std::string_view text);
// The number that the whole text is: digits only.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);

// The characters that turn the direction in which text is shown (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069), with which a name can pass for another: "\u202Eabc.flv" shows as "vlf.cba".
bool IsBidiControl(std::string_view character);
bool HasBidiControl(std::string_view text);
std::string WithoutBidiControls(std::string_view text);

// Whether an answer is a web page, by its Content-Type or by its first bytes, which then begin with markup.
bool IsWebPage(std::string_view contentType, std::string_view beginning);

// A blank would end the target of an HTTP request early; servers read %20 as one.
std::string EscapeBlanks(std::string_view url);

// Formats as `printf` does in the C locale.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

} // namespace platform
