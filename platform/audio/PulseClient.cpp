#include "platform/audio/PulseClient.h"

#include <cerrno>

namespace platform {

bool PulseClient::Connect(const std::stop_token& stop)
{
    if (!m_loop)
        return false;
    m_context.reset(pa_context_new(pa_mainloop_get_api(m_loop.get()), program_invocation_short_name));
    return m_context && pa_context_connect(Context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
           WaitUntil([this] { return pa_context_get_state(Context()) == PA_CONTEXT_READY; }, stop);
}

bool PulseClient::WaitUntil(const std::function<bool()>& condition, const std::stop_token& stop)
{
    const std::stop_callback wakeOnStop(stop, [this] { Wake(); });
    // Preparing swallows the wake-ups so far, so the conditions are tested between it and the poll.
    while (pa_mainloop_prepare(m_loop.get(), -1) >= 0) {
        const bool failed = stop.stop_requested() || !PA_CONTEXT_IS_GOOD(pa_context_get_state(Context()));
        const bool over = failed || condition();
        // The loop insists on finishing a round that was prepared.
        if (over)
            Wake();
        if (pa_mainloop_poll(m_loop.get()) < 0 || pa_mainloop_dispatch(m_loop.get()) < 0)
            break;
        if (over)
            return !failed;
    }
    return false;
}

bool PulseClient::Complete(pa_operation* operation, const std::stop_token& stop)
{
    if (!operation)
        return false;
    const Handle<pa_operation, pa_operation_unref> owned(operation);
    if (WaitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, stop))
        return true;
    pa_operation_cancel(operation);
    return false;
}

void PulseClient::Wake() const
{
    if (m_loop)
        pa_mainloop_wakeup(m_loop.get());
}

void PulseClient::Disconnect(pa_context* context)
{
    pa_context_disconnect(context);
    pa_context_unref(context);
}

} // namespace platform
