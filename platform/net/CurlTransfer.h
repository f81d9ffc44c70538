#pragma once

#include "platform/core/Handle.h"
#include "platform/net/HttpResponse.h"

#include <curl/curl.h>

#include <array>
#include <vector>

namespace platform {

// Drives libcurl only while its user waits for something, which turns the library's pushing into reading.
class HttpResponse::Transfer {
public:
    Transfer(const std::string& url, HttpOptions options, std::stop_token stop);
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer();

    bool AwaitHeader();
    // Replaces `block` with what has arrived of the body, which is nothing only at its end.
    bool AwaitBlock(std::string& block);
    // What has arrived of the body and not been taken, without waiting.
    std::string_view Arrived() const { return m_body; }

    std::string Error() const;
    int Status() const;
    std::string Url() const;
    std::optional<std::string> Header(const char* name) const;

private:
    void SetOptions(const std::string& url);
    void SetCallbacks();
    bool RunUntil(const std::function<bool()>& arrived);
    void Step();
    void FollowRedirect();
    void Allow(std::chrono::milliseconds wait) { m_deadline = std::chrono::steady_clock::now() + wait; }
    void Report(std::initializer_list<HttpStage> stages) const;

    static int OnLookUp(void*, void*, Transfer* self);
    static curl_socket_t OnOpenSocket(Transfer* self, curlsocktype, curl_sockaddr* address);
    static int OnConnected(Transfer* self, char*, char*, int, int);
    static int OnCloseSocket(Transfer* self, curl_socket_t socket);
    static std::size_t OnHeaderLine(char* line, std::size_t, std::size_t size, Transfer* self);
    static std::size_t OnBody(char* bytes, std::size_t, std::size_t size, Transfer* self);

    const HttpOptions m_options;
    const std::stop_token m_stop;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_connected = false;
    bool m_sending = false;
    bool m_headerComplete = false;
    // Where the response that has just ended leads.
    std::string m_redirect;
    int m_redirects = 0;
    std::string m_body;
    std::optional<CURLcode> m_result;
    // Those that the library has opened and not yet closed.
    std::vector<curl_socket_t> m_sockets;

    // The handles come last, because they use the other members until they are freed.
    std::array<char, CURL_ERROR_SIZE> m_errorText{};
    Handle<curl_slist, curl_slist_free_all> m_fields;
    Handle<CURLM, curl_multi_cleanup> m_multi;
    Handle<CURL, curl_easy_cleanup> m_easy;
};

} // namespace platform
