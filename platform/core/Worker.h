#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

namespace platform {

// False when a stop request cut it short.
bool SleepUnlessStopped(std::chrono::milliseconds time, const std::stop_token& stop);

// A thread that is asked to stop, never killed, and that may be sending a message to the thread that waits for it.
class Worker {
public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { Stop(); }

    // Stops an earlier run first. False when the system gives no thread.
    bool Start(std::function<void(std::stop_token)> body);

    bool IsRunning() const { return m_thread.joinable() && !m_finished.stop_requested(); }

    void RequestStop() { m_thread.request_stop(); }

    // Waits for the end of the run, and meanwhile serves the messages that are sent to the calling thread.
    void Join();

    void Stop()
    {
        RequestStop();
        Join();
    }

    // Stops without running any handler, for a body that gives its stop token to every Send.
    void Cancel() { m_thread = {}; }

private:
    std::jthread m_thread;
    std::stop_token m_finished;
};

} // namespace platform
