#include "engine/download/HttpDownloader.h"

#include "engine/download/HttpRequest.h"
#include "engine/download/PartFile.h"
#include "engine/download/SocksTunnel.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/core/Worker.h"
#include "platform/net/Inflater.h"
#include "platform/net/LocalHost.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::chrono::seconds kNetworkTimeout{10};
// Progress is reported by the block. Several are moved at a time, as a system call for each takes twice as long.
constexpr std::size_t kBlockSize = 10240;
constexpr std::size_t kBufferSize = 16 * kBlockSize;
constexpr int kMaxRedirects = 20;
// Of a file's beginning, enough to tell a web page.
constexpr std::size_t kSniffedBytes = 1024;
constexpr int kDefaultRetryMaximum = 10;
// Some file systems keep times in steps of two seconds.
constexpr std::time_t kTimeTolerance = 2;

// A link in its place leads to some other file, whose size says nothing.
std::uint64_t PartFileSize(const std::string& savePath)
{
    const std::optional<platform::FileIdentity> file = platform::GetFileIdentity(PartFilePath(savePath));
    return file ? file->size : 0;
}

bool IsAlreadyComplete(const std::string& savePath, const HttpResponse& response)
{
    const std::optional<platform::FileStatus> file = platform::GetFileStatus(savePath);
    return file && file->size == response.range.fileSize &&
           std::abs(file->modified - response.lastModified) <= kTimeTolerance;
}

} // namespace

void CHttpDownloader::SetProxy(const ProxySettings& proxy, bool authenticate)
{
    m_proxy = proxy.use ? proxy : ProxySettings();
    m_authenticate = proxy.use && authenticate;
    if (!m_authenticate) {
        m_proxy.user.clear();
        m_proxy.password.clear();
    }
}

void CHttpDownloader::SetRetry(RetryMode mode, std::chrono::milliseconds delay, int maximum)
{
    m_retryMode = mode;
    m_retryDelay = delay;
    m_retryMaximum = maximum == 0 ? kDefaultRetryMaximum : maximum;
}

void CHttpDownloader::SetNotifyWindow(platform::MessageTarget window, platform::MessageId message,
                                      ProgressFilter filter)
{
    m_window = std::move(window);
    m_message = message;
    m_filter = std::move(filter);
}

void CHttpDownloader::Stop()
{
    const std::lock_guard lock(m_stopMutex);
    m_stopSource.request_stop();
}

void CHttpDownloader::ResetStop()
{
    const std::lock_guard lock(m_stopMutex);
    if (m_stopSource.stop_requested())
        m_stopSource = {};
}

std::stop_token CHttpDownloader::StopToken()
{
    const std::lock_guard lock(m_stopMutex);
    return m_stopSource.get_token();
}

DownloadResult CHttpDownloader::Download(std::uint32_t id, std::string_view url, std::string_view localPath,
                                         bool noResume, std::uint64_t fileSize)
{
    std::optional<HttpUrl> target = SplitTypedUrl(url);
    const std::string savePath(platform::Trim(localPath));
    if (!target || savePath.empty())
        return DownloadResult::Failed;
    m_run = {.url = std::move(*target), .savePath = savePath, .noResume = noResume, .stop = StopToken()};
    m_run.progress.TaskID = id;
    m_run.progress.TotalBytes = fileSize;

    for (;;) {
        const std::optional<DownloadResult> result = MakePass();
        Disconnect();
        if (result)
            return *result;
        if (m_run.stop.stop_requested())
            return DownloadResult::Stopped;
        if (!std::exchange(m_run.passAgainAtOnce, false) && !WaitForRetry())
            return DownloadResult::Failed;
    }
}

std::optional<DownloadResult> CHttpDownloader::MakePass()
{
    switch (SendRequest()) {
    case RequestResult::Ready:
        return SaveBody();
    case RequestResult::NetworkFailure:
        return std::nullopt;
    case RequestResult::Stopped:
        return DownloadResult::Stopped;
    case RequestResult::Fatal:
        break;
    }
    return DownloadResult::Failed;
}

