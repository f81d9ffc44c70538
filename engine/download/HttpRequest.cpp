#include "engine/download/HttpRequest.h"

#include "platform/core/Text.h"

namespace {

constexpr std::string_view kUserAgent = "HttpDownload/2.0";
constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string FormatRequest(const HttpUrl& url, const HttpRequest& request)
{
    std::string text = "GET " + platform::EscapeBlanks(request.viaProxy ? url.text : url.path) + " HTTP/1.1\r\n";
    const auto add = [&text](std::string_view name, std::string_view value) {
        text.append(name).append(": ").append(value).append("\r\n");
    };
    if (request.proxyLogin)
        add("Proxy-Authorization", "Basic " + Base64Encode(*request.proxyLogin));
    add("Host", url.port == HttpUrl::kDefaultPort ? url.host : url.host + ':' + std::to_string(url.port));
    add("Accept", "*/*");
    add("Pragma", "no-cache");
    add("Cache-Control", "no-cache");
    add("User-Agent", kUserAgent);
    if (!request.referer.empty())
        add("Referer", platform::EscapeBlanks(request.referer));
    add("Connection", "close");
    if (request.offset > 0)
        add("Range", "bytes=" + std::to_string(request.offset) + '-');
    return text + "\r\n";
}

std::string Base64Encode(std::string_view bytes)
{
    constexpr int kByteBits = 8;
    constexpr int kDigitBits = 6;
    constexpr std::size_t kGroupLength = 4;

    std::string text;
    unsigned bits = 0;
    int count = 0;
    for (const char byte : bytes) {
        bits = bits << kByteBits | static_cast<unsigned char>(byte);
        for (count += kByteBits; count >= kDigitBits; count -= kDigitBits)
            text += kBase64Digits[(bits >> (count - kDigitBits)) % kBase64Digits.size()];
    }
    if (count > 0)
        text += kBase64Digits[(bits << (kDigitBits - count)) % kBase64Digits.size()];
    while (text.size() % kGroupLength != 0)
        text += '=';
    return text;
}
