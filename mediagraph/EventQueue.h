#pragma once

#include "mediagraph/MediaGraph.h"

#include <deque>
#include <mutex>

// Carries a graph's events from its threads to the window that drains them.
class EventQueue {
public:
    explicit EventQueue(CMediaGraph* graph) : m_graph(graph) {}
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;
    ~EventQueue() { Close(); }

    void SetNotifyWindow(const platform::MessageTarget& window, platform::MessageId message);
    // An abort is a graph's last event.
    void Push(const GraphEvent& event);
    std::optional<GraphEvent> Pop();
    // Drops the events, and takes back the notifications that the window has not yet had.
    void Close();

private:
    void Notify() const;
    void RevokeNotifications() const;

    CMediaGraph* const m_graph;
    std::mutex m_mutex;
    std::deque<GraphEvent> m_events;
    bool m_ended = false;
    platform::MessageTarget m_window;
    platform::MessageId m_message = 0;
};
