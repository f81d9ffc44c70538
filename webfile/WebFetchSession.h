#pragma once

#include "platform/net/HttpResponse.h"

#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

// The settings, the stop request and the status text that last from an Open to its Close.
class CWebFetchSession {
public:
    explicit CWebFetchSession(platform::HttpOptions options);

    // Null unless the server answers well and announces a length.
    std::unique_ptr<platform::HttpResponse> OpenUrl(const char* url);
    // Closes the response first, whose last status would otherwise replace the reason.
    void Fail(std::unique_ptr<platform::HttpResponse> response, std::string_view reason);

    // These three may be called from any thread.
    void Stop() { m_stop.request_stop(); }
    bool IsStopped() const { return m_stop.stop_requested(); }
    std::string GetStatusText() const;

private:
    void OnStatusCallback(platform::HttpStage status, std::string_view host);
    void SetStatusText(std::string text);

    platform::HttpOptions m_options;
    std::stop_source m_stop;
    mutable std::mutex m_mutex;
    std::string m_statusText;
};
