#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// The system's HTTP client: http and https only, with redirects and the environment's proxy settings.
namespace platform {

enum class HttpStage {
    ResolvingName = 10,
    NameResolved = 11,
    Connecting = 20,
    Connected = 21,
    SendingRequest = 30,
    RequestSent = 31,
    ReceivingResponse = 40,
    ResponseReceived = 41,
    ClosingConnection = 50,
    ConnectionClosed = 51,
    HandleCreated = 60,
    HandleClosing = 70,
    RequestComplete = 100,
};

struct HttpOptions {
    // The program's name when empty.
    std::string agent;
    // "host:port", in place of the environment's proxy.
    std::string proxy;
    // Asks the caches on the way for a fresh copy.
    bool reload = false;
    // For the look-up and the connection together.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(5);
    // For the whole header, and then for each block of the body.
    std::chrono::milliseconds receiveTimeout = std::chrono::seconds(30);
    // For the exchange from first to last; 0 is no limit.
    std::chrono::milliseconds totalTimeout{};
    // Called on the thread that uses the response.
    std::function<void(HttpStage, std::string_view host)> onStage;
    // Fails at a redirect from another host to this machine or its link, where an address that nobody chose must not
    // lead.
    bool keepOffLocalHosts = false;
};

// The answer to one GET request. A stop ends any wait at once, as a failure.
class HttpResponse {
public:
    // Waits for the header.
    HttpResponse(const std::string& url, HttpOptions options, std::stop_token stop);
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;
    ~HttpResponse();

    // False when no header came, or one with a status of 400 or above.
    bool IsOpen() const { return m_open; }
    // Why it is not open, or why a read failed.
    const std::string& Error() const { return m_error; }

    // 0 when no header came.
    int Status() const;
    std::string FinalUrl() const;
    std::optional<std::string> Header(const char* name) const;
    // The number that the Content-Length field begins with, or 0; none without that field.
    std::optional<std::uint64_t> ContentLength() const;

    // The next block of the body, valid until the next read. Empty at the end; none on failure, which a body that
    // falls short of its announced length is too.
    std::optional<std::string_view> Read();
    // The body up to that many bytes.
    std::optional<std::string> ReadUpTo(std::uint64_t maxBytes);
    // What has come of the body so far and not been read, often its beginning with the header, without waiting.
    std::string_view Arrived() const;

private:
    class Transfer;

    std::unique_ptr<Transfer> m_transfer;
    bool m_open = false;
    std::string m_error;
    std::string m_block;
    std::optional<std::uint64_t> m_remaining;
};

struct HttpDocument {
    int status = 0;
    std::string finalUrl;
    std::string contentType;
    std::string body;
};

// A whole document, fetched within 30 s. None on failure, for a status of 400 or above, and for a longer body.
std::optional<HttpDocument> FetchDocument(const std::string& url, std::size_t maxBytes, std::stop_token stop);

} // namespace platform