std::optional<DownloadResult> CHttpDownloader::SaveBody()
{
    const BodyRange& range = m_run.response.range;
    const bool compressed = m_run.response.compressed;
    // The rest of a body that ends early can only be had by resuming.
    if (range.begin == range.end || (m_run.noResume && range.end < range.fileSize) || range.fileSize > m_sizeLimit)
        return DownloadResult::Failed;
    // The length of a compressed body is not the file's, so it tells no file complete.
    if (!m_run.noResume && !compressed && IsAlreadyComplete(m_run.savePath, m_run.response))
        return DownloadResult::AlreadyComplete;
    // A file whose size has changed is another file, and its end does not fit the beginning that is kept; nor do the
    // compressed bytes of a range fit the decoded ones.
    const std::uint64_t earlierSize = m_run.progress.TotalBytes;
    if (range.begin > 0 && (compressed || (earlierSize > 0 && earlierSize != range.fileSize))) {
        m_run.startOver = m_run.passAgainAtOnce = true;
        m_run.furthest = 0;
        return std::nullopt;
    }

    PartFile file(m_run.savePath);
    if (!file.Open(range.begin))
        return DownloadResult::Failed;
    // A compressed body that ends early is asked for whole again.
    m_run.startOver = compressed;
    BeginProgress();
    std::optional<platform::Inflater> inflater;
    if (compressed)
        inflater.emplace();
    ReceiveBody(file, inflater ? &*inflater : nullptr);
    if (file.WriteFailed())
        return DownloadResult::Failed;

    const std::uint64_t reached = m_run.progress.CurrentBytes;
    // Bytes that are not what their coding says, or that decode to more than the limit, never make the file.
    if (inflater && (inflater->Failed() || (reached == range.fileSize && !inflater->Ended()))) {
        file.Discard();
        return DownloadResult::Failed;
    }
    if (reached == range.fileSize) {
        // A web page is judged by the whole file's beginning, also where a pass resumed it.
        if (m_unchosen && IsWebPageFile()) {
            file.Discard();
            return DownloadResult::Failed;
        }
        std::optional<std::string> saved = file.Finish(m_run.response.lastModified);
        if (!saved)
            return DownloadResult::Failed;
        m_run.savePath = std::move(*saved);
        if (inflater) {
            m_run.progress.TotalBytes = m_run.progress.CurrentBytes = inflater->Produced();
            Notify(ProgressKind::Block);
        }
        return DownloadResult::Done;
    }
    m_run.passAgainAtOnce = reached > std::max(m_run.furthest, range.begin);
    m_run.furthest = std::max(m_run.furthest, reached);
    return std::nullopt;
}

bool CHttpDownloader::IsWebPageFile() const
{
    const std::optional<std::string> kept = platform::ReadFile(PartFilePath(m_run.savePath), kSniffedBytes);
    return platform::IsWebPage(m_run.response.contentType, kept.value_or(""));
}

void CHttpDownloader::ReceiveBody(PartFile& file, platform::Inflater* inflater)
{
    const auto decoded = [&](std::string_view bytes) {
        return inflater->Produced() <= m_sizeLimit && file.Append(bytes);
    };
    std::uint64_t& current = m_run.progress.CurrentBytes;
    const std::uint64_t end = m_run.response.range.end;
    while (current < end && !m_run.stop.stop_requested()) {
        // What came with the header goes first. The rest of a plain body goes from the socket to the file without the
        // reader where it can, which saves copying it through memory.
        std::optional<std::size_t> count;
        if (m_reader->IsEmpty() && !inflater)
            count = file.AppendFrom(m_socket.Get(), end - current, {kNetworkTimeout, m_run.stop});
        if (!count) {
            const std::string_view bytes = m_reader->Read(end - current);
            const bool taken = inflater ? inflater->Write(bytes, decoded) : file.Append(bytes);
            count = taken ? bytes.size() : 0;
        }
        if (count == 0U)
            return;
        for (const std::uint64_t written = current + *count; current < written;) {
            current = std::min(current + kBlockSize, written);
            Notify(ProgressKind::Block);
        }
    }
}

bool CHttpDownloader::WaitForRetry()
{
    const bool allowed =
        m_retryMode == RetryMode::Unlimited || (m_retryMode == RetryMode::Limited && m_run.retries++ <= m_retryMaximum);
    if (allowed)
        platform::SleepUnlessStopped(m_retryDelay, m_run.stop);
    return allowed;
}

