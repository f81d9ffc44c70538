#include "platform/core/Worker.h"

#include "platform/core/Messages.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {

bool SleepUnlessStopped(std::chrono::milliseconds time, const std::stop_token& stop)
{
    std::mutex mutex;
    std::unique_lock lock(mutex);
    return !std::condition_variable_any().wait_for(lock, stop, time, [&stop] { return stop.stop_requested(); });
}

bool Worker::Start(std::function<void(std::stop_token)> body)
{
    Stop();
    std::stop_source finished;
    m_finished = finished.get_token();
    try {
        m_thread = std::jthread([body = std::move(body), finished](std::stop_token stop) mutable {
            body(std::move(stop));
            finished.request_stop();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void Worker::Join()
{
    if (!m_thread.joinable())
        return;
    // Taken out first, because a handler that runs during the wait may use this object.
    std::jthread thread = std::move(m_thread);
    const std::stop_token finished = m_finished;
    MessageQueue::OfThisThread()->ServeSentMessages(finished);
    thread.join();
}

} // namespace platform
