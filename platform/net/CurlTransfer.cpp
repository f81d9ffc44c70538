#include "platform/net/CurlTransfer.h"

#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/net/LocalHost.h"
#include "platform/net/OwnConnections.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace platform {
namespace {

constexpr const char* kProtocols = "http,https";
constexpr int kMaxRedirects = 20;
constexpr int kFirstFinalStatus = 200;
constexpr int kFirstRedirectStatus = 300;
constexpr int kLastRedirectStatus = 399;
constexpr int kLatestRequest = -1;

bool StartLibrary()
{
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return started;
}

std::string HostOf(const std::string& url)
{
    const Handle<CURLU, curl_url_cleanup> parts(curl_url());
    char* host = nullptr;
    if (parts && curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), CURLU_DEFAULT_SCHEME) == CURLUE_OK)
        curl_url_get(parts.get(), CURLUPART_HOST, &host, 0);
    const Handle<char, curl_free> owner(host);
    return host ? host : "";
}

// As the library itself would follow it. Empty when the location is none.
std::string Resolve(const std::string& base, const std::string& location)
{
    const Handle<CURLU, curl_url_cleanup> parts(curl_url());
    char* target = nullptr;
    if (parts && curl_url_set(parts.get(), CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(parts.get(), CURLUPART_URL, location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK)
        curl_url_get(parts.get(), CURLUPART_URL, &target, 0);
    const Handle<char, curl_free> owner(target);
    return target ? target : "";
}

} // namespace

HttpResponse::Transfer::Transfer(const std::string& url, HttpOptions options, std::stop_token stop)
    : m_options(std::move(options)), m_stop(std::move(stop))
{
    if (StartLibrary()) {
        m_multi.reset(curl_multi_init());
        m_easy.reset(curl_easy_init());
    }
    SetOptions(url);
    SetCallbacks();
    if (curl_multi_add_handle(m_multi.get(), m_easy.get()) != CURLM_OK)
        m_result = CURLE_FAILED_INIT;
    Report({HttpStage::HandleCreated});
}

HttpResponse::Transfer::~Transfer()
{
    if (m_connected)
        Report({HttpStage::ClosingConnection});
    curl_multi_remove_handle(m_multi.get(), m_easy.get());
    if (m_connected)
        Report({HttpStage::ConnectionClosed});
    Report({HttpStage::HandleClosing});
}

void HttpResponse::Transfer::SetOptions(const std::string& url)
{
    CURL* easy = m_easy.get();
    const std::string agent(m_options.agent.empty() ? FileNameOf(ProgramPath()) : m_options.agent);
    curl_easy_setopt(easy, CURLOPT_URL, EscapeBlanks(url).c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_options.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorText.data());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // Otherwise ending a transfer waits for its name look-up, which may take the resolver's whole time-out.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // The library refuses a whole response over a malformed length, so the reader counts the body itself. Then the
    // library would read a redirect's body until the server closes, so redirects are followed here.
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    if (!m_options.proxy.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, m_options.proxy.c_str());
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    }
    if (m_options.reload) {
        m_fields.reset(curl_slist_append(nullptr, "Cache-Control: no-cache"));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_fields.get());
    }
}

void HttpResponse::Transfer::SetCallbacks()
{
    const auto set = [this](CURLoption functionOption, auto* function, CURLoption dataOption) {
        curl_easy_setopt(m_easy.get(), functionOption, function);
        curl_easy_setopt(m_easy.get(), dataOption, this);
    };
    set(CURLOPT_RESOLVER_START_FUNCTION, OnLookUp, CURLOPT_RESOLVER_START_DATA);
    set(CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket, CURLOPT_OPENSOCKETDATA);
    set(CURLOPT_PREREQFUNCTION, OnConnected, CURLOPT_PREREQDATA);
    set(CURLOPT_CLOSESOCKETFUNCTION, OnCloseSocket, CURLOPT_CLOSESOCKETDATA);
    set(CURLOPT_HEADERFUNCTION, OnHeaderLine, CURLOPT_HEADERDATA);
    set(CURLOPT_WRITEFUNCTION, OnBody, CURLOPT_WRITEDATA);
}

bool HttpResponse::Transfer::AwaitHeader()
{
    Allow(m_options.connectTimeout + m_options.receiveTimeout);
    return RunUntil([this] { return m_headerComplete; });
}

bool HttpResponse::Transfer::AwaitBlock(std::string& block)
{
    Allow(m_options.receiveTimeout);
    const bool arrived = RunUntil([this] { return !m_body.empty() || m_result == CURLE_OK; });
    block.clear();
    block.swap(m_body);
    return arrived;
}

bool HttpResponse::Transfer::RunUntil(const std::function<bool()>& arrived)
{
    const std::stop_callback wake(m_stop, [this] { curl_multi_wakeup(m_multi.get()); });
    while (!m_stop.stop_requested()) {
        if (!m_result && !arrived())
            Step();
        if (arrived())
            return true;
        if (m_result)
            return false;

        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            m_result = CURLE_OPERATION_TIMEDOUT;
        else
            curl_multi_poll(m_multi.get(), nullptr, 0, std::min<std::int64_t>(left.count(), INT_MAX), nullptr);
    }
    m_result = CURLE_ABORTED_BY_CALLBACK;
    return false;
}

