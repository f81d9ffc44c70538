#pragma once

#include "platform/core/Messages.h"

#include <cstdint>
#include <string>

// Asks a web server about an address, or fetches it into a file, on the caller's thread. A status of 400 or above and
// an answer without Content-Length are failures. The programs call the operations by slot, so their order is fixed.
class IWebFetch {
public:
    // Begins a session, ending any earlier one. A null agent is the program's name, and a time-out of 0 the default.
    // Without `useProxy` the system's Internet settings apply.
    virtual bool Open(int cookie, const char* agent, std::uint32_t receiveTimeoutMs, bool useProxy,
                      const char* proxyHost, int proxyPort, int reserved1, int reserved2, std::string outputPath) = 0;
    virtual bool Close() = 0;
    // Destroys the object.
    virtual void Release() = 0;
    // Also true when a stop ends the body early; the file then holds what had arrived. A failure leaves no part of it.
    virtual bool DownloadToFile(const char* url) = 0;
    // The same as Close. From any thread it ends a running operation at once, and later ones fail until the next Open.
    virtual bool Stop() = 0;
    virtual bool QueryUrl(const char* url, std::uint64_t* contentLength, std::string* description) = 0;
    // From its first full second on, a download posts its bytes so far as `code` and the cookie as an int in `data`.
    virtual bool SetNotifyWindow(platform::MessageId message, platform::MessageTarget window) = 0;
    virtual std::string GetStatusText() = 0;
    // Of the last download, in kilobytes per second.
    virtual double GetSpeed() = 0;
    // Whether the answer to the last QueryUrl was a web page, by its type or by the first bytes of its body.
    virtual bool IsWebPage() = 0;
    // For addresses that nobody chose, seen in the traffic: a redirect from another host to this machine or its link
    // fails. From the next Open on.
    virtual void SetUnchosen(bool unchosen) = 0;

protected:
    ~IWebFetch() = default;
};

// Null when there is no memory for the object.
extern "C" [[gnu::visibility("default")]] IWebFetch* WebHobrinCreateInstance();
