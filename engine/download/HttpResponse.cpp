#include "engine/download/HttpResponse.h"

#include "engine/download/HttpDate.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace {

constexpr std::size_t kMaxHeaderSize = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

constexpr std::uint64_t kFirstInterim = 100;
constexpr std::uint64_t kSwitchingProtocols = 101;
constexpr std::uint64_t kFirstFinal = 200;
constexpr std::uint64_t kPartialContent = 206;
constexpr std::uint64_t kFirstRedirect = 300;
constexpr std::uint64_t kFirstClientError = 400;
constexpr std::uint64_t kFirstServerError = 500;

// The status line, then the fields.
using Lines = std::vector<std::string_view>;

std::optional<std::uint64_t> StatusOf(std::string_view statusLine)
{
    const std::vector<std::string_view> words = platform::Split(platform::Trim(statusLine), " ");
    return words.size() > 1 ? platform::ParseUnsigned(words[1]) : std::nullopt;
}

// An answer that only tells how the request is getting on; the real one follows on the same connection. 101 is not
// one: the connection would go on in another protocol.
bool IsInterim(std::string_view header)
{
    const std::optional<std::uint64_t> status = StatusOf(header.substr(0, header.find(kLineEnd)));
    return status && *status >= kFirstInterim && *status < kFirstFinal && *status != kSwitchingProtocols;
}

// The values of every line of that field, in order.
std::vector<std::string_view> FieldValues(const Lines& lines, std::string_view name)
{
    std::vector<std::string_view> values;
    for (const std::string_view line : std::span(lines).subspan(1)) {
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && platform::EqualsNoCase(line.substr(0, colon), name))
            values.push_back(platform::Trim(line.substr(colon + 1)));
    }
    return values;
}

std::optional<std::string_view> FindField(const Lines& lines, std::string_view name)
{
    const std::vector<std::string_view> values = FieldValues(lines, name);
    return values.empty() ? std::nullopt : std::optional(values.front());
}

// No file is larger than a signed offset can reach, so the sum of two sizes cannot overflow.
std::optional<std::uint64_t> ParseSize(std::string_view text)
{
    const std::optional<std::uint64_t> size = platform::ParseUnsigned(platform::Trim(text));
    return size && std::cmp_less_equal(*size, std::numeric_limits<off_t>::max()) ? size : std::nullopt;
}

// Two lengths that disagree leave the end of the body unknown.
std::optional<std::uint64_t> ContentLengthOf(const Lines& lines)
{
    const std::vector<std::string_view> lengths = FieldValues(lines, "Content-Length");
    if (lengths.empty() || std::ranges::adjacent_find(lengths, std::ranges::not_equal_to()) != lengths.end())
        return std::nullopt;
    return ParseSize(lengths.front());
}

// Any coding but identity, in any of the fields, would change the bytes of the body.
bool HasPlainBody(const Lines& lines)
{
    const auto identity = [](std::string_view coding) { return platform::EqualsNoCase(coding, "identity"); };
    return std::ranges::all_of(FieldValues(lines, "Transfer-Encoding"), identity);
}

// Whether the body is compressed; none when the codings are not one that is known, or are several, as the file could
// not be had from it.
std::optional<bool> IsCompressed(const Lines& lines)
{
    std::vector<std::string_view> codings;
    for (const std::string_view field : FieldValues(lines, "Content-Encoding")) {
        for (std::string_view coding : platform::Split(field, ",")) {
            coding = platform::Trim(coding);
            if (!coding.empty() && !platform::EqualsNoCase(coding, "identity"))
                codings.push_back(coding);
        }
    }
    if (codings.empty())
        return false;
    constexpr std::string_view kKnown[] = {"gzip", "x-gzip", "deflate"};
    const auto known = [&](std::string_view name) { return platform::EqualsNoCase(codings.front(), name); };
    return codings.size() == 1 && std::ranges::any_of(kKnown, known) ? std::optional(true) : std::nullopt;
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
    const std::optional<std::uint64_t> length = ContentLengthOf(lines);
    if (!length || !HasPlainBody(lines))
        return std::nullopt;
    const std::optional<std::string_view> field = FindField(lines, "Content-Range");
    if (!partial) {
        // Beside a status that sends the whole file, a range other than all of it says that the body is a piece.
        const BodyRange whole{0, *length, *length};
        return !field || ParseContentRange(*field) == whole ? std::optional(whole) : std::nullopt;
    }
    // Pieces of the file, each with a header of its own: not bytes to be joined to the part file.
    if (platform::StartsWithNoCase(FindField(lines, "Content-Type").value_or(""), "multipart/"))
        return std::nullopt;
    if (!field)
        return BodyRange{offset, offset + *length, offset + *length};
    const std::optional<BodyRange> range = ParseContentRange(*field);
    const bool fits = range && range->end - range->begin == *length && (range->begin == offset || range->begin == 0);
    return fits ? range : std::nullopt;
}

HttpResponse ParseBody(const Lines& lines, bool partial, std::uint64_t offset)
{
    const std::optional<BodyRange> range = RangeOf(lines, partial, offset);
    const std::optional<bool> compressed = IsCompressed(lines);
    if (!range || !compressed)
        return {ResponseKind::Fatal};
    return {.kind = ResponseKind::Body,
            .range = *range,
            .lastModified = ParseHttpDate(FindField(lines, "Last-Modified").value_or("")),
            .contentType = std::string(FindField(lines, "Content-Type").value_or("")),
            .compressed = *compressed};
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
    const std::optional<std::uint64_t> status = StatusOf(lines.front());
    // Below 200 no answer is final.
    if (!status || *status < kFirstFinal)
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
    // Interim answers count towards the limit too, so that no stream of them holds the download up.
    for (std::size_t size = 0; size < kMaxHeaderSize;) {
        const std::optional<SockReader::Line> line = reader.GetLine(kMaxHeaderSize - size);
        if (!line)
            return {ResponseKind::NetworkFailure};
        size += line->text.size() + kLineEnd.size();
        if (!line->text.empty())
            header.append(line->text).append(kLineEnd);
        else if (IsInterim(header))
            header.clear();
        else
            return ParseResponseHeader(header, url, offset);
    }
    return {ResponseKind::Fatal};
}
