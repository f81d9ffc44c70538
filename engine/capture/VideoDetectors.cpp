#include "engine/capture/VideoDetectors.h"

#include "engine/helpers/StringFields.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <optional>

namespace {

using Urls = std::vector<std::string>;

constexpr std::string_view kScheme = "http://";
constexpr std::string_view kExtension = ".flv";
constexpr std::string_view kServiceMarker = "get_video?video_id=";
constexpr std::string_view kMethod = "GET ";
constexpr std::string_view kHostField = "Host: ";
constexpr std::string_view kLineEnd = "\r\n";

// Whether the marker stands in the frame, in any letter case, with the character at `anchor` exactly as it is. The
// system finds a single byte many times faster than a text, so the anchor is the marker's rarest character.
bool HoldsMarker(std::string_view frame, std::string_view marker, std::size_t anchor)
{
    for (std::size_t at = frame.find(marker[anchor], anchor); at != kNotFound;
         at = frame.find(marker[anchor], at + 1)) {
        const std::string_view rest = frame.substr(at - anchor);
        if (platform::ToLower(rest.front()) == marker.front() && platform::StartsWithNoCase(rest, marker))
            return true;
    }
    return false;
}

// Almost no frame holds an address, and this tells so without a copy. The extension's dot may be a zero byte.
bool MayHoldVideoUrl(std::string_view frame)
{
    constexpr std::string_view kLetters = kExtension.substr(1);
    return HoldsMarker(frame, kLetters, kLetters.find('v')) ||
           HoldsMarker(frame, kServiceMarker, kServiceMarker.find('?'));
}

void AddCandidate(Urls& urls, std::string_view head, std::string_view tail = {})
{
    if (kScheme.size() + head.size() + tail.size() > kMaxVideoUrlLength)
        return;
    std::string candidate = std::string(kScheme).append(head).append(tail);
    if (IsValidVideoUrl(candidate))
        urls.push_back(std::move(candidate));
}

// Empty when the field does not hold the end marker.
std::string_view PartBefore(std::string_view field, std::string_view end)
{
    const std::size_t length = field.find(end);
    return length == kNotFound ? std::string_view() : field.substr(0, length);
}

void DetectFlvUrl(const std::vector<std::string_view>& fields, Urls& urls)
{
    for (const std::string_view field : fields) {
        if (const std::string_view part = PartBefore(field, kExtension); !part.empty())
            AddCandidate(urls, part, kExtension);
    }
}

void DetectGetVideoUrl(const std::vector<std::string_view>& fields, Urls& urls)
{
    for (const std::string_view field : fields) {
        if (const std::string_view part = PartBefore(field, kLineEnd);
            StrFindNoCase(part, kServiceMarker, 0) != kNotFound)
            AddCandidate(urls, part);
    }
}

struct HostHeader {
    std::string_view host;
    std::size_t lineEnd = 0;
};

std::optional<HostHeader> GetHostHeader(std::string_view text, std::size_t from)
{
    const std::size_t field = text.find(kHostField, from);
    const std::size_t lineEnd = text.find(kLineEnd, field);
    if (lineEnd == kNotFound)
        return std::nullopt;
    const std::size_t value = field + kHostField.size();
    return HostHeader{platform::Trim(text.substr(value, lineEnd - value), " "), lineEnd};
}

void DetectFlvRequest(std::string_view text, Urls& urls)
{
    std::optional<HostHeader> header;
    for (std::size_t end = 0;;) {
        const std::size_t method = text.find(kMethod, end);
        const std::size_t extension = text.find(kExtension, method);
        if (extension == kNotFound)
            return;
        end = extension + kExtension.size();

        // A header that still lies ahead is not searched for again, which keeps a frame full of requests linear.
        if (!header || header->lineEnd < end)
            header = GetHostHeader(text, end);
        if (!header)
            return;

        // Requests for other files may come first, so the one that counts is the last before the extension.
        const std::string_view piece = text.substr(method, end - method);
        const std::string_view path = platform::Trim(piece.substr(piece.rfind(kMethod) + kMethod.size()), " ");
        // A request to a proxy names the whole address, which DetectFlvUrl has found.
        if (!header->host.empty() && path.starts_with('/'))
            AddCandidate(urls, header->host, path);
    }
}

} // namespace

std::vector<std::string> DetectVideoUrls(std::string_view frame)
{
    if (!MayHoldVideoUrl(frame))
        return {};
    std::string text(frame);
    std::ranges::replace(text, '\0', '.');

    Urls urls;
    const std::vector<std::string_view> fields = platform::Split(text, kScheme);
    DetectFlvUrl(fields, urls);
    DetectGetVideoUrl(fields, urls);
    DetectFlvRequest(text, urls);
    return urls;
}

bool IsValidVideoUrl(std::string_view candidate)
{
    return !candidate.empty() && !platform::HasControlCharacter(candidate) &&
           candidate.find_first_of("\"' <>") == kNotFound;
}
