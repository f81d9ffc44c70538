#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// One HTTP/1.0 request through the adapter that has a given IPv4 address (in network byte order), to learn whether
// that adapter reaches the internet. Once connected it succeeds, whatever the server answers or whether it answers.
class CHttpProbe {
public:
    struct Url {
        // These two are in upper case.
        std::string scheme;
        std::string host;
        std::string path;
        std::int64_t port = 0;

        bool operator==(const Url&) const = default;
    };

    struct Result {
        std::string request;
        std::string header;
        std::string body;
    };

    // The limit is for the look-up, the connection and the answer together.
    explicit CHttpProbe(std::chrono::milliseconds limit = std::chrono::seconds(5)) : m_limit(limit) {}

    // A GET, or a POST of the form; the answer's body ends at its first zero byte. A stop ends it at once, with none.
    std::optional<Result> Fetch(std::uint32_t localAddress, std::string_view url, const std::stop_token& stop,
                                std::optional<std::string_view> form = {}) const;

    // A POST when there is a body. The extra header carries its own line ends.
    std::optional<Result> Request(std::uint32_t localAddress, std::string_view url, std::string_view extraHeader,
                                  std::optional<std::string_view> body, const std::stop_token& stop) const;

    static Url SplitUrl(std::string_view url);

private:
    std::chrono::milliseconds m_limit;
};
