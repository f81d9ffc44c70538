#pragma once

#include <any>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

// Messages between threads. A receiver belongs to the thread that made it, and its handler runs only there.
namespace platform {

using MessageId = unsigned;

struct Message {
    MessageId id = 0;
    std::int64_t code = 0;
    std::any data;
    // A sender waits until the last copy of this is gone, so a handler that has to finish its work later keeps one.
    std::shared_ptr<void> receipt;

    // The data, or null when it is of another type.
    template <typename T>
    const T* Data() const
    {
        return std::any_cast<T>(&data);
    }
};

using MessageHandler = std::function<void(const Message&)>;

struct Endpoint;

// The address of a receiver. It may be copied to any thread and may outlive the receiver.
class MessageTarget {
public:
    MessageTarget() = default;

    bool Exists() const;

    // Blocks until the receiver has handled the message or is gone, or until a stop is requested, which also takes
    // back a message that is still waiting.
    void Send(Message message, std::stop_token stop = {}) const;
    void Post(Message message) const;
    // Takes back those of the waiting messages that match.
    void Revoke(const std::function<bool(const Message&)>& matches) const;

private:
    friend class MessageReceiver;
    explicit MessageTarget(std::shared_ptr<Endpoint> endpoint) : m_endpoint(std::move(endpoint)) {}

    std::shared_ptr<Endpoint> m_endpoint;
};

class MessageReceiver {
public:
    explicit MessageReceiver(MessageHandler handler);
    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;
    ~MessageReceiver() { Close(); }

    MessageTarget Target() const { return MessageTarget(m_endpoint); }

    // Drops the waiting messages, releases their senders, and takes no more.
    void Close();

private:
    std::shared_ptr<Endpoint> m_endpoint;
};

// The messages that wait for one thread. Its public operations are called on that thread.
class MessageQueue {
public:
    static const std::shared_ptr<MessageQueue>& OfThisThread();

    // `wake` is called on the sender's thread for each message; it must make the event loop call DispatchOne.
    void SetWakeup(std::function<void()> wake);

    // Handles the oldest message, waiting this long for one; false when none came.
    bool DispatchOne(std::chrono::milliseconds wait = {});

    // Handles sent messages, and no posted ones, until `done` is signalled.
    void ServeSentMessages(const std::stop_token& done);

private:
    friend class MessageTarget;
    friend class MessageReceiver;

    struct Entry {
        std::shared_ptr<Endpoint> endpoint;
        Message message;
    };

    void Push(Entry entry);
    void Remove(const std::function<bool(const Entry&)>& matches);
    void Deliver(const std::deque<Entry>::iterator& position, std::unique_lock<std::mutex>& lock);

    const std::thread::id m_thread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable_any m_arrived;
    std::deque<Entry> m_entries;
    std::function<void()> m_wake;
};

} // namespace platform
