#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether an address leads to this machine, or to its link only: a loopback, unspecified or link-local address, or one
// that any adapter of this machine holds at the time, in any spelling that the resolvers take ("127.1", "0x7f.1",
// "[::ffff:127.0.0.1]", "%3127.0.0.1"), "localhost", "localhost.localdomain" and the names under them, or one of
// `localNames`. A name in other scripts counts too, since a resolver may map it onto digits.
bool NamesLocalHost(std::string_view url, const std::vector<std::string>& localNames);

// The names that a hosts file gives to the addresses above, in lower case.
std::vector<std::string> LocalNamesIn(std::string_view hostsFile);
// Those that this machine's hosts file gives, as it reads now, and the machine's own name.
std::vector<std::string> LocalNames();

// Whether a redirect leads from elsewhere to this machine or its link, by any of its names.
bool IsRedirectToLocalHost(std::string_view from, std::string_view to);

} // namespace platform
