#include "engine/download/HttpUrl.h"

#include "platform/core/Text.h"

#include <algorithm>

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

std::string ResolvePath(std::string_view basePath, std::string_view reference)
{
    if (reference.starts_with('/'))
        return std::string(reference);

    // The folder is kept without its last '/', so the root is empty and cannot be left.
    std::string_view folder = basePath.substr(0, basePath.rfind('/', basePath.find('?')));
    for (; reference.starts_with(kParentFolder); reference.remove_prefix(kParentFolder.size()))
        folder = folder.substr(0, folder.rfind('/'));
    return std::string(folder) + '/' + std::string(reference);
}

} // namespace

std::optional<HttpUrl> SplitUrl(std::string_view url)
{
    url = platform::Trim(url);
    if (!platform::StartsWithNoCase(url, kHttpPrefix) || platform::HasControlCharacter(url))
        return std::nullopt;
    const std::string_view rest = url.substr(kHttpPrefix.size());
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (slash == std::string_view::npos || host.empty())
        return std::nullopt;

    HttpUrl parts{.text = std::string(url), .host = std::string(host), .path = std::string(rest.substr(slash))};
    if (colon != std::string_view::npos)
        parts.port = static_cast<std::uint16_t>(platform::LeadingNumber(authority.substr(colon + 1)));
    return parts;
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
