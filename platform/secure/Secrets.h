#pragma once

#include "platform/core/RegistryStore.h"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// Secrets that only this user can read back. Their key lives in the desktop's keyring or, when that cannot be used,
// in a private file. Neither call asks the user anything, or waits for the keyring longer than a few seconds.
namespace platform {

// None when there is nowhere to keep a key.
std::optional<Bytes> ProtectSecret(std::string_view secret);

// None when the blob is damaged or its key cannot be had, which for a locked keyring is only for now.
std::optional<std::string> UnprotectSecret(const Bytes& blob, std::stop_token stop = {});

} // namespace platform
