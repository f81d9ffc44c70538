#pragma once

#include "mediagraph/MediaGraph.h"
#include "platform/media/VideoRenderer.h"

// Turns the renderer's current frame into a bitmap, on demand only.
class SampleGrabber {
public:
    explicit SampleGrabber(const platform::CurrentFrame& frame) : m_frame(frame) {}

    // As CMediaGraph::GetCurrentImage.
    bool GetCurrentImage(std::uint8_t* buffer, std::size_t* size, BitmapInfoHeader* header) const;

private:
    const platform::CurrentFrame& m_frame;
};
