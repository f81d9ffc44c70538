#include "webfile/WebFetchSession.h"

#include "platform/core/Text.h"

namespace {

constexpr std::size_t kMaxErrorLength = 259;

// None for a status that leaves the text as it is.
std::optional<std::string> StatusText(platform::HttpStage status, std::string_view host)
{
    using enum platform::HttpStage;
    switch (status) {
    case ResolvingName:
        return "Resolving name for " + std::string(host);
    case NameResolved:
        return "Resolved name for " + std::string(host);
    case Connecting:
        return "Connecting to socket address ";
    case Connected:
        return "Connected to socket address";
    case SendingRequest:
        return "Sending request...";
    case RequestSent:
        return "Request sent";
    case ResponseReceived:
        return "Response received";
    case ClosingConnection:
        return "Closing the connection to the server";
    case ConnectionClosed:
        return "Connection to the server closed";
    case HandleCreated:
        return "";
    case RequestComplete:
        return "Request complete";
    case ReceivingResponse:
    case HandleClosing:
        return std::nullopt;
    }
    return platform::Format("Unknown status: %d", static_cast<int>(status));
}

} // namespace

CWebFetchSession::CWebFetchSession(platform::HttpOptions options) : m_options(std::move(options))
{
    m_options.reload = true;
    m_options.onStage = std::bind_front(&CWebFetchSession::OnStatusCallback, this);
}

std::unique_ptr<platform::HttpResponse> CWebFetchSession::OpenUrl(const char* url)
{
    auto response = std::make_unique<platform::HttpResponse>(url, m_options, m_stop.get_token());
    if (!response->IsOpen()) {
        const std::string_view reason = response->Error();
        Fail(std::move(response), reason);
        return nullptr;
    }
    return response->ContentLength() ? std::move(response) : nullptr;
}

void CWebFetchSession::Fail(std::unique_ptr<platform::HttpResponse> response, std::string_view reason)
{
    std::string text(platform::CutToCharacters(reason, kMaxErrorLength));
    response.reset();
    SetStatusText(std::move(text));
}

std::string CWebFetchSession::GetStatusText() const
{
    const std::lock_guard lock(m_mutex);
    return m_statusText;
}

void CWebFetchSession::OnStatusCallback(platform::HttpStage status, std::string_view host)
{
    if (std::optional<std::string> text = StatusText(status, host))
        SetStatusText(std::move(*text));
}

void CWebFetchSession::SetStatusText(std::string text)
{
    const std::lock_guard lock(m_mutex);
    m_statusText = std::move(text);
}
