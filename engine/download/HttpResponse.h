#pragma once

#include "engine/download/HttpUrl.h"
#include "engine/download/SockReader.h"

#include <ctime>

enum class ResponseKind { Body = 0, NetworkFailure = 1, Redirect = 2, Fatal = 3 };

// The place of a response's body in the file.
struct BodyRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t fileSize = 0;

    bool operator==(const BodyRange&) const = default;
};

struct HttpResponse {
    ResponseKind kind = ResponseKind::Fatal;
    // A body either begins the file or continues it at the requested offset.
    BodyRange range;
    // The current time when the server names none.
    std::time_t lastModified = 0;
    // The target of a redirect.
    HttpUrl location;
    // Of a body, as the server names it.
    std::string contentType;
    // A body in gzip or deflate: the range counts its compressed bytes.
    bool compressed = false;
};

// What the answer to a request for `url`, from byte `offset` on, comes to. The header's lines end in CR LF. A server's
// error counts as a network failure, since it may pass.
HttpResponse ParseResponseHeader(std::string_view header, const HttpUrl& url, std::uint64_t offset);

// Reads a header and parses it. The reader is left at the start of the body.
HttpResponse ReadResponseHeader(SockReader& reader, const HttpUrl& url, std::uint64_t offset);
