#pragma once

#include "platform/core/Handle.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <functional>
#include <stop_token>

namespace platform {

// A connection to the sound server for one background thread. Every wait gives false as soon as the connection is
// lost or a stop is requested, so a server that hangs holds up nobody but that thread.
class PulseClient {
public:
    // Replaces an earlier connection. A server is never started for it.
    bool Connect(const std::stop_token& stop);
    pa_context* Context() const { return m_context.get(); }

    // Runs the library's callbacks until the condition holds.
    bool WaitUntil(const std::function<bool()>& condition, const std::stop_token& stop);
    // Takes the operation over. Its callback never runs after the return.
    bool Complete(pa_operation* operation, const std::stop_token& stop);

    // From any thread: makes the current or the next wait look at its condition again.
    void Wake() const;

private:
    static void Disconnect(pa_context* context);

    const Handle<pa_mainloop, pa_mainloop_free> m_loop{pa_mainloop_new()};
    Handle<pa_context, Disconnect> m_context;
};

} // namespace platform
