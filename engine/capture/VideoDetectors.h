#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxVideoUrlLength = 2082;

// The valid video addresses in a frame, in time linear in its length: first the absolute addresses of FLV files, then
// those of the video service, then the requests for FLV files. An address may come more than once.
std::vector<std::string> DetectVideoUrls(std::string_view frame);

bool IsValidVideoUrl(std::string_view candidate);
