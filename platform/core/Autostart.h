#pragma once

#include <string_view>

namespace platform {

// Writes the user's autostart entry of this name, with the icon of that name. Switched off, the entry stays and is
// marked hidden.
bool SetAutostart(std::string_view name, std::string_view programPath, bool on);

} // namespace platform
