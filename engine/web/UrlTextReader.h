#pragma once

#include "platform/net/HttpResponse.h"

#include <cstddef>
#include <stop_token>
#include <string>

// Reads the beginning of a web resource with the system's Internet settings.
class CUrlTextReader {
public:
    // The first `maxBytes` bytes (all of them for 0), up to the first zero byte. Empty on any failure, after a stop,
    // and when the server announces no length.
    std::string ReadUrl(const std::string& url, std::size_t maxBytes, std::stop_token stop = {}) const;

private:
    platform::HttpOptions m_options{.agent = "Microsoft Internet Explorer"};
};
