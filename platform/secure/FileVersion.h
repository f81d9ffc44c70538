#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The version text in the image of a program or a library, which may be any bytes. None when it is no ELF file of
// this machine's byte order, or carries no version. The result views the image.
std::optional<std::string_view> FindFileVersion(std::string_view image);

} // namespace platform
