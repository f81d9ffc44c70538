#include "webfile/WebFetch.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/core/UniqueFd.h"
#include "webfile/WebFetchSession.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

namespace {

constexpr double kKilobyte = 1024;

std::string LastSystemError()
{
    return std::generic_category().message(errno);
}

class CWebFetch final : public IWebFetch {
public:
    ~CWebFetch() { Close(); }

    bool Open(int cookie, const char* agent, std::uint32_t receiveTimeoutMs, bool useProxy, const char* proxyHost,
              int proxyPort, int reserved1, int reserved2, std::string outputPath) override;
    bool Close() override;
    void Release() override { delete this; }
    bool DownloadToFile(const char* url) override;
    bool Stop() override { return Close(); }
    bool QueryUrl(const char* url, std::uint64_t* contentLength, std::string* description) override;
    bool SetNotifyWindow(platform::MessageId message, platform::MessageTarget window) override;
    std::string GetStatusText() override;
    double GetSpeed() override { return m_speed; }
    bool IsWebPage() override { return m_webPage; }
    void SetUnchosen(bool unchosen) override { m_unchosen = unchosen; }

private:
    std::shared_ptr<CWebFetchSession> Session();
    // The reason of a failure, or none.
    std::optional<std::string> CopyBody(const CWebFetchSession& session, platform::HttpResponse& response, int file);
    void ReportProgress(std::uint64_t total, std::chrono::seconds elapsed);

    // Held for the length of a query or download, so that a stop can wait for its end.
    std::mutex m_operation;
    std::string m_outputPath;
    int m_cookie = 0;
    std::atomic<double> m_speed = 0;
    bool m_webPage = false;
    bool m_unchosen = false;

    // Guards the members below it.
    std::mutex m_mutex;
    std::shared_ptr<CWebFetchSession> m_session;
    platform::MessageTarget m_notifyWindow;
    platform::MessageId m_notifyMessage = 0;
};

bool CWebFetch::Open(int cookie, const char* agent, std::uint32_t receiveTimeoutMs, bool useProxy,
                     const char* proxyHost, int proxyPort, int, int, std::string outputPath)
{
    Close();
    m_cookie = cookie;
    m_outputPath = std::move(outputPath);

    platform::HttpOptions options{.agent = agent ? agent : "", .keepOffLocalHosts = m_unchosen};
    if (receiveTimeoutMs != 0)
        options.receiveTimeout = std::chrono::milliseconds(receiveTimeoutMs);
    if (useProxy)
        options.proxy = (proxyHost ? proxyHost : "") + (':' + std::to_string(static_cast<std::uint16_t>(proxyPort)));

    const std::lock_guard lock(m_mutex);
    m_session = std::make_shared<CWebFetchSession>(std::move(options));
    return true;
}

bool CWebFetch::Close()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_session)
            m_session->Stop();
        m_session.reset();
    }
    const std::lock_guard ended(m_operation);
    return true;
}

bool CWebFetch::QueryUrl(const char* url, std::uint64_t* contentLength, std::string* description)
{
    const std::lock_guard running(m_operation);
    m_webPage = false;
    const std::shared_ptr<CWebFetchSession> session = Session();
    const auto response = url && contentLength && session ? session->OpenUrl(url) : nullptr;
    if (!response)
        return false;
    // The length of a compressed body is not the file's, which is not known before it is decoded.
    const std::string coding(platform::Trim(response->Header("Content-Encoding").value_or("")));
    const bool compressed = !coding.empty() && !platform::EqualsNoCase(coding, "identity");
    *contentLength = compressed ? 0 : response->ContentLength().value_or(0);
    if (description)
        *description = response->Header("Content-Description").value_or("");
    // The beginning of the body, where it came with the header, shows a page that is served as something else.
    m_webPage = platform::IsWebPage(response->Header("Content-Type").value_or(""), response->Arrived());
    return true;
}

bool CWebFetch::DownloadToFile(const char* url)
{
    const std::lock_guard running(m_operation);
    const std::shared_ptr<CWebFetchSession> session = Session();
    auto response = url && session ? session->OpenUrl(url) : nullptr;
    if (!response)
        return false;
    platform::UniqueFd file(
        open(m_outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, platform::kPublicFile));
    if (!file)
        return false;

    std::optional<std::string> failure = CopyBody(*session, *response, file.Get());
    if (!file.Close() && !failure)
        failure = LastSystemError();
    if (!failure)
        return true;
    session->Fail(std::move(response), *failure);
    platform::RemoveFile(m_outputPath);
    return false;
}

std::optional<std::string> CWebFetch::CopyBody(const CWebFetchSession& session, platform::HttpResponse& response,
                                               int file)
{
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t total = 0;
    while (const std::optional<std::string_view> block = response.Read()) {
        if (block->empty())
            return std::nullopt;
        if (!platform::WriteAll(file, *block))
            return LastSystemError();
        total += block->size();
        ReportProgress(total, std::chrono::floor<std::chrono::seconds>(std::chrono::steady_clock::now() - start));
    }
    return session.IsStopped() ? std::nullopt : std::optional(response.Error());
}

void CWebFetch::ReportProgress(std::uint64_t total, std::chrono::seconds elapsed)
{
    if (elapsed.count() == 0)
        return;
    m_speed = total / kKilobyte / elapsed.count();
    const std::lock_guard lock(m_mutex);
    m_notifyWindow.Post({m_notifyMessage, static_cast<std::int64_t>(total), m_cookie});
}

bool CWebFetch::SetNotifyWindow(platform::MessageId message, platform::MessageTarget window)
{
    const std::lock_guard lock(m_mutex);
    m_notifyMessage = message;
    m_notifyWindow = std::move(window);
    return true;
}

std::string CWebFetch::GetStatusText()
{
    const std::shared_ptr<CWebFetchSession> session = Session();
    return session ? session->GetStatusText() : "";
}

std::shared_ptr<CWebFetchSession> CWebFetch::Session()
{
    const std::lock_guard lock(m_mutex);
    return m_session;
}

} // namespace

IWebFetch* WebHobrinCreateInstance()
{
    return new (std::nothrow) CWebFetch;
}
