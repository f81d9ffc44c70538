#include "engine/capture/HttpProbe.h"

#include "engine/download/SockReader.h"
#include "platform/core/Text.h"
#include "platform/core/Worker.h"
#include "platform/net/Adapters.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kHttpScheme = "HTTP";
constexpr int kHttpPort = 80;
constexpr std::size_t kMaxSchemeLength = 19;
constexpr std::size_t kMaxHostLength = 255;
constexpr std::size_t kMaxPathLength = 1023;

constexpr std::size_t kBlockSize = 4096;
// Far more than a web page, and far less than a fast link delivers within the time limit.
constexpr std::size_t kMaxAnswerBytes = 16 << 20;

constexpr std::string_view kBrowserFields =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, application/msword, "
    "application/vnd.ms-powerpoint, */*\r\n"
    "Accept-Language: en-us\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0\r\n";
constexpr std::string_view kFormField = "Content-Type: application/x-www-form-urlencoded\r\n";

// A stop request that follows its owner's, and that also comes by itself when the time is up.
class TimedStop {
public:
    TimedStop(std::chrono::milliseconds limit, const std::stop_token& owner)
        : m_forward(owner, [this] { m_source.request_stop(); })
    {
        const bool started = m_timer.Start([this, limit](const std::stop_token& finished) {
            platform::SleepUnlessStopped(limit, finished);
            m_source.request_stop();
        });
        if (!started)
            m_source.request_stop();
    }

    std::stop_token Token() const { return m_source.get_token(); }

private:
    std::stop_source m_source;
    std::stop_callback<std::function<void()>> m_forward;
    platform::Worker m_timer;
};

bool IsHostCharacter(char c)
{
    return platform::IsLetter(c) || platform::IsDigit(c) || c == '-' || c == '.' || c == ':';
}

std::string BuildRequest(const CHttpProbe::Url& url, std::string_view extraHeader, std::optional<std::string_view> body)
{
    std::string text = (body ? "POST " : "GET ") + (url.path.empty() ? "/" : url.path) + " HTTP/1.0\r\n";
    text += kBrowserFields;
    if (body && !body->empty())
        text += platform::Format("Content-Length: %zu\r\n", body->size());
    text += "Host: " + url.host + "\r\n";
    return text.append(extraHeader).append("\r\n").append(body.value_or(""));
}

std::string ReadHeader(SockReader& reader)
{
    std::string header;
    bool lineIsEmpty = true;
    while (const std::optional<std::uint8_t> byte = reader.GetChar()) {
        header += static_cast<char>(*byte);
        if (*byte == '\n' && lineIsEmpty)
            break;
        if (*byte != '\r')
            lineIsEmpty = *byte == '\n';
    }
    return header;
}

void ReadAnswer(int socket, const SockWait& wait, CHttpProbe::Result& result)
{
    std::size_t total = 0;
    const auto receive = [&](std::span<char> space) {
        const bool goOn = total < kMaxAnswerBytes && !wait.stop.stop_requested();
        const std::optional<std::size_t> count = goOn ? SockRecvTimed(socket, space, wait) : std::nullopt;
        total += count.value_or(0);
        return count;
    };
    SockReader reader(receive, kBlockSize);
    result.header = ReadHeader(reader);
    for (std::string_view block; !(block = reader.Read(kBlockSize)).empty();)
        result.body += block;
}

} // namespace

std::optional<CHttpProbe::Result> CHttpProbe::Fetch(std::uint32_t localAddress, std::string_view url,
                                                    const std::stop_token& stop,
                                                    std::optional<std::string_view> form) const
{
    std::optional<Result> result = Request(localAddress, url, form ? kFormField : "", form, stop);
    if (result)
        result->body = result->body.substr(0, result->body.find('\0'));
    return result;
}

std::optional<CHttpProbe::Result> CHttpProbe::Request(std::uint32_t localAddress, std::string_view url,
                                                      std::string_view extraHeader,
                                                      std::optional<std::string_view> body,
                                                      const std::stop_token& stop) const
{
    const Url parts = SplitUrl(url);
    if (parts.scheme != kHttpScheme || !std::in_range<std::uint16_t>(parts.port))
        return std::nullopt;

    const TimedStop end(m_limit, stop);
    const SockWait wait{m_limit, end.Token()};
    platform::UniqueFd socket = SockCreate(AF_INET, SOCK_STREAM, 0);
    if (!socket || !platform::BindToAdapter(socket.Get(), localAddress) ||
        !SockConnectHost(socket.Get(), parts.host, parts.port, wait))
        return std::nullopt;

    Result result{BuildRequest(parts, extraHeader, body)};
    SockSendAll(socket.Get(), result.request, wait);
    ReadAnswer(socket.Get(), wait, result);
    SockClose(std::move(socket), true);
    if (stop.stop_requested())
        return std::nullopt;
    return result;
}

CHttpProbe::Url CHttpProbe::SplitUrl(std::string_view url)
{
    Url parts{.scheme = std::string(kHttpScheme), .port = kHttpPort};
    if (const std::size_t colon = url.find(':'); colon != std::string_view::npos) {
        parts.scheme = platform::ToUpper(url.substr(0, std::min(colon, kMaxSchemeLength)));
        url.remove_prefix(colon + 1);
    }
    if (url.starts_with("//"))
        url.remove_prefix(2);

    const std::string_view authority(url.begin(), std::ranges::find_if_not(url, IsHostCharacter));
    const std::size_t colon = authority.find(':');
    parts.host = platform::ToUpper(authority.substr(0, std::min(colon, kMaxHostLength)));
    if (colon != std::string_view::npos)
        parts.port = platform::LeadingNumber(authority.substr(colon + 1));
    parts.path = platform::CutToCharacters(url.substr(authority.size()), kMaxPathLength);
    return parts;
}