void CHttpDownloader::BeginProgress()
{
    const std::string& path = m_run.url.path;
    DownloadProgress& progress = m_run.progress;
    progress.FileName = path.size() > 1 ? platform::FileNameOf(path) : path;
    progress.TotalBytes = m_run.response.range.fileSize;
    progress.CurrentBytes = m_run.response.range.begin;

    const bool announced = progress.Kind != ProgressKind::None;
    if (!announced) {
        for (const ProgressKind kind : {ProgressKind::Begin, ProgressKind::Size, ProgressKind::Block})
            Notify(kind);
    }
}

void CHttpDownloader::Notify(ProgressKind kind)
{
    m_run.progress.Kind = kind;
    if (m_window.Exists() && (!m_filter || m_filter(m_run.progress)))
        m_window.Send({m_message, kDownloadProgress, m_run.progress}, m_run.stop);
}

RequestResult CHttpDownloader::SendRequest()
{
    for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
        const RequestResult result = Exchange();
        if (result != RequestResult::Ready || m_run.response.kind == ResponseKind::Body)
            return result;
        const std::string& target = m_run.response.location.text;
        if (m_unchosen && platform::IsRedirectToLocalHost(m_run.url.text, target))
            return RequestResult::Fatal;
        m_referer = std::exchange(m_run.url, std::move(m_run.response.location)).text;
    }
    return RequestResult::Fatal;
}

// Ready when the response is a body or a redirect.
RequestResult CHttpDownloader::Exchange()
{
    if (m_run.stop.stop_requested())
        return RequestResult::Stopped;
    if (!Connect())
        return RequestResult::Fatal;
    if (const RequestResult reached = ReachServer(); reached != RequestResult::Ready)
        return reached;
    if (m_run.stop.stop_requested())
        return RequestResult::Stopped;

    HttpRequest request{.viaProxy = m_proxy.type == ProxyType::Http, .referer = m_referer};
    if (request.viaProxy && m_authenticate)
        request.proxyLogin = m_proxy.user + ':' + m_proxy.password;
    if (!m_run.noResume && !m_run.startOver)
        request.offset = PartFileSize(m_run.savePath);
    const std::string text = FormatRequest(m_run.url, request);
    if (SockSendAll(m_socket.Get(), text, {kNetworkTimeout, m_run.stop}) < text.size())
        return RequestResult::NetworkFailure;

    m_run.response = ReadResponseHeader(*m_reader, m_run.url, request.offset);
    if (m_run.stop.stop_requested())
        return RequestResult::Stopped;
    if (m_run.response.kind == ResponseKind::NetworkFailure)
        return RequestResult::NetworkFailure;
    return m_run.response.kind == ResponseKind::Fatal ? RequestResult::Fatal : RequestResult::Ready;
}

RequestResult CHttpDownloader::ReachServer()
{
    const SockWait wait{kNetworkTimeout, m_run.stop};
    const auto connectTo = [&](const std::string& host, std::uint16_t port) {
        return SockConnectHost(m_socket.Get(), host, port, wait) ? RequestResult::Ready : RequestResult::NetworkFailure;
    };
    switch (m_proxy.type) {
    case ProxyType::None:
        return connectTo(m_run.url.host, m_run.url.port);
    case ProxyType::Http:
        return connectTo(m_proxy.address, static_cast<std::uint16_t>(m_proxy.port));
    case ProxyType::Socks4:
    case ProxyType::Socks4a:
    case ProxyType::Socks5:
        return SocksTunnel(m_socket.Get(), *m_reader, wait, m_proxy, m_authenticate)
            .Open(m_run.url.host, m_run.url.port);
    }
    return RequestResult::Fatal;
}

bool CHttpDownloader::Connect()
{
    Disconnect();
    m_socket = SockCreate(AF_INET, SOCK_STREAM, 0);
    if (m_socket)
        m_reader.emplace(m_socket.Get(), kBufferSize, SockWait{kNetworkTimeout, m_run.stop});
    return m_reader.has_value();
}

void CHttpDownloader::Disconnect()
{
    m_reader.reset();
    SockClose(std::move(m_socket), true);
}
