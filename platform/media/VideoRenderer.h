#pragma once

#include "platform/media/Filters.h"

#include <functional>
#include <mutex>

namespace platform {

// The frame that is due, as the decoder made it. A renderer sets it, and the UI thread reads it.
class CurrentFrame {
public:
    Sample Get() const;
    void Set(Sample sample);
    // The listener is called on the renderer's thread, and no more once it has been replaced.
    void SetListener(std::function<void()> listener);

private:
    mutable std::mutex m_mutex;
    Sample m_sample;
    std::function<void()> m_listener;
};

// Hands each frame over at its time. `frame` must outlive the graph.
Filter CreateVideoRenderer(CurrentFrame& frame);

} // namespace platform
