#pragma once

#include "engine/download/DownloadProgress.h"
#include "engine/download/HttpResponse.h"
#include "engine/download/ProxySettings.h"
#include "engine/download/RequestResult.h"
#include "platform/core/Messages.h"

#include <mutex>

class PartFile;
namespace platform {
class Inflater;
}

enum class RetryMode { Never = 0, Limited = 1, Unlimited = 2 };

// Downloads a URL into a file over HTTP/1.1, with resume, redirects, retries and proxies. Stop and ResetStop may be
// called from any thread at any time; everything else from one thread at a time.
class CHttpDownloader {
public:
    using ProgressFilter = std::function<bool(const DownloadProgress&)>;

    // Without authentication the user and the password are not used.
    void SetProxy(const ProxySettings& proxy, bool authenticate = true);
    // A limited download gives up after maximum + 1 retries; a maximum of 0 stands for 10.
    void SetRetry(RetryMode mode, std::chrono::milliseconds delay, int maximum = 0);
    // Progress is sent with the code kDownloadProgress; an empty target turns it off. The download waits for each
    // message, so a filter that drops the needless ones makes it much faster.
    void SetNotifyWindow(platform::MessageTarget window, platform::MessageId message, ProgressFilter filter = {});

    // A file that the server announces as larger fails before anything is written.
    void SetSizeLimit(std::uint64_t bytes) { m_sizeLimit = bytes; }
    // For an address that nobody chose, seen in the traffic: a body that is a web page, by its type or its first
    // bytes, fails and leaves no part file, and a redirect from another host to this machine or its link fails.
    void SetUnchosen(bool unchosen) { m_unchosen = unchosen; }

    // Blocks for the whole run. With noResume it neither continues a part file nor accepts a file that is complete.
    // fileSize is the size that the file had when it was last seen, 0 when unknown: a part file is continued only with
    // a file of that size, and otherwise the download starts over.
    DownloadResult Download(std::uint32_t id, std::string_view url, std::string_view localPath, bool noResume,
                            std::uint64_t fileSize = 0);

    // Where the last run that gave Done left the file: its save path, or the next free one if something was in the way.
    const std::string& SavedPath() const { return m_run.savePath; }

    // Ends any wait of the current run at once, and stops every later run until ResetStop.
    void Stop();
    void ResetStop();

private:
    // The state of one call of Download.
    struct Run {
        HttpUrl url;
        std::string savePath;
        bool noResume = false;
        std::stop_token stop;
        HttpResponse response;
        DownloadProgress progress;
        // The most bytes that the part file has held.
        std::uint64_t furthest = 0;
        // The last pass got further than any before it, or found that the file had changed: the next one follows at
        // once, without counting a retry.
        bool passAgainAtOnce = false;
        // The part file belongs to an older file, so the next request asks for the whole.
        bool startOver = false;
        int retries = 0;
    };

    std::stop_token StopToken();
    // One request and its body. No result when the network gave out before the end of the file.
    std::optional<DownloadResult> MakePass();
    std::optional<DownloadResult> SaveBody();
    bool IsWebPageFile() const;
    // Writes the body to the file, or with an inflater what it decodes to.
    void ReceiveBody(PartFile& file, platform::Inflater* inflater);
    bool WaitForRetry();
    void BeginProgress();
    void Notify(ProgressKind kind);

    // Follows redirects until a body is ready on the reader.
    RequestResult SendRequest();
    RequestResult Exchange();
    RequestResult ReachServer();
    bool Connect();
    void Disconnect();

    ProxySettings m_proxy;
    bool m_authenticate = false;
    RetryMode m_retryMode = RetryMode::Never;
    std::chrono::milliseconds m_retryDelay{};
    int m_retryMaximum = 0;
    platform::MessageTarget m_window;
    platform::MessageId m_message = 0;
    ProgressFilter m_filter;
    std::uint64_t m_sizeLimit = UINT64_MAX;
    bool m_unchosen = false;
    // The URL that was last redirected, in this run or an earlier one.
    std::string m_referer;

    std::mutex m_stopMutex;
    std::stop_source m_stopSource;

    Run m_run;
    platform::UniqueFd m_socket;
    std::optional<SockReader> m_reader;
};
