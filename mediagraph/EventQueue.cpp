#include "mediagraph/EventQueue.h"

void EventQueue::SetNotifyWindow(const platform::MessageTarget& window, platform::MessageId message)
{
    const std::lock_guard lock(m_mutex);
    RevokeNotifications();
    m_window = window;
    m_message = message;
    if (!m_events.empty())
        Notify();
}

void EventQueue::Push(const GraphEvent& event)
{
    const std::lock_guard lock(m_mutex);
    if (m_ended)
        return;
    m_ended = event.code == EC_ERRORABORT;
    m_events.push_back(event);
    Notify();
}

std::optional<GraphEvent> EventQueue::Pop()
{
    const std::lock_guard lock(m_mutex);
    if (m_events.empty())
        return std::nullopt;
    const GraphEvent event = m_events.front();
    m_events.pop_front();
    return event;
}

void EventQueue::Close()
{
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    m_events.clear();
    RevokeNotifications();
}

void EventQueue::Notify() const
{
    m_window.Post({.id = m_message, .data = m_graph});
}

void EventQueue::RevokeNotifications() const
{
    m_window.Revoke([this](const platform::Message& message) {
        CMediaGraph* const* graph = message.Data<CMediaGraph*>();
        return message.id == m_message && graph && *graph == m_graph;
    });
}
