#include "tests/support/Wait.h"

#include "platform/core/Messages.h"

#include <stdexcept>

namespace support {
namespace {

thread_local std::function<void()> eventPump;

} // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::MessageQueue::OfThisThread()->DispatchOne(5ms);
        if (eventPump)
            eventPump();
    }
    return true;
}

void Await(const std::string& what, const std::function<bool()>& condition)
{
    if (!WaitUntil(condition))
        throw std::runtime_error("waited in vain for " + what);
}

void SetEventPump(std::function<void()> pump)
{
    eventPump = std::move(pump);
}

} // namespace support
