#include "engine/download/HttpRequest.h"
#include "engine/download/HttpResponse.h"
#include "platform/core/Text.h"
#include "tests/fuzz/Fuzzer.h"
#include "tests/fuzz/InputReader.h"

// The input is the responses to one request after another, as long as they redirect.
void Fuzz(std::string_view input)
{
    constexpr std::uint64_t kOffset = 1000;
    HttpUrl url = SplitUrl("http://host:81/a/b/c.flv?d=/e").value();
    const std::size_t requestLines = platform::Split(FormatRequest(url, {}), "\n").size();
    SockReader reader = InputReader(input);

    HttpResponse response = ReadResponseHeader(reader, url, kOffset);
    for (; response.kind == ResponseKind::Redirect; response = ReadResponseHeader(reader, url, kOffset)) {
        url = response.location;
        Require(!url.host.empty() && url.path.starts_with('/'), "a redirect names a host and a path");
        Require(platform::Split(FormatRequest(url, {.viaProxy = true}), "\n").size() == requestLines,
                "a redirect adds no line to the request");
    }
    if (response.kind == ResponseKind::Body) {
        const BodyRange& range = response.range;
        Require(range.begin == 0 || range.begin == kOffset, "a body begins the file or continues it");
        Require(range.begin <= range.end && range.end <= range.fileSize, "a body lies inside the file");
    }
}
