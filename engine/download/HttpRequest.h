#pragma once

#include "engine/download/HttpUrl.h"

struct HttpRequest {
    // An HTTP proxy is told the whole URL.
    bool viaProxy = false;
    // "user:password"
    std::optional<std::string> proxyLogin;
    std::string_view referer;
    // The first byte that is wanted.
    std::uint64_t offset = 0;
};

// The text of a GET request.
std::string FormatRequest(const HttpUrl& url, const HttpRequest& request);

std::string Base64Encode(std::string_view bytes);