void HttpResponse::Transfer::Step()
{
    int count = 0;
    if (curl_multi_perform(m_multi.get(), &count) != CURLM_OK)
        m_result = CURLE_RECV_ERROR;
    if (std::exchange(m_sending, false))
        Report({HttpStage::RequestSent, HttpStage::ReceivingResponse});
    if (const CURLMsg* end = curl_multi_info_read(m_multi.get(), &count)) {
        if (!m_redirect.empty())
            return FollowRedirect();
        m_result = end->data.result;
        if (m_result == CURLE_OK)
            Report({HttpStage::RequestComplete});
    }
}

void HttpResponse::Transfer::FollowRedirect()
{
    curl_multi_remove_handle(m_multi.get(), m_easy.get());
    m_errorText.front() = '\0';
    if (++m_redirects > kMaxRedirects) {
        m_result = CURLE_TOO_MANY_REDIRECTS;
        return;
    }
    if (m_options.keepOffLocalHosts && IsRedirectToLocalHost(Url(), m_redirect)) {
        m_result = CURLE_REMOTE_ACCESS_DENIED;
        constexpr std::string_view kRefused = "A redirect from elsewhere to this machine was refused";
        *std::ranges::copy(kRefused, m_errorText.begin()).out = '\0';
        return;
    }
    curl_easy_setopt(m_easy.get(), CURLOPT_URL, std::exchange(m_redirect, {}).c_str());
    if (curl_multi_add_handle(m_multi.get(), m_easy.get()) != CURLM_OK)
        m_result = CURLE_FAILED_INIT;
    Allow(m_options.connectTimeout + m_options.receiveTimeout);
}

std::string HttpResponse::Transfer::Error() const
{
    if (m_errorText.front() != '\0')
        return m_errorText.data();
    // A peer that closes in the middle of its header is no failure to the library.
    return curl_easy_strerror(m_result == CURLE_OK ? CURLE_WEIRD_SERVER_REPLY : m_result.value_or(CURLE_OK));
}

int HttpResponse::Transfer::Status() const
{
    long status = 0;
    curl_easy_getinfo(m_easy.get(), CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
}

std::string HttpResponse::Transfer::Url() const
{
    const char* url = nullptr;
    curl_easy_getinfo(m_easy.get(), CURLINFO_EFFECTIVE_URL, &url);
    return url ? url : "";
}

std::optional<std::string> HttpResponse::Transfer::Header(const char* name) const
{
    curl_header* field = nullptr;
    if (curl_easy_header(m_easy.get(), name, 0, CURLH_HEADER, kLatestRequest, &field) != CURLHE_OK)
        return std::nullopt;
    return std::string(Trim(field->value));
}

void HttpResponse::Transfer::Report(std::initializer_list<HttpStage> stages) const
{
    if (!m_options.onStage)
        return;
    const std::string host = HostOf(Url());
    for (const HttpStage stage : stages)
        m_options.onStage(stage, host);
}

int HttpResponse::Transfer::OnLookUp(void*, void*, Transfer* self)
{
    self->Report({HttpStage::ResolvingName});
    return 0;
}

curl_socket_t HttpResponse::Transfer::OnOpenSocket(Transfer* self, curlsocktype, curl_sockaddr* address)
{
    self->Report({HttpStage::NameResolved, HttpStage::Connecting});
    const curl_socket_t opened = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (opened != CURL_SOCKET_BAD)
        self->m_sockets.push_back(opened);
    return opened;
}

int HttpResponse::Transfer::OnConnected(Transfer* self, char*, char*, int, int)
{
    // Before the request goes; only the socket that is connected is claimed.
    for (const curl_socket_t opened : self->m_sockets)
        own_connections::ClaimSocket(opened);
    self->m_connected = true;
    self->m_sending = true;
    self->Allow(self->m_options.receiveTimeout);
    self->Report({HttpStage::Connected, HttpStage::SendingRequest});
    return CURL_PREREQFUNC_OK;
}

int HttpResponse::Transfer::OnCloseSocket(Transfer* self, curl_socket_t socket)
{
    own_connections::ReleaseSocket(socket);
    std::erase(self->m_sockets, socket);
    return close(socket);
}

std::size_t HttpResponse::Transfer::OnHeaderLine(char* line, std::size_t, std::size_t size, Transfer* self)
{
    const int status = self->Status();
    if (!Trim({line, size}, "\r\n").empty() || status < kFirstFinalStatus)
        return size;

    self->m_sending = false;
    self->Report({HttpStage::ResponseReceived});
    const std::optional<std::string> location = self->Header("Location");
    if (status >= kFirstRedirectStatus && status <= kLastRedirectStatus && location && !location->empty())
        self->m_redirect = Resolve(self->Url(), *location);
    if (self->m_redirect.empty()) {
        self->m_headerComplete = true;
        return size;
    }
    // Ends the transfer without its body, which is not wanted.
    return 0;
}

std::size_t HttpResponse::Transfer::OnBody(char* bytes, std::size_t, std::size_t size, Transfer* self)
{
    self->m_body.append(bytes, size);
    return size;
}

} // namespace platform
