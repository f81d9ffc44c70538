#pragma once

#include <string_view>

// Positions are byte offsets; a separator or marker is never empty. The results view the text.

inline constexpr std::size_t kNotFound = std::string_view::npos;

std::size_t StrFindFrom(std::string_view text, std::string_view sub, std::size_t start);
std::size_t StrFindFrom(std::string_view text, char c, std::size_t start);
std::size_t StrFindNoCase(std::string_view text, std::string_view sub, std::size_t start);
std::size_t StrFindNoCase(std::string_view text, char c, std::size_t start);

// One more than the number of separators.
std::size_t StrCountFields(std::string_view text, std::string_view separator);
// Empty beyond the last field.
std::string_view StrGetField(std::string_view text, std::string_view separator, std::size_t n);

// The text between the n-th start marker and the end marker after it; empty when either is missing. `startPos`
// receives the position of the last start marker that was found.
std::string_view StrGetBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                               std::size_t* startPos = nullptr, std::size_t n = 0);
