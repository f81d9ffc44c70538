#pragma once

#include "platform/core/Messages.h"
#include "platform/core/Worker.h"

#include <utility>

namespace platform {

// Runs a function on a thread of its own and hands its result to `done` on the starting thread, as a posted message.
// Destruction stops the function, and `done` is then not called. `done` may destroy this object.
class BackgroundCall {
public:
    template <typename Work, typename Done>
    BackgroundCall(Work work, Done done)
        : m_receiver([done = std::move(done)](const Message& message) {
              done(*message.Data<std::invoke_result_t<Work, std::stop_token>>());
          })
    {
        const auto body = [work = std::move(work), target = m_receiver.Target()](std::stop_token stop) {
            target.Post({.data = work(std::move(stop))});
        };
        if (!m_worker.Start(body))
            body({});
    }

    ~BackgroundCall() { m_worker.Cancel(); }

private:
    MessageReceiver m_receiver;
    Worker m_worker;
};

} // namespace platform
