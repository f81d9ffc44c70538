#include "platform/core/Messages.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace platform {

struct Endpoint {
    MessageHandler handler;
    std::shared_ptr<MessageQueue> queue;
    std::atomic<bool> open = true;
};

namespace {

// What a sender waits for.
class Completion {
public:
    void Signal()
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_one();
    }

    bool Wait(const std::stop_token& stop)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait(lock, stop, [this] { return m_done; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_done = false;
};

} // namespace

bool MessageTarget::Exists() const
{
    return m_endpoint && m_endpoint->open;
}

void MessageTarget::Send(Message message, std::stop_token stop) const
{
    if (!Exists() || stop.stop_requested())
        return;
    const std::shared_ptr<Endpoint> endpoint = m_endpoint;
    MessageQueue& queue = *endpoint->queue;
    if (queue.m_thread == std::this_thread::get_id()) {
        endpoint->handler(message);
        return;
    }

    const auto completion = std::make_shared<Completion>();
    message.receipt = std::shared_ptr<void>(completion.get(), [completion](void*) { completion->Signal(); });
    queue.Push({endpoint, std::move(message)});
    if (!completion->Wait(stop))
        queue.Remove([&](const MessageQueue::Entry& entry) { return entry.message.receipt == completion; });
}

void MessageTarget::Post(Message message) const
{
    message.receipt.reset();
    if (m_endpoint)
        m_endpoint->queue->Push({m_endpoint, std::move(message)});
}

void MessageTarget::Revoke(const std::function<bool(const Message&)>& matches) const
{
    if (m_endpoint)
        m_endpoint->queue->Remove(
            [&](const MessageQueue::Entry& entry) { return entry.endpoint == m_endpoint && matches(entry.message); });
}

MessageReceiver::MessageReceiver(MessageHandler handler) : m_endpoint(std::make_shared<Endpoint>())
{
    m_endpoint->handler = std::move(handler);
    m_endpoint->queue = MessageQueue::OfThisThread();
}

void MessageReceiver::Close()
{
    m_endpoint->open = false;
    m_endpoint->queue->Remove([this](const MessageQueue::Entry& entry) { return entry.endpoint == m_endpoint; });
}

const std::shared_ptr<MessageQueue>& MessageQueue::OfThisThread()
{
    thread_local const auto queue = std::make_shared<MessageQueue>();
    return queue;
}

void MessageQueue::SetWakeup(std::function<void()> wake)
{
    const std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

bool MessageQueue::DispatchOne(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    if (m_entries.empty() && !m_arrived.wait_for(lock, wait, [this] { return !m_entries.empty(); }))
        return false;
    Deliver(m_entries.begin(), lock);
    return true;
}

void MessageQueue::ServeSentMessages(const std::stop_token& done)
{
    const auto firstSent = [this] {
        return std::ranges::find_if(m_entries, [](const Entry& entry) { return entry.message.receipt != nullptr; });
    };
    while (!done.stop_requested()) {
        std::unique_lock lock(m_mutex);
        if (m_arrived.wait(lock, done, [&] { return firstSent() != m_entries.end(); }))
            Deliver(firstSent(), lock);
    }
}

void MessageQueue::Push(Entry entry)
{
    const std::lock_guard lock(m_mutex);
    // Tested under the lock, so that no message slips in behind the sweep of Close.
    if (!entry.endpoint->open)
        return;
    m_entries.push_back(std::move(entry));
    m_arrived.notify_one();
    if (m_wake)
        m_wake();
}

void MessageQueue::Remove(const std::function<bool(const Entry&)>& matches)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, matches);
}

void MessageQueue::Deliver(const std::deque<Entry>::iterator& position, std::unique_lock<std::mutex>& lock)
{
    const Entry entry = std::move(*position);
    m_entries.erase(position);
    lock.unlock();
    entry.endpoint->handler(entry.message);
}

} // namespace platform
