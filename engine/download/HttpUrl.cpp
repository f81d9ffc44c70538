#include "engine/download/HttpUrl.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::string_view kHttpPrefix = "http://";
constexpr std::string_view kParentFolder = "../";

// The text from the colon of its scheme on; empty when it begins with no scheme.
std::string_view AfterScheme(std::string_view text)
{
    const auto inScheme = [](char c) {
        return platform::IsLetter(c) || platform::IsDigit(c) || c == '+' || c == '-' || c == '.';
    };
    const std::string_view rest(std::ranges::find_if_not(text, inScheme), text.end());
    return rest.starts_with(':') && platform::IsLetter(text.front()) ? rest : std::string_view();
}

// A login, an IPv6 literal or any other text that no look-up can find would have the download retried for ever.
bool IsHostName(std::string_view host)
{
    const auto inName = [](char c) {
        return platform::IsLetter(c) || platform::IsDigit(c) || c == '-' || c == '.' || c == '_';
    };
    return !host.empty() && std::ranges::all_of(host, inName);
}

// None unless it is a number that a connection can go to.
std::optional<std::uint16_t> PortOf(std::string_view authority)
{
    const std::size_t colon = authority.find(':');
    // An empty port is the default one.
    if (colon == std::string_view::npos || colon + 1 == authority.size())
        return HttpUrl::kDefaultPort;
    const std::optional<std::uint64_t> port = platform::ParseUnsigned(authority.substr(colon + 1));
    if (!port || *port == 0 || *port > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    return static_cast<std::uint16_t>(*port);
}

std::string ResolvePath(std::string_view basePath, std::string_view reference)
{
    if (reference.starts_with('/'))
        return std::string(reference);
    // A new query for the same path.
    if (reference.starts_with('?'))
        return std::string(basePath.substr(0, basePath.find('?'))).append(reference);

    // The folder is kept without its last '/', so the root is empty and cannot be left.
    std::string_view folder = basePath.substr(0, basePath.rfind('/', basePath.find('?')));
    for (; reference.starts_with(kParentFolder); reference.remove_prefix(kParentFolder.size()))
        folder = folder.substr(0, folder.rfind('/'));
    return std::string(folder) + '/' + std::string(reference);
}

} // namespace

std::optional<HttpUrl> SplitUrl(std::string_view url)
{
    // The fragment belongs to the reader of the page, not to the server.
    url = platform::Trim(url.substr(0, url.find('#')));
    if (!platform::StartsWithNoCase(url, kHttpPrefix) || platform::HasControlCharacter(url))
        return std::nullopt;
    const std::string_view rest = url.substr(kHttpPrefix.size());
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view host = authority.substr(0, authority.find(':'));
    const std::optional<std::uint16_t> port = PortOf(authority);
    if (slash == std::string_view::npos || !IsHostName(host) || !port)
        return std::nullopt;
    return HttpUrl{
        .text = std::string(url), .host = std::string(host), .port = *port, .path = std::string(rest.substr(slash))};
}

std::optional<HttpUrl> SplitTypedUrl(std::string_view address)
{
    address = platform::Trim(address);
    // A colon alone may as well stand between a host and its port.
    if (AfterScheme(address).starts_with("://"))
        return SplitUrl(address);
    return SplitUrl(std::string(kHttpPrefix).append(address));
}

std::optional<HttpUrl> ResolveLocation(const HttpUrl& base, std::string_view location)
{
    location = location.substr(0, location.find('#'));
    if (location.empty())
        return std::nullopt;
    if (!AfterScheme(location).empty())
        return SplitUrl(location);
    if (location.starts_with("//"))
        return SplitUrl("http:" + std::string(location));

    std::string reference(location);
    std::ranges::replace(reference, '\\', '/');
    return SplitUrl(base.text.substr(0, base.text.size() - base.path.size()) + ResolvePath(base.path, reference));
}
