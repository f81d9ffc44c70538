#include "platform/audio/SoundOutput.h"

#include "platform/audio/PulseClient.h"

#include <pulse/introspect.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

bool CountOutputs(PulseClient& client, const std::stop_token& stop)
{
    int outputs = 0;
    const auto onSink = [](pa_context*, const pa_sink_info* sink, int /*last*/, void* count) {
        if (sink)
            ++*static_cast<int*>(count);
    };
    return client.Connect(stop) &&
           client.Complete(pa_context_get_sink_info_list(client.Context(), onSink, &outputs), stop) && outputs > 0;
}

} // namespace

bool HasSoundOutput(std::chrono::milliseconds limit)
{
    std::mutex mutex;
    std::condition_variable wake;
    bool answered = false;
    std::stop_source timeUp;
    std::thread timer([&] {
        std::unique_lock lock(mutex);
        if (!wake.wait_for(lock, limit, [&] { return answered; }))
            timeUp.request_stop();
    });
    PulseClient client;
    const bool found = CountOutputs(client, timeUp.get_token());
    {
        const std::lock_guard lock(mutex);
        answered = true;
    }
    wake.notify_one();
    timer.join();
    return found;
}

} // namespace platform
