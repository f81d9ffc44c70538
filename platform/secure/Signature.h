#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether `signature`, the text of a minisign signature file, proves that one of the publishers signed `content` as
// the file `name`. A publisher is a minisign public key in Base64. Every argument may be any bytes.
bool VerifySignature(std::string_view content, std::string_view name, std::string_view signature,
                     const std::vector<std::string>& publishers);

} // namespace platform
