#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct HttpUrl {
    static constexpr std::uint16_t kDefaultPort = 80;

    // The whole URL, which ends in the path.
    std::string text;
    std::string host;
    std::uint16_t port = kDefaultPort;
    // From the first '/' on, with any query.
    std::string path;
};

// None unless it is an http URL with a host name or IPv4 address, a port that can be reached, a path, and no control
// characters, which could add lines to a request. Any fragment is dropped.
std::optional<HttpUrl> SplitUrl(std::string_view url);

// The same for an address as people type it, where the scheme may be left out.
std::optional<HttpUrl> SplitTypedUrl(std::string_view address);

// Where the Location of a response to `base` leads.
std::optional<HttpUrl> ResolveLocation(const HttpUrl& base, std::string_view location);
