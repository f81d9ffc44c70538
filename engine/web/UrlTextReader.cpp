#include "engine/web/UrlTextReader.h"

std::string CUrlTextReader::ReadUrl(const std::string& url, std::size_t maxBytes, std::stop_token stop) const
{
    platform::HttpResponse response(url, m_options, std::move(stop));
    const std::optional<std::uint64_t> length = response.ContentLength();
    if (!response.IsOpen() || !length)
        return {};
    const std::string bytes = response.ReadUpTo(maxBytes != 0 ? maxBytes : *length).value_or("");
    return bytes.substr(0, bytes.find('\0'));
}
