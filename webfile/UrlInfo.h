#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Text.h"
#include "webfile/WebFetch.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

struct UrlInfo {
    std::uint64_t size = 0;
    std::string description;
    bool webPage = false;
};

inline void ReleaseWebFetch(IWebFetch* fetch)
{
    fetch->Close();
    fetch->Release();
}

using WebFetchPtr = platform::Handle<IWebFetch, ReleaseWebFetch>;

// Asks the server, with the system's Internet settings. It waits up to 5 s to connect and 5 s for the answer, so it
// belongs on a worker thread; a stop ends it at once. An address that nobody chose is kept off this machine.
inline std::optional<UrlInfo> QueryUrlInfo(const std::string& url, std::stop_token stop, bool unchosen = false)
{
    constexpr std::uint32_t kReceiveTimeoutMs = 5000;

    const WebFetchPtr fetch(WebHobrinCreateInstance());
    if (fetch)
        fetch->SetUnchosen(unchosen);
    if (!fetch || !fetch->Open(0, nullptr, kReceiveTimeoutMs, false, nullptr, 0, 0, 0, {}))
        return std::nullopt;
    // After Open, which would undo an earlier stop.
    const std::stop_callback onStop(std::move(stop), [&fetch] { fetch->Stop(); });
    UrlInfo info;
    if (!fetch->QueryUrl(url.c_str(), &info.size, &info.description))
        return std::nullopt;
    info.webPage = fetch->IsWebPage();
    // It is shown as it comes, where a turn of direction could make it pass for another text.
    info.description = platform::WithoutBidiControls(info.description);
    return info;
}
