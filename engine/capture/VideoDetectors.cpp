#include "engine/capture/VideoDetectors.h"

#include "engine/helpers/StringFields.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace {

using Urls = std::vector<std::string>;

constexpr std::string_view kScheme = "http://";
constexpr std::string_view kExtension = ".flv";
constexpr std::string_view kServiceMarker = "get_video?video_id=";
constexpr std::string_view kMethod = "GET ";
constexpr std::string_view kHostField = "Host: ";
constexpr std::string_view kLineEnd = "\r\n";

// The compiler turns operations on this type into the processor's vector instructions.
using Lanes [[gnu::vector_size(16)]] = signed char;

// Three characters of a marker, by their offsets: enough to make a chance match rare.
struct Signature {
    std::string_view marker;
    std::array<std::size_t, 3> offsets;
};

// The extension's dot may be a zero byte, and the service marker's letters may be capitals, so neither is tested.
constexpr Signature kExtensionSignature{kExtension, {1, 2, 3}};
constexpr Signature kServiceSignature{kServiceMarker, {3, 9, 18}};
constexpr std::size_t kBytesPerStep = sizeof(Lanes) + kServiceMarker.size() - 1;

inline Lanes HasCharacter(const char* bytes, std::string_view marker, std::size_t offset)
{
    Lanes lanes;
    std::memcpy(&lanes, bytes + offset, sizeof lanes);
    return lanes == static_cast<signed char>(marker[offset]);
}

// For each of the first bytes, whether the marker may begin there.
inline Lanes Matches(const char* bytes, const Signature& signature)
{
    const auto& [marker, offsets] = signature;
    return HasCharacter(bytes, marker, offsets[0]) & HasCharacter(bytes, marker, offsets[1]) &
           HasCharacter(bytes, marker, offsets[2]);
}

// Almost no frame holds an address, and this tells so in one pass, without a copy of it.
bool MayHoldVideoUrl(std::string_view frame)
{
    Lanes found{};
    const auto scan = [&found](const char* bytes) {
        found |= Matches(bytes, kExtensionSignature) | Matches(bytes, kServiceSignature);
    };
    for (; frame.size() >= kBytesPerStep; frame.remove_prefix(sizeof(Lanes)))
        scan(frame.data());

    // A step reads beyond the places that it tests, so the frame's end is given padding.
    std::array<char, 2 * kBytesPerStep> end{};
    frame.copy(end.data(), frame.size());
    for (std::size_t at = 0; at < frame.size(); at += sizeof(Lanes))
        scan(&end[at]);
    return std::bit_cast<std::array<std::uint64_t, 2>>(found) != std::array<std::uint64_t, 2>{};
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
    return !candidate.empty() && !platform::HasControlCharacter(candidate) && !platform::HasBidiControl(candidate) &&
           candidate.find_first_of("\"' <>") == kNotFound;
}
