#include "engine/download/HttpResponse.h"

#include "engine/download/HttpDate.h"
#include "platform/core/Text.h"

#include <limits>
#include <utility>

namespace {

constexpr std::size_t kMaxHeaderSize = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

constexpr std::uint64_t kPartialContent = 206;
constexpr std::uint64_t kFirstRedirect = 300;
constexpr std::uint64_t kFirstClientError = 400;
constexpr std::uint64_t kFirstServerError = 500;

// The status line, then the fields.
using Lines = std::vector<std::string_view>;

std::optional<std::uint64_t> StatusOf(const Lines& lines)
{
    const std::vector<std::string_view> words = platform::Split(platform::Trim(lines.front()), " ");
    return words.size() > 1 ? platform::ParseUnsigned(words[1]) : std::nullopt;
}

std::optional<std::string_view> FindField(const Lines& lines, std::string_view name)
{
    for (const std::string_view line : std::span(lines).subspan(1)) {
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && platform::EqualsNoCase(line.substr(0, colon), name))
            return platform::Trim(line.substr(colon + 1));
    }
    return std::nullopt;
}

// No file is larger than a signed offset can reach, so the sum of two sizes cannot overflow.
std::optional<std::uint64_t> ParseSize(std::string_view text)
{
    const std::optional<std::uint64_t> size = platform::ParseUnsigned(platform::Trim(text));
    return size && std::cmp_less_equal(*size, std::numeric_limits<off_t>::max()) ? size : std::nullopt;
}

// "bytes 1000-1499/1500". Without the file's size nobody could tell when the file is whole.
std::optional<BodyRange> ParseContentRange(std::string_view text)
{
    constexpr std::string_view kUnit = "bytes";
    const std::size_t dash = text.find('-');
    const std::size_t slash = text.find('/', dash);
    if (!platform::StartsWithNoCase(text, kUnit) || slash == std::string_view::npos)
        return std::nullopt;

    const auto first = ParseSize(text.substr(kUnit.size(), dash - kUnit.size()));
    const auto last = ParseSize(text.substr(dash + 1, slash - dash - 1));
    const auto fileSize = ParseSize(text.substr(slash + 1));
    if (!first || !last || !fileSize || *first > *last || *last >= *fileSize)
        return std::nullopt;
    return BodyRange{*first, *last + 1, *fileSize};
}

std::optional<BodyRange> RangeOf(const Lines& lines, bool partial, std::uint64_t offset)
{
    const std::optional<std::uint64_t> length = ParseSize(FindField(lines, "Content-Length").value_or(""));
    if (!length || !platform::EqualsNoCase(FindField(lines, "Transfer-Encoding").value_or("identity"), "identity"))
        return std::nullopt;
    if (!partial)
        return BodyRange{0, *length, *length};

    const std::optional<std::string_view> field = FindField(lines, "Content-Range");
    if (!field)
        return BodyRange{offset, offset + *length, offset + *length};
    const std::optional<BodyRange> range = ParseContentRange(*field);
    const bool fits = range && range->end - range->begin == *length && (range->begin == offset || range->begin == 0);
    return fits ? range : std::nullopt;
}

HttpResponse ParseBody(const Lines& lines, bool partial, std::uint64_t offset)
{
    const std::optional<BodyRange> range = RangeOf(lines, partial, offset);
    if (!range)
        return {ResponseKind::Fatal};
    return {ResponseKind::Body, *range, ParseHttpDate(FindField(lines, "Last-Modified").value_or(""))};
}

HttpResponse ParseRedirect(const Lines& lines, const HttpUrl& url)
{
    std::optional<HttpUrl> location = ResolveLocation(url, FindField(lines, "Location").value_or(""));
    if (!location)
        return {ResponseKind::Fatal};
    return {.kind = ResponseKind::Redirect, .location = std::move(*location)};
}

} // namespace

HttpResponse ParseResponseHeader(std::string_view header, const HttpUrl& url, std::uint64_t offset)
{
    const Lines lines = platform::Split(header, kLineEnd);
    const std::optional<std::uint64_t> status = StatusOf(lines);
    if (!status)
        return {ResponseKind::Fatal};
    if (*status < kFirstRedirect)
        return ParseBody(lines, *status == kPartialContent, offset);
    if (*status < kFirstClientError)
        return ParseRedirect(lines, url);
    return {*status < kFirstServerError ? ResponseKind::Fatal : ResponseKind::NetworkFailure};
}

HttpResponse ReadResponseHeader(SockReader& reader, const HttpUrl& url, std::uint64_t offset)
{
    std::string header;
    while (header.size() < kMaxHeaderSize) {
        const std::optional<SockReader::Line> line = reader.GetLine(kMaxHeaderSize - header.size());
        if (!line)
            return {ResponseKind::NetworkFailure};
        if (line->text.empty())
            return ParseResponseHeader(header, url, offset);
        header.append(line->text).append(kLineEnd);
    }
    return {ResponseKind::Fatal};
}
