#include "platform/net/HttpResponse.h"

#include "platform/core/Text.h"
#include "platform/net/CurlTransfer.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int kFirstErrorStatus = 400;
constexpr std::chrono::seconds kDocumentTimeout{30};

} // namespace

HttpResponse::HttpResponse(const std::string& url, HttpOptions options, std::stop_token stop)
    : m_transfer(std::make_unique<Transfer>(url, std::move(options), std::move(stop)))
{
    if (!m_transfer->AwaitHeader())
        m_error = m_transfer->Error();
    else if (Status() >= kFirstErrorStatus)
        m_error = Format("The server answered with status %d", Status());
    m_open = m_error.empty();

    // A chunked body marks its own end, whatever length is announced beside it.
    if (!Header("Transfer-Encoding"))
        m_remaining = ParseUnsigned(Header("Content-Length").value_or(""));
}

HttpResponse::~HttpResponse() = default;

int HttpResponse::Status() const
{
    return m_transfer->Status();
}

std::string HttpResponse::FinalUrl() const
{
    return m_transfer->Url();
}

std::optional<std::string> HttpResponse::Header(const char* name) const
{
    return m_transfer->Header(name);
}

std::optional<std::uint64_t> HttpResponse::ContentLength() const
{
    const std::optional<std::string> field = Header("Content-Length");
    if (!field)
        return std::nullopt;
    return std::max<std::int64_t>(LeadingNumber(*field), 0);
}

std::optional<std::string_view> HttpResponse::Read()
{
    if (!m_error.empty())
        return std::nullopt;
    if (m_remaining == 0U)
        return std::string_view();
    if (!m_transfer->AwaitBlock(m_block)) {
        m_error = m_transfer->Error();
        return std::nullopt;
    }
    if (!m_remaining)
        return m_block;
    if (m_block.empty()) {
        m_error = curl_easy_strerror(CURLE_PARTIAL_FILE);
        return std::nullopt;
    }
    const std::string_view block = std::string_view(m_block).substr(0, *m_remaining);
    *m_remaining -= block.size();
    return block;
}

std::string_view HttpResponse::Arrived() const
{
    return m_transfer->Arrived();
}

std::optional<std::string> HttpResponse::ReadUpTo(std::uint64_t maxBytes)
{
    std::string body;
    while (body.size() < maxBytes) {
        const std::optional<std::string_view> block = Read();
        if (!block)
            return std::nullopt;
        if (block->empty())
            break;
        body += block->substr(0, maxBytes - body.size());
    }
    return body;
}

std::optional<HttpDocument> FetchDocument(const std::string& url, std::size_t maxBytes, std::stop_token stop)
{
    HttpResponse response(url, {.totalTimeout = kDocumentTimeout}, std::move(stop));
    std::optional<std::string> body = response.ReadUpTo(maxBytes + 1);
    if (!body || body->size() > maxBytes)
        return std::nullopt;
    return HttpDocument{response.Status(), response.FinalUrl(), response.Header("Content-Type").value_or(""),
                        std::move(*body)};
}

} // namespace platform
