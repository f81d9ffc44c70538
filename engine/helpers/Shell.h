#pragma once

#include "platform/core/RegistryStore.h"

#include <optional>
#include <string>
#include <string_view>

// Opens a web address, a mail address or an absolute path in the user's program for it, and failing that in the
// browser that BROWSER names. It never waits for either. False when nothing could be started.
bool OpenUrl(const std::string& target);

// A key's unnamed value: empty when it is absent or too long, none when the key does not exist.
std::optional<std::string> ReadRegDefault(platform::RegistryRoot root, std::string_view subkey);
