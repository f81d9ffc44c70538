#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace platform {

// Carries items from one thread to another, and holds the first back when the second falls behind.
template <typename T>
class Channel {
public:
    explicit Channel(std::size_t capacity) : m_capacity(capacity) {}

    // False once the channel is closed.
    bool Push(T item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || m_items.size() < m_capacity; });
        if (m_closed)
            return false;
        m_items.push_back(std::move(item));
        m_changed.notify_all();
        return true;
    }

    // None once the channel is closed and empty.
    std::optional<T> Pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || !m_items.empty(); });
        if (m_items.empty())
            return std::nullopt;
        std::optional<T> item = std::move(m_items.front());
        m_items.pop_front();
        m_changed.notify_all();
        return item;
    }

    void Close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    bool m_closed = false;
};

} // namespace platform
